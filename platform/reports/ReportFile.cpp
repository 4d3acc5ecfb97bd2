/*
 * Turns a JSON report file into a checked ReportDefinition, or raises an error naming the file and
 * the broken rule. LoadReportFile reads the JSON and hands its root object to parse, whose helpers
 * throw Invalid at the first fault; LoadReportFile catches that and adds the path. Inside parse
 * the record's columns are read before the sort keys, groups and details, because names used there
 * are checked against them. No statement is run here: the SQL is checked as text only.
 */
#include "ReportFile.h"

#include "ReportsText.h"
#include "ZXError.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace reports {

using detail::Fail;
using detail::Text;

namespace {

// Message numbers for Text and Fail. IdCannotRead serves both a failed open and malformed JSON,
// while IdInvalid wraps the more specific text that an Invalid carries.
enum : qint32 {
    IdNotFound = 13201,
    IdCannotRead = 13202,
    IdInvalid = 13203,
    IdMissing = 13204,
    IdNotPlain = 13205,
    IdNotDeclared = 13206,
    IdBadSource = 13207,
    IdUnknown = 13208,
    IdBadName = 13209,
};

// Raised inside the loader; turned into "the report file is not valid: ..." once.
struct Invalid {
    // The finished message without the path, which the parsing helpers do not know.
    QString what;
};

// Being noreturn, it lets columnType end on this call without a return value.
[[noreturn]] void invalid(qint32 id, const QStringList& args = {})
{
    throw Invalid{Text(id, args)};
}

// A template may be one string or an array of lines, which read better in a file.
QString templateText(const QJsonValue& v)
{
    if (v.isArray()) {
        QStringList lines;
        for (const QJsonValue& line : v.toArray())
            lines << line.toString();
        return lines.join(QLatin1Char('\n'));
    }
    // A missing key or a value of another type gives an empty string, so optional templates need
    // no check of their own.
    return v.toString();
}

// Takes an array of lines too, so a long SELECT can be spread over several. Text of white space
// only counts as missing.
QString requiredText(const QJsonObject& o, const QString& key)
{
    const QString s = templateText(o.value(key)).trimmed();
    if (s.isEmpty())
        invalid(IdMissing, {key});
    return s;
}

// Hands the name back so that the check can wrap the value where it is assigned.
QString identifier(const QString& name)
{
    if (!IsPlainIdentifier(name))
        invalid(IdNotPlain, {name});
    return name;
}

// The match is exact: "date" is accepted, "Date" is refused.
ColumnType columnType(const QString& s)
{
    static const QList<std::pair<QString, ColumnType>> types = {
        {QStringLiteral("text"), ColumnType::Text},         {QStringLiteral("number"), ColumnType::Number},
        {QStringLiteral("money"), ColumnType::Money},       {QStringLiteral("date"), ColumnType::Date},
        {QStringLiteral("time"), ColumnType::Time},         {QStringLiteral("datetime"), ColumnType::DateTime},
        {QStringLiteral("yesno"), ColumnType::YesNo},
    };
    for (const auto& [name, type] : types)
        if (name == s)
            return type;
    invalid(IdUnknown, {s, QStringLiteral("column type")});
}

QList<ReportColumn> columns(const QJsonValue& v)
{
    // A missing or empty array gives an empty list. Parse refuses that for the record's columns
    // but accepts it for a detail's.
    QList<ReportColumn> out;
    for (const QJsonValue& c : v.toArray()) {
        const QJsonObject o = c.toObject();
        ReportColumn col;
        col.name = identifier(requiredText(o, QStringLiteral("name")));
        col.type = columnType(o.value(QStringLiteral("type")).toString(QStringLiteral("text")));
        // Only stored here; parse checks it, as it knows whether the column belongs to the record
        // or to a detail.
        col.addsUpTo = o.value(QStringLiteral("addsUpTo")).toString();
        out << col;
    }
    return out;
}

// One SELECT (or WITH ... SELECT) and nothing after it. The connection is
// read-only as well; this keeps a report file from even trying to write.
QString selectStatement(const QString& sql)
{
    // Semicolons at the very end are dropped, so "SELECT 1;;" becomes "SELECT 1". One left
    // anywhere else refuses the statement, even inside a quoted literal, and so does "SELECT 1;
    // ;", where the space stops the loop.
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    static const QRegularExpression start(QStringLiteral("^(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!start.match(s).hasMatch() || s.contains(QLatin1Char(';')))
        invalid(IdBadSource);
    return s;
}

// Compares names as ReportDefinition::column does. The two must stay alike, because parse uses the
// result of column without a null check once a name has passed here.
bool declared(const QList<ReportColumn>& cols, const QString& name)
{
    for (const ReportColumn& c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void mustBeDeclared(const QList<ReportColumn>& cols, const QString& name)
{
    if (!declared(cols, name))
        invalid(IdNotDeclared, {name});
}

ReportDefinition parse(const QJsonObject& root)
{
    ReportDefinition def;
    def.title = root.value(QStringLiteral("title")).toString();

    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    const QString orientation = page.value(QStringLiteral("orientation")).toString(QStringLiteral("portrait"));
    if (orientation == QLatin1String("landscape"))
        def.orientation = QPageLayout::Landscape;
    else if (orientation != QLatin1String("portrait"))
        invalid(IdUnknown, {orientation, QStringLiteral("page orientation")});
    if (page.contains(QStringLiteral("margins"))) {
        const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
        // The four elements are indexed below, so the size has to be checked first.
        if (m.size() != 4)
            invalid(IdMissing, {QStringLiteral("page.margins [left, top, right, bottom]")});
        def.marginsMm = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    }

    const QString mode = root.value(QStringLiteral("mode")).toString(QStringLiteral("list"));
    if (mode == QLatin1String("list"))
        def.mode = ReportMode::List;
    else if (mode == QLatin1String("record"))
        def.mode = ReportMode::RecordPerPage;
    else if (mode == QLatin1String("labels"))
        def.mode = ReportMode::Labels;
    else
        invalid(IdUnknown, {mode, QStringLiteral("mode")});
    const QJsonObject labels = root.value(QStringLiteral("labels")).toObject();
    // An absent count keeps the LabelSheet default, and zero or a negative number becomes 1, so a
    // sheet has at least one label.
    def.labels.columns = qMax(1, labels.value(QStringLiteral("columns")).toInt(def.labels.columns));
    def.labels.rows = qMax(1, labels.value(QStringLiteral("rows")).toInt(def.labels.rows));
    def.labels.gapMm = labels.value(QStringLiteral("gap")).toDouble(def.labels.gapMm);

    def.source = selectStatement(requiredText(root, QStringLiteral("source")));
    def.selection = root.value(QStringLiteral("selection")).toString();
    def.columns = columns(root.value(QStringLiteral("columns")));
    if (def.columns.isEmpty())
        invalid(IdMissing, {QStringLiteral("columns")});
    // addsUpTo leads from a detail's column to one of the record, so a record column may not carry
    // it.
    for (const ReportColumn& c : std::as_const(def.columns))
        if (!c.addsUpTo.isEmpty())
            invalid(IdUnknown, {QStringLiteral("addsUpTo"), QStringLiteral("record column")});

    for (const QJsonValue& s : root.value(QStringLiteral("sort")).toArray()) {
        SortKey key;
        QString name = s.toString();
        // The minus has to go before the identifier check, which would refuse it: "-Amount"
        // becomes column Amount, descending.
        if (name.startsWith(QLatin1Char('-'))) {
            key.descending = true;
            name.remove(0, 1);
        }
        key.column = identifier(name);
        mustBeDeclared(def.columns, key.column);
        def.sort << key;
    }

    for (const QJsonValue& g : root.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject o = g.toObject();
        ReportGroup group;
        group.column = identifier(requiredText(o, QStringLiteral("column")));
        mustBeDeclared(def.columns, group.column);
        group.header = templateText(o.value(QStringLiteral("header")));
        group.footer = templateText(o.value(QStringLiteral("footer")));
        def.groups << group;
    }

    for (const QJsonValue& d : root.value(QStringLiteral("details")).toArray()) {
        const QJsonObject o = d.toObject();
        DetailQuery q;
        q.name = identifier(requiredText(o, QStringLiteral("name")));
        q.sql = selectStatement(requiredText(o, QStringLiteral("source")));
        for (const QJsonValue& p : o.value(QStringLiteral("parameters")).toArray()) {
            const QString name = identifier(p.toString());
            mustBeDeclared(def.columns, name);
            q.parameters << name;
        }
        // Each ? takes one named column in order, so "a = ? AND b = ?" needs exactly two
        // parameters. The count is textual and includes a ? inside a quoted literal.
        if (q.sql.count(QLatin1Char('?')) != q.parameters.size())
            invalid(IdBadSource);
        q.columns = columns(o.value(QStringLiteral("columns")));
        for (const ReportColumn& c : std::as_const(q.columns)) {
            if (c.addsUpTo.isEmpty())
                continue;
            mustBeDeclared(def.columns, identifier(c.addsUpTo));
            // mustBeDeclared has just found this name, so column returns a pointer here and not
            // null. Both ends must be money columns.
            if (c.type != ColumnType::Money || def.column(c.addsUpTo)->type != ColumnType::Money)
                invalid(IdUnknown, {c.name + QStringLiteral(" addsUpTo ") + c.addsUpTo, QStringLiteral("money column")});
        }
        q.header = templateText(o.value(QStringLiteral("header")));
        // Of a detail's four templates only the row is required; the others may stay empty.
        q.row = requiredText(o, QStringLiteral("row"));
        q.footer = templateText(o.value(QStringLiteral("footer")));
        q.empty = templateText(o.value(QStringLiteral("empty")));
        def.details << q;
    }

    const QJsonObject bands = root.value(QStringLiteral("bands")).toObject();
    def.bands.reportHeader = templateText(bands.value(QStringLiteral("reportHeader")));
    def.bands.pageHeader = templateText(bands.value(QStringLiteral("pageHeader")));
    def.bands.detail = templateText(bands.value(QStringLiteral("detail")));
    def.bands.groupFooter = templateText(bands.value(QStringLiteral("groupFooter")));
    def.bands.pageFooter = templateText(bands.value(QStringLiteral("pageFooter")));
    def.bands.reportFooter = templateText(bands.value(QStringLiteral("reportFooter")));
    // The detail band is the one band a report cannot do without, in every mode.
    if (def.bands.detail.trimmed().isEmpty())
        invalid(IdMissing, {QStringLiteral("bands.detail")});
    def.style = templateText(root.value(QStringLiteral("style")));
    return def;
}

}  // namespace

// The pointer leads into the columns list, so it holds only while the definition lives and that
// list is unchanged.
const ReportColumn* ReportDefinition::column(const QString& name) const
{
    for (const ReportColumn& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Only ASCII letters count, and the first character may not be a digit: "Col_2" passes, "2nd" and
// the empty name do not.
bool IsPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString ReportFilePath(const QString& reportsFolder, const QString& internalName)
{
    const QString name = internalName.trimmed();
    // Refusing a leading dot keeps out "..", and also names such as ".rpt" that would leave an
    // empty stem.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.')) || name.contains(QChar(0)))
        Fail(IdBadName, {internalName});
    // Only the last extension goes: "Sales.2.rpt" gives "Sales.2.json", and a name without a dot
    // is kept whole.
    const QString stem = QFileInfo(name).completeBaseName();
    QString folder = reportsFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + stem + QStringLiteral(".json");
}

ReportDefinition LoadReportFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        Fail(IdNotFound, {path});
    if (!file.open(QIODevice::ReadOnly))
        Fail(IdCannotRead, {path, file.errorString()});
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error leaves the document null; the message then carries the parser's text and the
    // offset where it stopped.
    if (doc.isNull())
        Fail(IdCannotRead,
             {path, error.errorString() + QStringLiteral(" (") + QString::number(error.offset) + QLatin1Char(')')});
    // A file holding just an array, such as [], is valid JSON but has no keys to read.
    if (!doc.isObject())
        Fail(IdInvalid, {path, Text(IdMissing, {QStringLiteral("{ ... }")})});
    try {
        ReportDefinition def = parse(doc.object());
        // Set here because parse sees the content alone, not the file's name.
        def.stem = QFileInfo(path).completeBaseName();
        return def;
    } catch (const Invalid& e) {
        Fail(IdInvalid, {path, e.what});
    }
}

}  // namespace reports

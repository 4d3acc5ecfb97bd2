/*
 * Reads a report's rows from an SQLite file and turns them, through templates, into HTML that is
 * laid out and painted on a printer. Reading runs one statement for the records and then each
 * detail query once per record, on a connection that lives only for that read. The result is held
 * in memory, and rendering works from it without going back to the database. One template filler
 * serves the body's bands, the page header and footer, and the labels. Printing runs the same
 * layout twice, to count the pages and then to paint them, so both passes must come to the same
 * pages.
 */
#include "ReportRenderer.h"

#include "Clock.h"
#include "CentsOfOwnParts.h"
#include "Currency.h"
#include "DbValue.h"
#include "JetSqlFunctions.h"
#include "TextOrder.h"
#include "Regional.h"
#include "ReportFlow.h"
#include "ReportsText.h"
#include "NumberText.h"
#include "ZXError.h"

#include <QAbstractTextDocumentLayout>
#include <QAtomicInteger>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace reports {

using detail::Fail;
using detail::Text;

namespace {

// Some of these are raised as errors and some are only looked up as text: IdNotDeclared goes
// inside IdCannotRead as its reason.
enum : qint32 {
    IdNotDeclared = 13206,
    IdCannotPrint = 13231,
    IdCannotRead = 13240,
    IdCannotOpen = 13241,
    IdPageNofM = 13250,
    IdYes = 13251,
    IdNo = 13252,
};

// --- Reading -----------------------------------------------------------------

// A read-only connection of its own, removed when done: a report can read while
// the program's connection works, and can never write.
class ReadOnlyConnection {
public:
    explicit ReadOnlyConnection(const QString& path)
    {
        // Qt's connection names are shared by the whole process, and adding a name twice replaces
        // the first connection. The counter gives each reader a name of its own.
        static QAtomicInteger<qint64> counter;
        m_name = QStringLiteral("report-%1").arg(counter.fetchAndAddRelaxed(1));
        if (!QFileInfo::exists(path))
            Fail(IdCannotOpen, {path, QStringLiteral("no such file")});
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(path);
            // A read that meets another connection's lock waits up to five seconds before it
            // fails.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            if (!db.open()) {
                const QString why = db.lastError().text();
                // The handle has to let go of the connection before removeDatabase, which
                // otherwise finds it still in use. A destructor does not run for an object whose
                // constructor failed, so the removal is done here.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(m_name);
                Fail(IdCannotOpen, {path, why});
            }
            zx::RegisterJetFunctions(db);
        }
    }
    ~ReadOnlyConnection()
    {
        {
            // The inner block ends the handle's life before the connection is removed. The false
            // keeps a connection from being opened just to be closed.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // Queries made on this handle must be gone before the object is destroyed; FetchReportData
    // declares the connection ahead of its queries for that order.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// A value's own text; a number in digits alone, never in exponent form.
QString plainText(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return zx::NumberText(v.toDouble());
    return v.toString();
}

// Turns the driver's value into the type the column declares. A null becomes an invalid QVariant
// whatever the type, so that later steps can tell it from zero or an empty text. A date that
// cannot be read keeps its raw value.
QVariant columnValue(const QVariant& raw, ColumnType type)
{
    if (raw.isNull())
        return QVariant();
    switch (type) {
    case ColumnType::Text:
        return plainText(raw);
    case ColumnType::Number:
        return raw;
    case ColumnType::Money:
        return raw.toDouble();
    case ColumnType::Date:
    case ColumnType::Time:
    case ColumnType::DateTime: {
        const QDateTime dt = zx::DbValue::ToDateTime(raw);
        return dt.isValid() ? QVariant(dt) : raw;
    }
    case ColumnType::YesNo:
        return zx::DbValue::ToBool(raw);
    }
    return raw;
}

// Picks the declared columns out of the result by name and stores them in declared order. Extra
// columns of the query are dropped, and a value's position in its row is its column's position in
// the definition, which the template filler and placeCents rely on. A declared column that the
// result lacks fails before a row is read.
QList<ReportValues> readRows(QSqlQuery& q, const QList<ReportColumn>& columns, const QString& reportName)
{
    QList<ReportValues> rows;
    const QSqlRecord rec = q.record();
    QList<int> index;
    for (const ReportColumn& c : columns) {
        const int i = rec.indexOf(c.name);
        if (i < 0)
            Fail(IdCannotRead, {reportName, Text(IdNotDeclared, {c.name})});
        index << i;
    }
    // A text repeated down a column (a city, a method, an empty phone) is
    // held once and shared by its records: a long report's records then take
    // far less memory, and printing them reads far less. The first values
    // met are kept, a few thousand a column.
    constexpr qsizetype KeptTexts = 4096;
    std::vector<QSet<QString>> texts(columns.size());
    while (q.next()) {
        ReportValues row(columns.size());
        for (int k = 0; k < columns.size(); ++k) {
            QVariant v = columnValue(q.value(index[k]), columns[k].type);
            if (columns[k].type == ColumnType::Text && v.isValid()) {
                QSet<QString>& seen = texts[size_t(k)];
                const QString s = v.toString();
                // Copies of a QString share one buffer, so taking the text from the set lets the
                // buffer just read go when this round ends.
                const auto it = seen.constFind(s);
                if (it != seen.constEnd())
                    v = QVariant(*it);
                else if (seen.size() < KeptTexts)
                    seen.insert(s);
            }
            row[k] = std::move(v);
        }
        rows << row;
    }
    return rows;
}

// In double quotes SQLite reads the name as an identifier, so one that is a keyword or holds a
// space still works.
QString quotedColumn(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// --- Templates -------------------------------------------------------------

struct PageValues {
    // Page numbers count from 1. List and record bodies are filled with both values at 0, as their
    // text is made before its page is known.
    int page = 0;
    int pages = 0;
};

// A text such as A<B has to print as typed rather than open a tag. NUL characters are taken out
// first, as HTML has no place for them.
QString escaped(const QString& s)
{
    QString clean = s;
    clean.remove(QChar(0));
    return clean.toHtmlEscaped();
}

// A placeholder's own format wins over the default of its column's type; text and number columns
// have no default and print as they are. Null prints as nothing. The result goes into the HTML as
// it stands, which is why data is escaped here and not by the caller.
QString formatted(const QVariant& v, ColumnType type, const QString& format, int timeFormatSid)
{
    if (!v.isValid() || v.isNull())
        return QString();
    QString f = format.trimmed().toLower();
    if (f.isEmpty()) {
        switch (type) {
        case ColumnType::Money: f = QStringLiteral("currency"); break;
        case ColumnType::Date: f = QStringLiteral("date"); break;
        case ColumnType::Time: f = QStringLiteral("time"); break;
        case ColumnType::DateTime: f = QStringLiteral("datetime"); break;
        case ColumnType::YesNo: f = QStringLiteral("yesno"); break;
        default: break;
        }
    }
    if (f.isEmpty())
        return escaped(plainText(v));  // text, the most of a report: no locale needed
    const QLocale loc = zxcommon::regional::UserLocale();
    // Only a real QDateTime counts as a date. A value that columnValue left raw makes dt invalid,
    // and the date and time formats then print its own text.
    const QDateTime dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
    if (f == QLatin1String("date"))
        return dt.isValid() ? loc.toString(dt.date(), QLocale::ShortFormat) : escaped(v.toString());
    if (f == QLatin1String("longdate"))
        return dt.isValid() ? loc.toString(dt.date(), QLocale::LongFormat) : escaped(v.toString());
    if (f == QLatin1String("time"))
        // A time of day on the business's clock, as every screen shows it.
        return dt.isValid() ? dt.time().toString(timeFormatSid == 1 ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm"))
                            : escaped(v.toString());
    if (f == QLatin1String("time24"))
        return dt.isValid() ? dt.time().toString(QStringLiteral("HH:mm")) : escaped(v.toString());
    if (f == QLatin1String("datetime"))
        return dt.isValid() ? loc.toString(dt, QLocale::ShortFormat) : escaped(v.toString());
    if (f == QLatin1String("currency")) {
        // Four places as the database keeps money, then shown as every amount is.
        return escaped(zx::Currency::fromDouble(v.toDouble()).toCurrencyText(loc, loc.currencySymbol()));
    }
    // Whole numbers get no decimals and others two: with a decimal point, 12 prints as 12 and 12.5
    // as 12.50.
    if (f == QLatin1String("number"))
        return escaped(loc.toString(v.toDouble(), 'f', v.toDouble() == std::floor(v.toDouble()) ? 0 : 2));
    // The digits follow the seven characters of the prefix: number:3 gives three decimals,
    // number:9 is held to six, and something that is not a number counts as 0.
    if (f.startsWith(QLatin1String("number:")))
        return escaped(loc.toString(v.toDouble(), 'f', qBound(0, f.mid(7).toInt(), 6)));
    if (f == QLatin1String("yesno"))
        return Text(zx::DbValue::ToBool(v) ? IdYes : IdNo);
    if (f == QLatin1String("multiline")) {
        // Escaping comes first, or the break tags put in below would be escaped too. CR LF is
        // replaced before a lone CR, so that a Windows line end gives one break and not two.
        QString s = escaped(v.toString());
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return s.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    }
    // A format name not known here falls back to the plain text and raises no error.
    return escaped(plainText(v));
}

// Fills placeholders in templates: a bare name gives a column's value, a name after @ a value of
// the page or report, and a name after # the lines of a detail query. It holds a reference to the
// report, which must outlive it. Its const calls also fill a cache without a lock, so an object is
// to be used from one thread at a time.
class Expander {
public:
    Expander(const ReportDefinition& report, int timeFormatSid) : m_report(report), m_timeFormatSid(timeFormatSid) {}

    // Fills a template from row (its values in the order of columns), the
    // record's detail lines, and the page values.
    QString expand(const QString& tmpl, const ReportValues& row, const QList<ReportColumn>& columns,
                   const ReportRecord* record, qint64 count, const PageValues& page) const
    {
        QString out;
        out.reserve(tmpl.size() + 64);
        for (const Piece& piece : parsed(tmpl)) {
            out += piece.literal;
            const QString& name = piece.name;
            if (name.isEmpty())
                continue;
            if (name.startsWith(QLatin1Char('@'))) {
                out += special(name.mid(1), count, page);
            } else if (name.startsWith(QLatin1Char('#'))) {
                out += detailLines(name.mid(1), record, page);
            } else {
                // Names match without regard to case, and the last of two matching columns wins. A
                // name that matches none stops the report rather than leaving a gap in print.
                qsizetype col = -1;
                for (qsizetype c = 0; c < columns.size(); ++c)
                    if (columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
                        col = c;
                if (col < 0)
                    Fail(IdCannotRead, {m_report.stem, Text(IdNotDeclared, {name})});
                // Page bands pass an empty row; value() then gives an invalid QVariant, and the
                // placeholder prints as nothing.
                out += formatted(row.value(col), columns[col].type, piece.format, m_timeFormatSid);
            }
        }
        return out;
    }

private:
    // What count holds depends on the caller: the group's records for a group band, the lines for
    // a detail block, and otherwise all records of the report.
    QString special(const QString& name, qint64 count, const PageValues& page) const
    {
        if (name == QLatin1String("title"))
            return escaped(m_report.title);
        if (name == QLatin1String("page"))
            return QString::number(page.page);
        if (name == QLatin1String("pages"))
            return QString::number(page.pages);
        if (name == QLatin1String("today"))
            return escaped(zxcommon::regional::UserLocale().toString(zx::Clock::Today(), QLocale::LongFormat));
        if (name == QLatin1String("count"))
            return QString::number(count);
        Fail(IdCannotRead, {m_report.stem, Text(IdNotDeclared, {QLatin1Char('@') + name})});
    }

    // Builds a detail block by calling expand() again: the header with the first line's values,
    // the row template once per line, the footer with the last line's values. Without a record or
    // without lines, only the empty template is used. The record passed down is null, so a detail
    // placeholder inside these templates finds no lines.
    QString detailLines(const QString& name, const ReportRecord* record, const PageValues& page) const
    {
        for (const DetailQuery& d : m_report.details) {
            if (d.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // The lines read by the last detail of exactly that name.
            qsizetype read = -1;
            for (qsizetype k = 0; k < m_report.details.size(); ++k)
                if (m_report.details[k].name == d.name)
                    read = k;
            const QList<ReportValues> lines = record ? record->lines.value(read) : QList<ReportValues>();
            if (lines.isEmpty())
                return expand(d.empty, {}, d.columns, nullptr, 0, page);
            QString s = expand(d.header, lines.first(), d.columns, nullptr, lines.size(), page);
            for (const ReportValues& line : lines)
                s += expand(d.row, line, d.columns, nullptr, lines.size(), page);
            return s + expand(d.footer, lines.last(), d.columns, nullptr, lines.size(), page);
        }
        Fail(IdCannotRead, {m_report.stem, Text(IdNotDeclared, {QLatin1Char('#') + name})});
    }

    // A template cut at its placeholders: a literal, then the placeholder that
    // follows it (none after the last literal). Cut once per template, as every
    // record fills the same few.
    struct Piece {
        QString literal;
        QString name;
        QString format;
    };
    const QList<Piece>& parsed(const QString& tmpl) const
    {
        auto it = m_parsed.constFind(tmpl);
        if (it != m_parsed.constEnd())
            return *it;
        // "Total {{Amount|number:2}} due" is cut into two pieces: the literal "Total " with name
        // Amount and format number:2, then " due" with no name. Braces that do not fit the pattern
        // stay in the literal and are printed as they are.
        static const QRegularExpression re(QStringLiteral("\\{\\{\\s*([#@]?[A-Za-z_][A-Za-z0-9_]*)\\s*(?:\\|([^}]*))?\\}\\}"));
        QList<Piece> pieces;
        qsizetype last = 0;
        for (auto m = re.globalMatch(tmpl); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            pieces.append({tmpl.mid(last, match.capturedStart() - last), match.captured(1), match.captured(2)});
            last = match.capturedEnd();
        }
        // Appended even when no text is left; its empty name tells expand() that no placeholder
        // follows.
        pieces.append({tmpl.mid(last), QString(), QString()});
        return *m_parsed.insert(tmpl, pieces);
    }

    const ReportDefinition& m_report;
    const int m_timeFormatSid;
    mutable QHash<QString, QList<Piece>> m_parsed;
};

// Bands, labels and records are laid out as separate documents, so each of them needs the report's
// CSS in its own head.
QString wrapHtml(const ReportDefinition& report, const QString& body)
{
    return QStringLiteral("<html><head><style>") + report.style + QStringLiteral("</style></head><body>") + body
         + QStringLiteral("</body></html>");
}

// An inch is 25.4 mm: at 600 dots per inch, 3 mm is 3 / 25.4 * 600, about 71 pixels.
double mmToPixels(double mm, const QPaintDevice* device)
{
    return mm / 25.4 * device->logicalDpiY();
}

// A document laid out for device, width wide.
void prepare(QTextDocument& doc, QPaintDevice* device, double width)
{
    // The device's resolution turns point sizes into pixels. Without it the text would be measured
    // for the screen and come out far too small on a printer of high resolution.
    doc.documentLayout()->setPaintDevice(device);
    // A QTextDocument has a margin of its own by default, which would narrow the text and push
    // each band away from where it is placed.
    doc.setDocumentMargin(0);
    QFont font = doc.defaultFont();
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setTextWidth(width);
}

// Lines whose amounts add up to a figure of their record print in whole cents
// that add up to it: each within a cent of its own amount, placed as the
// accounting export places its cents (a line priced to a fraction of a cent
// would otherwise round on its own, and the lines miss the figure).
void placeCents(const ReportDefinition& report, ReportData& data)
{
    // Each figure is listed once, so that all the columns adding up to it, in whichever details
    // they stand, are settled together.
    QStringList targets;
    for (const DetailQuery& d : report.details)
        for (const ReportColumn& c : d.columns)
            if (!c.addsUpTo.isEmpty() && !targets.contains(c.addsUpTo))
                targets << c.addsUpTo;
    for (const QString& target : std::as_const(targets)) {
        const qsizetype at = data.indexOf(report.column(target)->name);
        for (ReportRecord& record : data.records) {
            // These point into the record's own lines so that the settled amounts can be written
            // back; the lists must not be resized until that is done.
            QList<QVariant*> cells;
            for (qsizetype k = 0; k < report.details.size() && k < record.lines.size(); ++k) {
                const QList<ReportColumn>& columns = report.details[k].columns;
                for (qsizetype c = 0; c < columns.size(); ++c) {
                    if (columns[c].addsUpTo != target)
                        continue;
                    // An empty amount is left out: it stays empty and takes no cents.
                    for (ReportValues& line : record.lines[k])
                        if (line[c].isValid())
                            cells << &line[c];
                }
            }
            if (cells.isEmpty())
                continue;
            QList<zx::Currency> amounts;
            amounts.reserve(cells.size());
            for (const QVariant* v : std::as_const(cells))
                amounts << zx::Currency::fromDouble(v->toDouble());
            QList<zx::Currency*> values;
            // The addresses are taken only once amounts is full, as a list that grows may move its
            // elements.
            for (zx::Currency& a : amounts)
                values << &a;
            // Rounded one by one, three lines of 3.3333 would print as 3.33 each and add up to
            // 9.99 against a figure of 10.00. The amounts are changed in place through the
            // pointers.
            zx::CentsOfOwnParts(values, zx::Currency(), zx::Currency::fromVariant(record.values.value(at)));
            for (qsizetype i = 0; i < cells.size(); ++i)
                *cells[i] = amounts[i].toDouble();
        }
    }
}

}  // namespace

// --- Reading ---------------------------------------------------------------

QString OrderClause(const ReportDefinition& report)
{
    // Texts sort as the desk's language sorts them, as the screens' lists do.
    const auto sortColumn = [&](const QString& name) {
        // Only a text column of the report gets the collation; numbers and dates keep the
        // database's own order.
        for (const ReportColumn& c : report.columns)
            if (c.name == name && c.type == ColumnType::Text)
                return quotedColumn(name) + QLatin1Char(' ') + zx::DeskCollationClause();
        return quotedColumn(name);
    };
    // Group columns come before the sort keys so that a group's records lie side by side.
    // produceBody finds groups by comparing neighbours, and a sort key placed ahead would break
    // one group into several.
    QStringList order;
    for (const ReportGroup& g : report.groups)
        order << sortColumn(g.column);
    for (const SortKey& k : report.sort)
        order << sortColumn(k.column) + (k.descending ? QStringLiteral(" DESC") : QString());
    return order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

RecordsStatement ReportRecordsStatement(const ReportDefinition& report, const SelectionFormula& formula)
{
    // A formula from the caller replaces the report's own selection; the two are not combined.
    const SelectionFormula chosen = formula.isEmpty() ? FormulaFromText(report.selection) : formula;
    const TranslatedSelection where = TranslateSelection(chosen, report);

    // As a subquery the source can have clauses of its own, and the condition and the order can
    // name its result columns. The condition's values travel apart from the text, as bindings.
    QString sql = QStringLiteral("SELECT * FROM (") + report.source + QStringLiteral(") AS report_source");
    if (!where.condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.condition;
    sql += OrderClause(report);
    return {sql, where.bindings};
}

// Reads the whole report into memory. The number of statements grows with the records: 3 details
// and 200 records make 600 detail queries after the first one.
ReportData FetchReportData(const ReportDefinition& report, const QString& dbPath, const SelectionFormula& formula)
{
    const RecordsStatement statement = ReportRecordsStatement(report, formula);
    ReadOnlyConnection connection(dbPath);
    ReportData data;
    for (const ReportColumn& c : report.columns)
        data.columns << c.name;
    {
        QSqlQuery q(connection.db());
        // Rows are read once from first to last, so those already passed need not be kept by the
        // query.
        q.setForwardOnly(true);
        if (!q.prepare(statement.sql))
            Fail(IdCannotRead, {report.stem, q.lastError().text()});
        for (const QVariant& v : statement.bindings)
            q.addBindValue(v);
        if (!q.exec())
            Fail(IdCannotRead, {report.stem, q.lastError().text()});
        QList<ReportValues> rows = readRows(q, report.columns, report.stem);
        data.records.reserve(rows.size());
        for (ReportValues& row : rows)
            data.records << ReportRecord{std::move(row), {}};
    }
    // Each round appends one list of lines to every record, so record.lines[k] belongs to
    // report.details[k]. placeCents and the template filler index the lines by that rule, and a
    // detail left out here would shift those after it.
    for (const DetailQuery& d : report.details) {
        QSqlQuery q(connection.db());
        q.setForwardOnly(true);
        // Prepared once per detail and run again for each record with new values. Parameters are
        // bound by position: the first column listed goes to the first placeholder in the SQL.
        if (!q.prepare(d.sql))
            Fail(IdCannotRead, {report.stem, q.lastError().text()});
        QList<qsizetype> parameters;
        for (const QString& p : d.parameters)
            parameters << data.indexOf(p);
        for (ReportRecord& record : data.records) {
            for (int i = 0; i < parameters.size(); ++i) {
                const QVariant v = record.values.value(parameters[i]);
                // Dates go back in the database's own text form.
                q.bindValue(i, v.typeId() == QMetaType::QDateTime ? zx::DbValue::DateToDb(v) : v);
            }
            if (!q.exec())
                Fail(IdCannotRead, {report.stem, q.lastError().text()});
            record.lines << readRows(q, d.columns, report.stem);
        }
    }
    // Done after the loop over the details, as the lines of several details may add up to the same
    // figure.
    placeCents(report, data);
    return data;
}

// The last of two equal names is taken, as in the template filler, though here the case must
// match. An unknown name gives -1, for which value() returns an invalid QVariant.
qsizetype ReportData::indexOf(const QString& column) const
{
    return columns.lastIndexOf(column);
}

QVariant ReportData::value(const ReportRecord& record, const QString& column) const
{
    return record.values.value(indexOf(column));
}

// Code 9 gives A4, and every other code, 0 included, gives Letter.
QPageSize PaperSize(int paperSizeCode)
{
    return QPageSize(paperSizeCode == 9 ? QPageSize::A4 : QPageSize::Letter);
}

void SetupPrinter(QPrinter& printer, const ReportDefinition& report, int paperSizeCode)
{
    printer.setPageLayout(QPageLayout(PaperSize(paperSizeCode), report.orientation, report.marginsMm,
                                      QPageLayout::Millimeter));
    printer.setDocName(report.title.isEmpty() ? report.stem : report.title);
}

// Changes the allocator for the whole process, not for one print job. Without glibc it does
// nothing.
void KeepPrintBuffersAcrossPages()
{
#if defined(__GLIBC__)
    // Each PDF page is compressed through two 16 MB buffers. Mapped afresh for
    // every page, each page faults in again what it touches and unmaps it after
    // (half of a long report's time); taken from the heap, they come back for the
    // next page already in place, as long as freeing them never trims the heap
    // top away: buffers up to 32 MB (the most glibc allows) from the heap, and a
    // trim threshold above the two of them.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Setting these thresholds by hand also stops glibc from adjusting them as it runs, so they
    // stay as given here.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

// --- Rendering -------------------------------------------------------------

ReportDocument::ReportDocument(ReportDefinition report, ReportData data, int timeFormatSid)
    : m_report(std::move(report)), m_data(std::move(data)), m_timeFormatSid(timeFormatSid)
{
}

namespace {

// The body's HTML band by band, in order: out takes each piece.
void produceBody(const ReportDefinition& m_report, const ReportData& m_data, int timeFormatSid,
                 const std::function<void(const QString&)>& out)
{
    const Expander ex(m_report, timeFormatSid);
    const PageValues none;
    const QList<ReportRecord>& records = m_data.records;
    const qint64 total = records.size();
    // The report header may name columns and takes the first record's values, as the report footer
    // takes the last one's. Without records the row is empty and such placeholders print as
    // nothing.
    const ReportValues first = records.isEmpty() ? ReportValues() : records.first().values;
    out(ex.expand(m_report.bands.reportHeader, first, m_report.columns, nullptr, total, none));

    if (m_report.mode == ReportMode::RecordPerPage) {
        // The break stands before each record but the first, so the report header shares a page
        // with the first record. Only bodyHtml() comes this way; print() lays out a document per
        // record in this mode.
        for (int i = 0; i < records.size(); ++i) {
            out((i == 0 ? QStringLiteral("<div>") : QStringLiteral("<div style=\"page-break-before: always\">"))
                + ex.expand(m_report.bands.detail, records[i].values, m_report.columns, &records[i], total, none)
                + QStringLiteral("</div>"));
        }
    } else {
        // Groups: a header where a group's value changes (or an outer group's),
        // its footer before the next one starts and after the last record.
        const int ng = int(m_report.groups.size());
        // For each level, the index of the first record of the group now open.
        QList<int> groupStart(ng, 0);
        QList<qsizetype> groupColumn;  // each group's value in the records
        for (const ReportGroup& g : m_report.groups)
            groupColumn << m_data.indexOf(g.column);
        // end is one past the group's last record: a group that starts at record 4 and has end 9
        // counts 5.
        auto groupCount = [&](int level, int end) { return qint64(end - groupStart[level]); };
        // The innermost group falls back to the report's general group footer when it has none; an
        // outer group without a footer prints nothing.
        auto footer = [&](int level) {
            const ReportGroup& g = m_report.groups[level];
            return g.footer.isEmpty() && level == ng - 1 ? m_report.bands.groupFooter : g.footer;
        };
        for (int i = 0; i < records.size(); ++i) {
            // The outermost level whose value differs from the record before; that level and those
            // inside it end and start again. With groups by city and then method, a new city gives
            // 0 and restarts both, a new method in the same city gives 1, and no change leaves 2,
            // so neither loop below runs.
            int changed = ng;
            if (i == 0)
                changed = 0;
            else
                for (int level = 0; level < ng; ++level)
                    if (records[i].values.value(groupColumn[level]) != records[i - 1].values.value(groupColumn[level])) {
                        changed = level;
                        break;
                    }
            // Groups close from the inside out, with the values of the last record they held. This
            // comes before groupStart is moved below, as their counts are taken from it.
            if (i > 0)
                for (int level = ng - 1; level >= changed; --level)
                    out(ex.expand(footer(level), records[i - 1].values, m_report.columns, &records[i - 1],
                                      groupCount(level, i), none));
            for (int level = changed; level < ng; ++level) {
                groupStart[level] = i;
                // A header may show its group's size, so the end is looked up ahead. The group
                // ends where its own value or an outer one changes: the same method under the next
                // city is another group.
                int end = i + 1;
                while (end < records.size()) {
                    bool same = true;
                    for (int l = 0; l <= level; ++l)
                        if (records[end].values.value(groupColumn[l]) != records[i].values.value(groupColumn[l]))
                            same = false;
                    if (!same)
                        break;
                    ++end;
                }
                out(ex.expand(m_report.groups[level].header, records[i].values, m_report.columns, &records[i],
                                  end - i, none));
            }
            // In any other mode that reaches this loop, the records serve only to form the groups.
            if (m_report.mode == ReportMode::List)
                out(ex.expand(m_report.bands.detail, records[i].values, m_report.columns, &records[i], total, none));
        }
        // No later record closes the groups still open at the end, so they are closed here.
        // Without records none was opened.
        if (!records.isEmpty())
            for (int level = ng - 1; level >= 0; --level)
                out(ex.expand(footer(level), records.last().values, m_report.columns, &records.last(),
                                  groupCount(level, int(records.size())), none));
    }
    const ReportValues last = records.isEmpty() ? ReportValues() : records.last().values;
    out(ex.expand(m_report.bands.reportFooter, last, m_report.columns, nullptr, total, none));
}

}  // namespace

// Gathers the body into one HTML document. The page header and footer are not in it, as they are
// made only when pages are painted.
QString ReportDocument::bodyHtml() const
{
    QString html;
    produceBody(m_report, m_data, m_timeFormatSid, [&](const QString& piece) { html += piece; });
    return wrapHtml(m_report, html);
}

// Measures the page bands, gives the body the height that is left, picks a layout by the report's
// mode and runs it twice. The painter is begun first, so a printer that cannot be used fails
// before any layout work.
int ReportDocument::print(QPrinter* printer) const
{
    QPainter painter;
    if (!painter.begin(printer))
        Fail(IdCannotPrint, {printer->outputFileName().isEmpty() ? printer->printerName() : printer->outputFileName()});

    // The painter's origin is already the corner of the printable area, so only the size is
    // needed.
    const QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());
    const double width = area.width();
    const double height = area.height();
    const double gap = mmToPixels(3, printer);
    const Expander ex(m_report, m_timeFormatSid);
    // The default footer is a template too: the message is made with placeholders where its
    // numbers go, and they are filled in at each page.
    const QString footerTemplate = m_report.bands.pageFooter.isEmpty()
                                     ? QStringLiteral("<p align=\"center\">%1</p>")
                                           .arg(Text(IdPageNofM, {QStringLiteral("{{@page}}"), QStringLiteral("{{@pages}}")}))
                                     : m_report.bands.pageFooter;

    // Lays out a page band at full width and returns its height. The band gets no record, so only
    // page and report values can show in it.
    auto band = [&](QTextDocument& doc, const QString& tmpl, const PageValues& page) {
        prepare(doc, printer, width);
        doc.setHtml(wrapHtml(m_report, ex.expand(tmpl, {}, m_report.columns, nullptr, m_data.records.size(), page)));
        return doc.size().height();
    };

    // The bands' heights with the widest page numbers they will show.
    QTextDocument probe;
    // Stays 0 without a header band, gap included, and startPage takes 0 to mean that there is
    // none to draw.
    const double headerHeight = m_report.bands.pageHeader.isEmpty()
                                  ? 0.0
                                  : band(probe, m_report.bands.pageHeader, {9999, 9999}) + gap;
    QTextDocument probeFooter;
    const double footerHeight = band(probeFooter, footerTemplate, {9999, 9999}) + gap;
    // The body keeps at least a quarter of the page however tall the bands are: of a height of
    // 4000 with bands of 3500 it gets 1000, not 500.
    const double bodyHeight = qMax(height / 4, height - headerHeight - footerHeight);

    // The body is laid out page by page twice: once to count the pages ("Page n
    // of m"), then to paint them; nothing holds more than a page at a time.
    // Each pass calls startPage at every page, which says whether that page is
    // painted and leaves the painter at the top left of its body.
    int pages = 0;
    int first = 0;
    int last = 0;
    int painted = 0;
    // The search finds @pages as well, as it begins with the same letters.
    const bool headerNumbered = m_report.bands.pageHeader.contains(QLatin1String("@page"));
    QTextDocument fixedHeader;
    bool fixedHeaderReady = false;
    const auto startPage = [&](int p) -> bool {
        // The page before left the origin at the top of its body; header and footer are placed
        // from the page's own corner.
        painter.resetTransform();
        if (p < first || p > last)
            return false;
        // The first sheet is open since painter.begin, so a new one is asked for only from the
        // second painted page on. Counting painted pages instead of testing p keeps a range of
        // pages 5 to 7 from starting with a blank sheet.
        if (painted++ > 0 && !printer->newPage())
            Fail(IdCannotPrint, {printer->printerName()});
        const PageValues page{p + 1, pages};
        if (headerHeight > 0) {
            // A header without page numbers is the same on every page: laid out once.
            if (headerNumbered) {
                QTextDocument header;
                band(header, m_report.bands.pageHeader, page);
                header.drawContents(&painter);
            } else {
                if (!fixedHeaderReady)
                    band(fixedHeader, m_report.bands.pageHeader, page);
                fixedHeaderReady = true;
                fixedHeader.drawContents(&painter);
            }
        }
        QTextDocument footer;
        band(footer, footerTemplate, page);
        // footerHeight includes the gap, so the gap is added back to put the footer at the very
        // bottom. With a height of 4000, a footerHeight of 171 and a gap of 71 it starts at 3900,
        // and the 71 pixels above it stay clear.
        painter.translate(0, height - footerHeight + gap);
        footer.drawContents(&painter);
        painter.resetTransform();
        painter.translate(0, headerHeight);
        return true;
    };
    // Says no to every page, so that a layout goes through its pages without painting them.
    const auto counting = [](int) { return false; };

    // Each layout keeps the same contract: it calls begin with 0, 1, 2 and so on, paints only
    // where that returns true, and returns the number of pages.
    std::function<int(const std::function<bool(int)>&)> layOut;
    std::optional<detail::FlowLayout> flow;
    if (m_report.mode == ReportMode::Labels) {
        layOut = [&](const std::function<bool(int)>& begin) {
            const LabelSheet& sheet = m_report.labels;
            const int perPage = sheet.columns * sheet.rows;
            // Rounds up: 25 labels on sheets of 3 by 8 take (25 + 23) / 24 = 2 pages. Without
            // records there is still one page.
            const int count = qMax(1, int((m_data.records.size() + perPage - 1) / perPage));
            for (int p = 0; p < count; ++p) {
                if (!begin(p))
                    continue;
                const PageValues page{p + 1, pages};
                const double g = mmToPixels(sheet.gapMm, printer);
                // Gaps lie only between cells, so three columns have two: a width of 3000 with
                // gaps of 60 gives cells of (3000 - 120) / 3 = 960.
                const double cellW = (width - g * (sheet.columns - 1)) / sheet.columns;
                const double cellH = (bodyHeight - g * (sheet.rows - 1)) / sheet.rows;
                for (int k = 0; k < perPage; ++k) {
                    const int index = p * perPage + k;
                    if (index >= m_data.records.size())
                        break;
                    const ReportRecord& rec = m_data.records[index];
                    QTextDocument label;
                    prepare(label, printer, cellW);
                    label.setHtml(wrapHtml(m_report, ex.expand(m_report.bands.detail, rec.values, m_report.columns,
                                                               &rec, m_data.records.size(), page)));
                    // Saving and restoring undoes both the move and the clip that drawContents
                    // sets, so the next label starts again from the body's corner.
                    painter.save();
                    // Labels fill the sheet row by row: with 3 columns, k = 7 goes to column 1 of
                    // row 2, counted from 0.
                    painter.translate((k % sheet.columns) * (cellW + g), (k / sheet.columns) * (cellH + g));
                    // The rectangle clips a label taller than its cell, so it does not run into
                    // the one below.
                    label.drawContents(&painter, QRectF(0, 0, cellW, cellH));
                    painter.restore();
                }
            }
            return count;
        };
    } else if (m_report.mode == ReportMode::RecordPerPage) {
        // Each record starts a page and takes the pages its own document needs.
        layOut = [&](const std::function<bool(int)>& begin) {
            const PageValues none;
            const QList<ReportRecord>& records = m_data.records;
            const qint64 total = records.size();
            // At least one round, so that a report without records still prints its header and
            // footer bands.
            const int n = int(qMax<qsizetype>(1, records.size()));
            int p = 0;
            for (int i = 0; i < n; ++i) {
                QString html;
                if (i == 0)
                    html += ex.expand(m_report.bands.reportHeader, records.isEmpty() ? ReportValues() : records.first().values,
                                      m_report.columns, nullptr, total, none);
                if (!records.isEmpty())
                    html += ex.expand(m_report.bands.detail, records[i].values, m_report.columns, &records[i], total, none);
                if (i == n - 1)
                    html += ex.expand(m_report.bands.reportFooter, records.isEmpty() ? ReportValues() : records.last().values,
                                      m_report.columns, nullptr, total, none);
                QTextDocument doc;
                prepare(doc, printer, width);
                doc.setHtml(wrapHtml(m_report, html));
                // The page size makes the document break at the body's height, and pageCount is
                // taken after it. Page k then starts at k * bodyHeight in the document's own
                // coordinates.
                doc.setPageSize(QSizeF(width, bodyHeight));
                const int count = qMax(1, doc.pageCount());
                // p runs on through the whole report while k starts again with each record. The
                // document is laid out even if none of its pages is painted, as its page count
                // places the records after it.
                for (int k = 0; k < count; ++k, ++p) {
                    if (!begin(p))
                        continue;
                    detail::DrawDocumentPage(doc, &painter, QRectF(0, k * bodyHeight, width, bodyHeight));
                }
            }
            return p;
        };
    } else {
        // One layout for both passes: the painting pass finds the widths the
        // counting pass measured.
        flow.emplace(m_report.style, printer, width, bodyHeight);
        // pages is still 0 in the counting pass and at least 1 in the painting pass, which is how
        // the two are told apart here.
        layOut = [&](const std::function<bool(int)>& begin) {
            // The first pass, counting the pages, needs no painter.
            return flow->run([&](const std::function<void(const QString&)>& piece) { produceBody(m_report, m_data, m_timeFormatSid, piece); },
                            pages > 0 ? &painter : nullptr, begin);
        };
    }

    pages = qMax(1, layOut(counting));
    // The pages the print dialog asked for, else all.
    first = 0;
    last = pages - 1;
    // The printer counts pages from 1, first and last from 0, and a fromPage of 0 means no range
    // was set. Of 10 pages, a request for 8 to 20 gives 7 and 9; one for 15 to 20 gives 9 and 9,
    // the last page alone.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = qMin(printer->fromPage(), pages) - 1;
        last = qBound(first, printer->toPage() - 1, pages - 1);
    }
    // startPage holds its variables by reference, so it now sees the page count and the range set
    // above.
    layOut(startPage);
    painter.end();
    return pages;
}

}  // namespace reports

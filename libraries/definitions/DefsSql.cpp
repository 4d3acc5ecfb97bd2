/*
 * Runs named commands against the definitions database, opened read-only, and keeps their rows in
 * a cache for the whole process. Some DefsSql must have called DSNName first, since it opens the
 * shared connection; calling it again switches all instances to the new file and empties the
 * cache. The query methods fill m_params in the order the command expects and pass through Select,
 * which tries the cache before the database. zx::Guard surrounds them with the method's name as
 * the error source.
 */
#include "DefsSql.h"

#include "ZXDefinitionsSqlStrings.h"
#include "ZXError.h"
#include "cmnDbExecute.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// Used both by the catalogue and by OpenDatabase; the two must agree, or the commands would look
// for a connection that was not opened.
const QString kConnection = QStringLiteral("ZXDefinitionsSql.Defs");

QString Source(const char* member)
{
    return QStringLiteral("ZXDefinitionsSql - ") + QLatin1String(member);
}

// The named commands of the definitions database on the one connection that
// every DefsSql of the process shares. Kept for the life of the process.
cmnDbExecute::Catalogue& Commands()
{
    // Built once, even if several threads arrive together, and not deleted, so no destructor runs
    // against the SQL layer while the process exits.
    static cmnDbExecute::Catalogue* commands = [] {
        auto* c = new cmnDbExecute::Catalogue(QStringLiteral("ZXDefinitionsSql"), kConnection);
        c->setCommands(cmnDbExecute::LoadCommandCatalogue(QStringLiteral("ZXDefinitionsSql")));
        return c;
    }();
    return *commands;
}

// The rows each command and its values gave, kept until the connection is
// opened again: nothing writes the definitions while they are open, and the
// screens read the same rows each time one of them is opened. Rows are shared
// by every copy of a recordset, and each copy has its own cursor.
struct ResultCache {
    // Guards the map alone; commands run without holding it.
    std::mutex lock;
    QHash<QString, zx::Recordset> results;
};

ResultCache& Results()
{
    static ResultCache* cache = new ResultCache;
    return *cache;
}

// The type is part of the key, so the number 1 and the text "1" stay apart, and the separators
// keep the values (1, 23) from looking like (12, 3). For GetFormGrid with 5 and 2, the key is the
// name followed by two groups, each a type number and a value.
QString ResultKey(const QString& command, const QVariantList& params)
{
    QString key = command;
    for (const QVariant& v : params) {
        key += QChar(0x1F);
        key += QString::number(v.typeId());
        key += QChar(0x1E);
        key += v.toString();
    }
    return key;
}

// Widened to int, so ids are bound, and keyed in the cache, under one type.
QVariant Id(qint16 id)
{
    return QVariant(int(id));
}

// Text as a value: a null string is bound as empty text, never as NULL.
QVariant Text(const QString& text)
{
    // Null and empty text therefore share one cache entry as well.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// A database value as a whole number of the given width, as the runtime
// converts it: halves to even, null and non-numbers refused, too wide overflows.
template <class T>
T Whole(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        zx::Raise(94, QStringLiteral("Invalid use of Null"), QString());
    double d = 0;
    bool ok = false;
    // Text is trimmed first; blank text does not parse as a number and ends as a type mismatch,
    // not as zero.
    if (v.typeId() == QMetaType::QString)
        d = v.toString().trimmed().toDouble(&ok);
    else
        d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), QString());
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding: for qint16, 32767.4 becomes 32767 and fits, while 32767.5 becomes 32768 and
    // overflows.
    d = std::nearbyint(d);
    if (d < double(std::numeric_limits<T>::min()) || d > double(std::numeric_limits<T>::max()))
        zx::Raise(6, QStringLiteral("Overflow"), QString());
    return T(d);
}

}  // namespace

DefsSql::DefsSql() = default;

DefsSql::~DefsSql() = default;

void DefsSql::DSNName(const QString& sDSN)
{
    zx::Guard(Source("DSNName Property Let"), [&] {
        // Refused before anything is reset, so a wrong path leaves the definitions already open in
        // use.
        if (!QFileInfo(sDSN).isFile())
            zx::Raise(10400,
                      m_common.ParseMessageParameters(zxdefinitionssql::GetResourceString(10400), sDSN),
                      QString());
        cmnDbExecute::Catalogue& commands = Commands();
        // Prepared statements belong to the connection about to be replaced, so they are dropped
        // before it is reopened.
        commands.resetPrepared();
        // Nothing writes the definitions.
        cmnDbExecute::OpenDatabase(kConnection, sDSN, /*readOnly=*/true);
        // Rows of the former file must not answer for the new one.
        const std::lock_guard<std::mutex> hold(Results().lock);
        Results().results.clear();
    });
}

// Takes effect at the next SelectFormFields. The value is part of the cache key, so changing it
// needs no clearing of the cache.
void DefsSql::pEdition(const QString& sEdition)
{
    m_edition = sEdition;
}

void DefsSql::pMultiUserType(const QString& sMultiUserType)
{
    m_multiUserType = sMultiUserType;
}

// Expects m_params to be set for this command by the calling method, as both the key and the
// execution use it.
zx::Recordset DefsSql::Select(const QString& command)
{
    ResultCache& cache = Results();
    const QString key = ResultKey(command, m_params);
    {
        const std::lock_guard<std::mutex> hold(cache.lock);
        const auto found = cache.results.constFind(key);
        if (found != cache.results.cend())
            return *found;
    }
    // Run outside the lock, so a slow command does not hold up other lookups. Two threads missing
    // the same key may both run it; the later insert then replaces the earlier entry.
    zx::Recordset rs = Commands().ExecuteRecordset(command, m_params);
    const std::lock_guard<std::mutex> hold(cache.lock);
    // Stored before the caller can move the cursor of rs, so later copies start where the command
    // left it.
    cache.results.insert(key, rs);
    return rs;
}

zx::Recordset DefsSql::SelectFormFields(qint16 iFormId, qint16 iTableIndex)
{
    return zx::Guard(Source("SelectFormFields"), [&] {
        m_params = {Id(iFormId), Id(iTableIndex), Text(m_edition), Text(m_multiUserType)};
        return Select(QStringLiteral("GetFormFields"));
    });
}

zx::Recordset DefsSql::SelectFormMiscControls(qint16 iFormId)
{
    return zx::Guard(Source("SelectFormMiscControls"), [&] {
        m_params = {Id(iFormId)};
        return Select(QStringLiteral("GetFormMiscControls"));
    });
}

zx::Recordset DefsSql::SelectFormObjects(qint16 iFormId)
{
    return zx::Guard(Source("SelectFormObjects"), [&] {
        m_params = {Id(iFormId)};
        return Select(QStringLiteral("GetFormObjects"));
    });
}

zx::Recordset DefsSql::SelectFormTabs(qint16 iFormId)
{
    return zx::Guard(Source("SelectFormTabs"), [&] {
        m_params = {Id(iFormId)};
        return Select(QStringLiteral("GetFormTabs"));
    });
}

zx::Recordset DefsSql::SelectFormGrid(qint16 iFormId, qint16 iGridId)
{
    return zx::Guard(Source("SelectFormGrid"), [&] {
        m_params = {Id(iFormId), Id(iGridId)};
        return Select(QStringLiteral("GetFormGrid"));
    });
}

zx::Recordset DefsSql::SelectFormGridOrder(qint16 iFormId, qint16 iGridId)
{
    return zx::Guard(Source("SelectFormGridOrder"), [&] {
        m_params = {Id(iFormId), Id(iGridId)};
        return Select(QStringLiteral("GetFormGridOrder"));
    });
}

zx::Recordset DefsSql::SelectFormList(qint16 iFormId, qint16 iListId)
{
    return zx::Guard(Source("SelectFormList"), [&] {
        m_params = {Id(iFormId), Id(iListId)};
        return Select(QStringLiteral("GetFormList"));
    });
}

zx::Recordset DefsSql::SelectFormOptionGroupButtons(qint16 iFormId, qint16 iFieldId)
{
    return zx::Guard(Source("SelectFormOptionGroupButtons"), [&] {
        m_params = {Id(iFormId), Id(iFieldId)};
        // The command's name lacks the "Form" of the method's name; it is the catalogue's name
        // that counts.
        return Select(QStringLiteral("GetOptionGroupButtons"));
    });
}

// Reads the first row for the form. Without one it returns false and leaves all the caller's
// variables alone.
bool DefsSql::GetForm(qint16 iFormId, qint32& lHeight, qint32& lWidth, QVariant& vActions,
                      qint16* iDefaultFieldId)
{
    return zx::Guard(Source("GetForm"), [&] {
        m_params = {Id(iFormId)};
        zx::Recordset rs = Select(QStringLiteral("GetForm"));
        if (rs.eof())
            return false;
        // Everything is converted before anything is written, so a failure
        // leaves the caller's values as they were.
        const qint32 height = Whole<qint32>(rs.value(0));
        const qint32 width = Whole<qint32>(rs.value(1));
        const QVariant actions = rs.value(QStringLiteral("frmAllowedActions"));
        const QVariant defaultField = rs.value(QStringLiteral("frmDefaultFieldId"));
        // A missing default field is no error: Whole would raise on null, so it is skipped and the
        // caller's *iDefaultFieldId keeps its value. Callers should set it beforehand.
        const bool hasDefault = defaultField.isValid() && !defaultField.isNull();
        const qint16 defaultId = hasDefault ? Whole<qint16>(defaultField) : 0;
        rs.close();
        lHeight = height;
        lWidth = width;
        vActions = actions;
        if (hasDefault && iDefaultFieldId)
            *iDefaultFieldId = defaultId;
        return true;
    });
}

zx::Recordset DefsSql::SelectComboLists()
{
    return zx::Guard(Source("SelectComboLists"), [&] {
        // m_params outlives each call, so values of the previous query would otherwise go along
        // with this one.
        m_params.clear();
        return Select(QStringLiteral("GetComboLists"));
    });
}

zx::Recordset DefsSql::SelectFormReports(qint16 iFormId)
{
    return zx::Guard(Source("SelectFormReports"), [&] {
        m_params = {Id(iFormId)};
        return Select(QStringLiteral("GetFormReports"));
    });
}

// The edition comes from the argument here; the one set through pEdition is not consulted.
zx::Recordset DefsSql::SelectDefVariables(const QString& sEdition)
{
    return zx::Guard(Source("SelectDefVariables"), [&] {
        m_params = {Text(sEdition)};
        return Select(QStringLiteral("GetDefVariables"));
    });
}

// The version is passed on as text; which additions count as later is decided by the command, not
// here.
zx::Recordset DefsSql::SelectDatabaseFieldAdditions(const QString& sFromVersion)
{
    return zx::Guard(Source("SelectDatabaseFieldAdditions"), [&] {
        m_params = {Text(sFromVersion)};
        return Select(QStringLiteral("GetDatabaseFieldAdditions"));
    });
}

zx::Recordset DefsSql::SelectDatabaseTableAdditions(const QString& sFromVersion)
{
    return zx::Guard(Source("SelectDatabaseTableAdditions"), [&] {
        m_params = {Text(sFromVersion)};
        return Select(QStringLiteral("GetDatabaseTableAdditions"));
    });
}

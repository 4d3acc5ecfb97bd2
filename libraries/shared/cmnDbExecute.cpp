#include "cmnDbExecute.h"

#include "NumberText.h"

#include "Currency.h"
#include "DbValue.h"
#include "JetSqlFunctions.h"
#include "SqliteFiles.h"
#include "NumberText.h"
#include "TextOrder.h"
#include "ZXError.h"

#include <QAbstractEventDispatcher>
#include <QAnyStringView>
#include <QElapsedTimer>
#include <QLocale>
#include <QMutex>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <bit>
#include <limits>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace cmnDbExecute {
namespace {

[[noreturn]] void fail(const QString& source, int line, const QString& what)
{
    zx::Raise(zx::err::InvalidProcedureCall,
              QStringLiteral("Command catalogue %1, line %2: %3").arg(source).arg(line).arg(what),
              QStringLiteral("cmnDbExecute - ParseCommandCatalogue"));
}

void finish(CommandDef& cmd, QList<CommandDef>& out, QSet<QString>& names, const QString& source)
{
    QString sql = cmd.sql.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    cmd.sql = sql.trimmed();
    if (cmd.sql.isEmpty())
        fail(source, cmd.line, QStringLiteral("command %1 has no SQL").arg(cmd.name));
    if (names.contains(cmd.name))
        fail(source, cmd.line, QStringLiteral("command %1 is defined twice").arg(cmd.name));
    names.insert(cmd.name);
    out.append(cmd);
}

}  // namespace

QList<CommandDef> ParseCommandCatalogue(const QString& text, const QString& source)
{
    static const QRegularExpression commandRe(QStringLiteral("^--\\s*@command\\s+(\\S+)\\s*$"));
    static const QRegularExpression paramRe(
        QStringLiteral("^--\\s*@param\\s+(\\S+)\\s+(int|text|atext|money|bool|timestamp)(?:\\((\\d+)\\))?\\s*$"));
    QList<CommandDef> out;
    QSet<QString> names;
    CommandDef current;
    bool open = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--"))) {
            if (const auto m = commandRe.match(trimmed); m.hasMatch()) {
                if (open)
                    finish(current, out, names, source);
                current = CommandDef{m.captured(1), QString(), {}, i + 1};
                open = true;
            } else if (trimmed.contains(QLatin1String("@param"))) {
                const auto p = paramRe.match(trimmed);
                if (!open || !p.hasMatch())
                    fail(source, i + 1, QStringLiteral("malformed parameter line"));
                const QString type = p.captured(2);
                const bool sized = type == QLatin1String("text") || type == QLatin1String("atext");
                if (sized != !p.captured(3).isEmpty())
                    fail(source, i + 1, QStringLiteral("text parameters take a size, others none"));
                if (!current.sql.trimmed().isEmpty())
                    fail(source, i + 1, QStringLiteral("parameters must come before the SQL"));
                current.params.append({p.captured(1), type, p.captured(3).toInt()});
            }
            continue;  // other comments
        }
        if (trimmed.isEmpty() && !open)
            continue;
        if (!open)
            fail(source, i + 1, QStringLiteral("SQL outside a command"));
        current.sql += line + QLatin1Char('\n');
    }
    if (open)
        finish(current, out, names, source);
    return out;
}

QList<CommandDef> LoadCommandCatalogue(const QString& deliverable)
{
    const QString path = QStringLiteral(":/commands/%1.sql").arg(deliverable);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        zx::Raise(zx::err::FileNotFound, QStringLiteral("The command catalogue %1 is missing.").arg(path),
                  QStringLiteral("cmnDbExecute - LoadCommandCatalogue"));
    return ParseCommandCatalogue(QString::fromUtf8(f.readAll()), deliverable + QStringLiteral(".sql"));
}

namespace {

const QString kOpenSource = QStringLiteral("cmnDbExecute - OpenDatabase");

}  // namespace

namespace {
void noteFailure(sqlite3* handle);
}  // namespace

void RaiseEngineError(const QSqlDatabase& db, const QSqlError& e, const QString& source)
{
    qint32 number = 0;
    if (sqlite3* h = zx::SqliteHandle(db)) {
        number = sqlite3_extended_errcode(h);
        noteFailure(h);
    }
    if (number == 0 || number == SQLITE_MISUSE)
        number = e.nativeErrorCode().toInt();
    if (number == 0)
        number = zx::err::InvalidProcedureCall;
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    zx::Raise(number, zx::EngineErrorText(number, text), source);
}

namespace {

void pragma(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        RaiseEngineError(db, q.lastError(), kOpenSource);
}

// Placeholders of a statement, as the engine counts them (positional and named).
int placeholderCount(const QSqlDatabase& db, const QString& sql, const QString& source)
{
    sqlite3* h = zx::SqliteHandle(db);
    if (!h)
        zx::Raise(3709, QStringLiteral("The connection is not open."), source);
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(h, u.constData(), int(u.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(h);
        const QString msg = zx::EngineErrorText(code, QString::fromUtf8(sqlite3_errmsg(h)));
        sqlite3_finalize(stmt);
        zx::Raise(code, msg, source);
    }
    const int n = stmt ? sqlite3_bind_parameter_count(stmt) : 0;
    sqlite3_finalize(stmt);
    return n;
}

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool isBlankText(const QVariant& v)
{
    return (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) && v.toString().trimmed().isEmpty();
}

[[noreturn]] void mismatch(const QVariant& v, const QString& type)
{
    zx::Raise(zx::err::TypeMismatch,
              QStringLiteral("Type mismatch: '%1' is not a value of type %2.").arg(v.toString(), type),
              QStringLiteral("cmnDbExecute - ToParamValue"));
}

bool isDateType(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

bool isCurrency(const QVariant& v)
{
    return v.userType() == qMetaTypeId<zx::Currency>();
}

qint64 toWhole(const QVariant& v, const QString& type)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return zx::DbValue::FromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return v.toLongLong();
    case QMetaType::ULongLong:
        return qint64(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            mismatch(v, type);
        return qint64(std::nearbyint(d));  // halves to even
    }
    default:
        break;
    }
    if (isCurrency(v))
        return zx::DivRoundHalfEven(v.value<zx::Currency>().raw(), zx::Currency::Scale);
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        return n;
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d) && std::fabs(d) <= 9.2e18)
        return qint64(std::nearbyint(d));
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return -1;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return 0;
    mismatch(v, type);
}

}  // namespace

namespace {

std::function<void()>& lockWaitObserver()
{
    static std::function<void()> observer;
    return observer;
}

thread_local int t_noLockWait = 0;
thread_local int t_lockWaitLimit = -1;  // ShortLockWait's, when one lives
// The connection with a read snapshot open on this thread, if any.
thread_local sqlite3* t_snapshot = nullptr;
thread_local QElapsedTimer t_waitClock;
thread_local bool t_waitTold = false;

// Each connection's wait for a writer, by handle.
QHash<sqlite3*, int>& waitLimits()
{
    static QHash<sqlite3*, int> limits;
    return limits;
}
QMutex& waitLimitsMutex()
{
    static QMutex m;
    return m;
}

// Whether the connection is writing: inside a transaction, or running a
// statement that changes data or begins a transaction.
bool isWriting(sqlite3* db)
{
    if (!sqlite3_get_autocommit(db) && t_snapshot != db)
        return true;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
        if (!sqlite3_stmt_busy(s))
            continue;
        if (!sqlite3_stmt_readonly(s))
            return true;
        const char* sql = sqlite3_sql(s);
        while (sql && (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n'))
            ++sql;
        if (sql && qstrnicmp(sql, "BEGIN", 5) == 0)
            return true;
    }
    return false;
}

int onBusy(void* handle, int count)
{
    if (t_noLockWait > 0)
        return 0;
    auto* db = static_cast<sqlite3*>(handle);
    if (count == 0) {
        t_waitClock.start();
        t_waitTold = false;
    }
    int limit = BusyTimeoutMs;
    {
        QMutexLocker lock(&waitLimitsMutex());
        limit = waitLimits().value(db, BusyTimeoutMs);
    }
    if (!isWriting(db))
        limit = qMin(limit, ReadBusyTimeoutMs);
    if (t_lockWaitLimit >= 0)
        limit = qMin(limit, t_lockWaitLimit);
    const qint64 waited = t_waitClock.elapsed();
    if (waited >= limit)
        return 0;
    if (!t_waitTold && waited >= 150) {
        t_waitTold = true;
        if (const auto& observer = lockWaitObserver())
            observer();
    }
    sqlite3_sleep(int(qMin<qint64>(count < 4 ? 5 : 25, limit - waited)));
    return 1;
}

}  // namespace

void SetLockWaitObserver(std::function<void()> observer)
{
    lockWaitObserver() = std::move(observer);
}

NoLockWait::NoLockWait()
{
    ++t_noLockWait;
}

NoLockWait::~NoLockWait()
{
    --t_noLockWait;
}

ShortLockWait::ShortLockWait(int ms) : m_before(t_lockWaitLimit)
{
    t_lockWaitLimit = m_before >= 0 ? qMin(m_before, ms) : ms;
}

ShortLockWait::~ShortLockWait()
{
    t_lockWaitLimit = m_before;
}

ReadSnapshot::ReadSnapshot(const QSqlDatabase& db)
{
    sqlite3* h = zx::SqliteHandle(db);
    if (!h || t_snapshot || !sqlite3_get_autocommit(h))
        return;
    // A message box or any other wait for the user must not keep the lock:
    // the other desks could not save meanwhile.
    static thread_local QAbstractEventDispatcher* hooked = nullptr;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher != hooked) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
            if (t_snapshot)
                EndReadSnapshot(t_snapshot);
        });
        QObject::connect(dispatcher, &QObject::destroyed, [] { hooked = nullptr; });
        hooked = dispatcher;
    }
    // Deferred: nothing is locked until the first read.
    if (sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;  // the reads run one by one, as without it
    t_snapshot = h;
    m_handle = h;
}

ReadSnapshot::~ReadSnapshot()
{
    if (m_handle)
        EndReadSnapshot(m_handle);
}

void EndReadSnapshot(sqlite3* handle)
{
    if (!handle || t_snapshot != handle)
        return;
    t_snapshot = nullptr;
    // Only reads ran in it (a write ends it first), so this only lets go of
    // the shared lock.
    if (!sqlite3_get_autocommit(handle) && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK &&
        !sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);  // no lock outlives the reads
}

bool ReadSnapshotOnThread()
{
    return t_snapshot != nullptr;
}

bool ReadSnapshotOpen(sqlite3* handle)
{
    return handle && t_snapshot == handle && !sqlite3_get_autocommit(handle);
}

bool IsLockWait(const zx::ZXError& e)
{
    // Error 5 is also the runtime's "invalid procedure call": the engine's own
    // text tells its busy result apart.
    return (e.number() & 0xff) == SQLITE_BUSY && e.description() == QLatin1String(sqlite3_errstr(SQLITE_BUSY));
}

namespace {

// What a connection opened here changed, table by table: the update hook
// reports each row the connection inserts, updates or deletes in a table with
// rowids, so a kept read of other tables stays good after a change made here.
// A change the hook does not report (a DELETE without WHERE, which the engine
// may make by truncating the table, or a table without rowids) leaves more
// changes counted than reported: every kept read is then read again. A
// statement that fails part-way had its rows reported and then undone, never
// counted: it could hide as many rows changed unreported, so after any failed
// statement every kept read is read again too.
struct ChangeLog {
    quint64 opening = 0;  // which opening of a connection this is
    qint64 reported = 0;  // rows the hook reported
    QHash<QByteArray, qint64> last;  // "main.customer": reported at its last change
    std::atomic<qint64> failures{0};  // statements that failed, and transactions rolled back
};

QByteArray tableKey(const char* database, const char* table)
{
    return (QByteArray(database ? database : "main") + '.' + QByteArray(table ? table : "")).toLower();
}

QHash<sqlite3*, std::shared_ptr<ChangeLog>>& changeLogs()
{
    static QHash<sqlite3*, std::shared_ptr<ChangeLog>> logs;
    return logs;
}

std::shared_ptr<ChangeLog> changeLogOf(sqlite3* handle)
{
    QMutexLocker lock(&waitLimitsMutex());
    return changeLogs().value(handle);
}

void onRowChanged(void* log, int, const char* database, const char* table, sqlite3_int64)
{
    auto* l = static_cast<ChangeLog*>(log);
    l->last.insert(tableKey(database, table), ++l->reported);
}

// A transaction rolled back, also the one the engine rolls back itself when a
// statement fails outside BEGIN ... COMMIT, whoever ran it.
void onRollback(void* log)
{
    ++static_cast<ChangeLog*>(log)->failures;
}

// A statement failed on the connection.
void noteFailure(sqlite3* handle)
{
    if (!handle)
        return;
    if (const std::shared_ptr<ChangeLog> log = changeLogOf(handle))
        ++log->failures;
}

// Notes each table a statement being prepared reads.
int onAuthorize(void* tables, int action, const char* table, const char*, const char* database, const char*)
{
    if (action == SQLITE_READ && table)
        static_cast<QSet<QByteArray>*>(tables)->insert(tableKey(database, table));
    return SQLITE_OK;
}

void startChangeLog(sqlite3* handle)
{
    static quint64 openings = 0;
    auto log = std::make_shared<ChangeLog>();
    {
        QMutexLocker lock(&waitLimitsMutex());
        log->opening = ++openings;
        changeLogs().insert(handle, log);
    }
    sqlite3_update_hook(handle, onRowChanged, log.get());
    sqlite3_rollback_hook(handle, onRollback, log.get());
}

// The tables (as "database.table") a statement reads, as the authorizer is
// told while it is prepared once more; empty when that cannot be told.
QSet<QByteArray> tablesRead(sqlite3* handle, const QString& sql)
{
    QSet<QByteArray> tables;
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_set_authorizer(handle, onAuthorize, &tables);
    const int rc = sqlite3_prepare_v2(handle, u.constData(), int(u.size()), &stmt, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    if (rc != SQLITE_OK)
        tables.clear();
    return tables;
}

}  // namespace

QSqlDatabase OpenDatabase(const QString& connectionName, const QString& path, bool readOnly, bool create,
                          int busyTimeoutMs)
{
    zx::KeepSqliteWritesOffLinks();
    QSqlDatabase db;
    if (QSqlDatabase::contains(connectionName)) {
        db = QSqlDatabase::database(connectionName, false);
        db.close();
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    }
    if (!db.isValid())
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("The SQLite driver of Qt (QSQLITE) is not installed."),
                  kOpenSource);
    if (!create && !QFileInfo(path).isFile())
        zx::Raise(zx::err::FileNotFound, QStringLiteral("File not found: %1").arg(path), kOpenSource);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs > 0 ? busyTimeoutMs : BusyTimeoutMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    db.setDatabaseName(path);
    if (!db.open())
        RaiseEngineError(db, db.lastError(), kOpenSource);
    if (sqlite3* h = zx::SqliteHandle(db)) {
        {
            QMutexLocker lock(&waitLimitsMutex());
            waitLimits().insert(h, busyTimeoutMs > 0 ? busyTimeoutMs : BusyTimeoutMs);
        }
        sqlite3_busy_handler(h, onBusy, h);
        startChangeLog(h);
    }
    try {
        if (!readOnly)
            pragma(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
        pragma(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        zx::RegisterJetFunctions(db);
    } catch (...) {
        db.close();
        zx::RaiseAgain(kOpenSource);
    }
    return db;
}

bool IsIdentifier(QStringView name)
{
    // Checked by hand: it runs for every column of every search.
    const auto letter = [](char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    bool ok = !name.isEmpty() && letter(name.front().unicode());
    for (qsizetype i = 1; ok && i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        ok = letter(c) || (c >= '0' && c <= '9');
    }
    return ok;
}

Catalogue::KeptOrder Catalogue::KeptOrder::Of(const QList<QStringView>& columns, const QString& order)
{
    KeptOrder kept;
    const QString items = order.simplified();
    for (QStringView item : QStringView(items).split(QLatin1Char(','))) {
        const QList<QStringView> words = item.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 3 || words.size() > 4 || !IsIdentifier(words[0])
            || words[1].compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) != 0
            || words[2].compare(zx::DeskCollation, Qt::CaseInsensitive) != 0)
            return {};
        bool descending = false;
        if (words.size() == 4) {
            descending = words[3].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            if (!descending && words[3].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
                return {};
        }
        int at = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(words[0], Qt::CaseInsensitive) == 0) {
                if (at >= 0)
                    return {};
                at = i;
            }
        if (at < 0)
            return {};
        kept.keys.append({at, descending});
    }
    kept.sql = items;
    return kept;
}

bool StorableText(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() == 0)
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

QString StorableCopy(const QString& text)
{
    if (StorableText(text))
        return text;
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.unicode() == 0 || c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

qsizetype ShownLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString UnstorableTextMessage()
{
    return QStringLiteral("The text holds a character that cannot be stored (a NUL character or half of a "
                          "character pair). Remove it and try again; nothing was changed.");
}

QVariant ToDbValue(const QVariant& value)
{
    if (isNullValue(value))
        return QVariant();
    if (isDateType(value))
        return zx::DbValue::DateToDb(value);
    if (value.typeId() == QMetaType::Bool)
        return zx::DbValue::FromBool(value.toBool());
    if (isCurrency(value))
        return value.value<zx::Currency>().toDouble();
    return value;
}

QVariant ToParamValue(const QVariant& value, const ParamDef& param)
{
    if (isNullValue(value))
        return QVariant();
    const QString& type = param.type;
    if (type == QLatin1String("text") || type == QLatin1String("atext")) {
        if (isDateType(value))
            return zx::DbValue::DateToDb(value);
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (isCurrency(value))
            return QString::number(value.value<zx::Currency>().toDouble(), 'g', 19);
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    }
    if (isBlankText(value))
        return QVariant();
    if (type == QLatin1String("int"))
        return QVariant(toWhole(value, type));
    if (type == QLatin1String("money")) {
        if (isCurrency(value))
            return value.value<zx::Currency>().toDouble();
        if (value.typeId() == QMetaType::Bool)
            return double(zx::DbValue::FromBool(value.toBool()));
        if (value.typeId() == QMetaType::QString) {
            // The database's own form is read as it stands; anything else is
            // text the user typed, read in the user's locale. The C locale must
            // not read it: it takes the "," of "7,25" for grouping.
            const QString text = value.toString();
            auto c = zx::Currency::parseDbText(text);
            if (!c)
                c = zx::Currency::parseTyped(text);
            if (!c)
                mismatch(value, type);
            return c->toDouble();
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            mismatch(value, type);
        return zx::Currency::fromDouble(d).toDouble();
    }
    if (type == QLatin1String("bool")) {
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            bool ok = false;
            const double d = text.toDouble(&ok);
            if (ok)
                return zx::DbValue::FromBool(d != 0.0);
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return -1;
            if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return 0;
            mismatch(value, type);
        }
        return zx::DbValue::FromBool(zx::DbValue::ToBool(value));
    }
    if (type == QLatin1String("timestamp")) {
        if (isDateType(value))
            return zx::DbValue::DateToDb(value);
        const QDateTime dt = zx::DbValue::ReadUserDate(value.toString());
        if (!dt.isValid())
            mismatch(value, type);
        return zx::DbValue::FromDateTime(dt);
    }
    return ToDbValue(value);
}

struct Catalogue::Prepared : std::enable_shared_from_this<Catalogue::Prepared> {
    std::unique_ptr<QSqlQuery> query;
    QVariantList bound;  // one value per placeholder, kept between calls
    bool inUse = false;  // a row-by-row read is stepping it
};

Catalogue::Catalogue(QString library, QString connectionName)
    : m_library(std::move(library)), m_connection(std::move(connectionName))
{
}


void Catalogue::setCommands(const QList<CommandDef>& commands)
{
    resetPrepared();
    m_commands.clear();
    for (const CommandDef& c : commands)
        m_commands.insert(c.name, c);
}

const CommandDef& Catalogue::command(const QString& name) const
{
    const auto it = m_commands.constFind(name);
    if (it == m_commands.constEnd())
        zx::Raise(3265, QStringLiteral("The command '%1' is not in the catalogue.").arg(name),
                  m_library + QStringLiteral(" - Command"));
    return *it;
}

void Catalogue::resetPrepared()
{
    m_namedOrders.clear();
    m_readTables.clear();
    m_prepared.clear();
    m_adHoc.clear();
    m_kept.clear();
}

QSqlDatabase Catalogue::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

Catalogue::Prepared& Catalogue::prepared(const QString& name, const QString& source)
{
    const CommandDef& cmd = command(name);
    QSqlDatabase db = database();
    if (!db.isOpen())
        zx::Raise(3709, QStringLiteral("The connection is not open."), source);
    if (auto it = m_prepared.find(name); it != m_prepared.end())
        return **it;
    auto p = std::make_shared<Prepared>();
    const int count = placeholderCount(db, cmd.sql, source);
    p->query = std::make_unique<QSqlQuery>(db);
    p->query->setForwardOnly(true);
    if (!p->query->prepare(cmd.sql))
        RaiseEngineError(db, p->query->lastError(), source);
    p->bound = QVariantList(count);
    m_prepared.insert(name, p);
    return *p;
}

namespace {

// Statements are prepared through QtSql, which owns them and finalizes them when
// the connection closes; they are bound, stepped and read through the sqlite3
// API on the same statement, which spares a conversion of every value on the way.
sqlite3_stmt* statementOf(const QSqlQuery& q, const QString& source)
{
    const QSqlResult* r = q.result();
    const QVariant h = r ? r->handle() : QVariant();
    sqlite3_stmt* stmt = nullptr;
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    if (!stmt)
        zx::Raise(3709, QStringLiteral("The connection is not open."), source);
    return stmt;
}

// The engine's number (extended result code) and message for a failed step; the
// statement is reset, which frees what it held.
[[noreturn]] void raiseStep(sqlite3_stmt* stmt, int rc, const QString& source)
{
    sqlite3* h = sqlite3_db_handle(stmt);
    int number = sqlite3_extended_errcode(h);
    const QString text = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_reset(stmt);
    noteFailure(h);
    if (number == 0 || number == SQLITE_OK)
        number = rc;
    zx::Raise(number, zx::EngineErrorText(number, text), source);
}

// Binds the values (the database values that ToParamValue and ToDbValue give).
sqlite3_stmt* bindAll(const QSqlQuery& q, const QVariantList& bound, const QString& source)
{
    sqlite3_stmt* stmt = statementOf(q, source);
    // A write is never made part of a read snapshot: it is kept at once.
    if (t_snapshot && !sqlite3_stmt_readonly(stmt))
        EndReadSnapshot(sqlite3_db_handle(stmt));
    sqlite3_reset(stmt);
    for (int i = 0; i < bound.size(); ++i) {
        const QVariant& v = bound[i];
        const int pos = i + 1;
        int rc;
        if (isNullValue(v)) {
            rc = sqlite3_bind_null(stmt, pos);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, pos, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, pos, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(stmt, pos, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = v.toString();
                if (!StorableText(text))
                    zx::Raise(zx::err::InvalidProcedureCall, UnstorableTextMessage(), source);
                const QByteArray t = text.toUtf8();
                rc = sqlite3_bind_text64(stmt, pos, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            raiseStep(stmt, rc, source);
    }
    return stmt;
}

QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, i);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}

// The names of a statement's columns, without quotes. A statement run again
// names the same columns: they are converted once and kept while the engine's
// names read the same.
QStringList columnNames(sqlite3_stmt* stmt, int n)
{
    struct Names {
        QList<QByteArray> engine;
        QStringList columns;
    };
    static thread_local QHash<sqlite3_stmt*, Names> known;
    if (known.size() >= 256 && !known.contains(stmt))
        known.clear();
    Names& names = known[stmt];
    bool same = names.engine.size() == n;
    for (int i = 0; same && i < n; ++i)
        same = qstrcmp(names.engine[i], sqlite3_column_name(stmt, i)) == 0;
    if (!same) {
        names.engine.clear();
        names.columns.clear();
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            names.engine << QByteArray(name);
            names.columns << QString::fromUtf8(name).remove(QLatin1Char('"'));
        }
    }
    return names.columns;
}

// Steps through every row of a bound statement.
zx::Recordset fetch(sqlite3_stmt* stmt, const QString& source)
{
    // The columns are read after the first step: a statement prepared before the
    // tables changed is prepared again there, with the columns as they are now.
    int rc = sqlite3_step(stmt);
    const int n = sqlite3_column_count(stmt);
    QStringList columns = columnNames(stmt, n);
    QVariantList values;
    qint64 rows = 0;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        for (int i = 0; i < n; ++i)
            values.append(columnValue(stmt, i));
        ++rows;
    }
    if (rc != SQLITE_DONE)
        raiseStep(stmt, rc, source);
    sqlite3_reset(stmt);  // frees the statement's read lock
    return zx::Recordset(std::move(columns), std::move(values), rows);
}

// Hands each row of a bound statement to onRow as it is stepped.
void eachRow(sqlite3_stmt* stmt, const std::function<void(const RowView&)>& onRow, const QString& source)
{
    // However the read ends, the statement lets go of its read lock.
    struct Reset {
        sqlite3_stmt* stmt;
        ~Reset() { sqlite3_reset(stmt); }
    } reset{stmt};
    const RowView row(stmt);
    const zx::DeskOrderPinned order;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        onRow(row);
    if (rc != SQLITE_DONE)
        raiseStep(stmt, rc, source);
}

// Runs a bound statement to its end; the rows it changed.
qint64 runAction(sqlite3_stmt* stmt, const QString& source)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        raiseStep(stmt, rc, source);
    sqlite3_reset(stmt);
    return sqlite3_changes64(sqlite3_db_handle(stmt));
}

}  // namespace

namespace {

void bindCommand(QVariantList& bound, const QList<ParamDef>& declared, const QVariantList& params,
                 const QString& name, const QString& source)
{
    if (params.size() > bound.size())
        zx::Raise(3265,
                  QStringLiteral("The command '%1' takes %2 parameter(s); %3 were given.")
                      .arg(name).arg(bound.size()).arg(params.size()),
                  source);
    for (int i = 0; i < params.size(); ++i)
        bound[i] = i < declared.size() ? ToParamValue(params[i], declared[i]) : ToDbValue(params[i]);
}

}  // namespace

zx::Recordset Catalogue::ExecuteRecordset(const QString& name, const QVariantList& params)
{
    const QString source = m_library + QStringLiteral(" - ExecuteRecordset");
    return zx::Guard(source, [&] {
        Prepared& p = prepared(name, source);
        bindCommand(p.bound, command(name).params, params, name, source);
        return fetch(bindAll(*p.query, p.bound, source), source);
    });
}

qint64 Catalogue::ExecuteAction(const QString& name, const QVariantList& params)
{
    const QString source = m_library + QStringLiteral(" - ExecuteAction");
    return zx::Guard(source, [&] {
        if (m_writeCheck)
            m_writeCheck(name, command(name).sql);
        Prepared& p = prepared(name, source);
        bindCommand(p.bound, command(name).params, params, name, source);
        return runAction(bindAll(*p.query, p.bound, source), source);
    });
}

void Catalogue::ExecuteEach(const QString& name, const QVariantList& params,
                            const std::function<void(const RowView&)>& onRow)
{
    const QString source = m_library + QStringLiteral(" - ExecuteEach");
    zx::Guard(source, [&] {
        Prepared& p = prepared(name, source);
        bindCommand(p.bound, command(name).params, params, name, source);
        eachRow(bindAll(*p.query, p.bound, source), onRow, source);
        return 0;
    });
}

namespace {

// What sqlite3_column_int64 reads of a text or blob, asked of the engine
// itself on a connection of the thread's own: its conversion has rules of its
// own (a leading number, the limits), and a kept read rarely needs it.
qint64 engineWhole(int type, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    struct Scratch {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        ~Scratch()
        {
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
    };
    thread_local Scratch scratch;
    if (!scratch.stmt
        && (sqlite3_open_v2(":memory:", &scratch.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(scratch.db, "SELECT ?1", -1, &scratch.stmt, nullptr) != SQLITE_OK)) {
        sqlite3_finalize(scratch.stmt);
        scratch.stmt = nullptr;
        sqlite3_close(scratch.db);
        scratch.db = nullptr;
        return 0;
    }
    if (type == SQLITE_TEXT)
        sqlite3_bind_text(scratch.stmt, 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_blob(scratch.stmt, 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    const qint64 value = sqlite3_step(scratch.stmt) == SQLITE_ROW ? sqlite3_column_int64(scratch.stmt, 0) : 0;
    sqlite3_reset(scratch.stmt);
    sqlite3_clear_bindings(scratch.stmt);
    return value;
}

}  // namespace

// The rows of a kept read, each value as the engine gave it. Memory is what
// such a read costs most (the rows are thousands, and each new page is a
// fault): a cell is 8 bytes, cells come in blocks, and texts, blobs and
// numbers (value and decimal text) lie end to end in chunks.
struct KeptRows {
    // A cell is 8 bytes: a number's value (a float's bits) lies in the
    // 8 bytes before its decimal text. Left unset until append() writes it:
    // a block of cells is not written twice.
    struct Cell {
        quint32 from;      // where its bytes lie
        quint32 sizeType;  // its bytes' length, then its type in the low 3 bits

        int type() const { return int(sizeType & 7); }
        qsizetype size() const { return qsizetype(sizeType >> 3); }
    };
    // The most a kept read holds; a larger one is read each time.
    static constexpr qsizetype MostBytes = qsizetype(1) << 29;
    static constexpr size_t BlockCells = 8192;

    // Bytes go into chunks that are never grown: a buffer grown as it fills
    // would copy what it holds each time. A text longer than a chunk has
    // chunks of its own, one block in the first slot, the others left empty
    // and never written: the next bytes go into a chunk after them.
    static constexpr int ChunkBits = 16;
    static constexpr qsizetype ChunkBytes = qsizetype(1) << ChunkBits;

    QList<QByteArray> names;  // the columns' names as the engine gives them
    int columns = 0;
    std::vector<std::unique_ptr<Cell[]>> blocks;  // growing moves no cell
    size_t cells = 0;
    std::vector<std::unique_ptr<char[]>> chunks;
    qsizetype used = 0;  // where the next bytes go
    qsizetype rows = 0;
    bool whole = true;  // false once a value did not fit
    quint64 serial = 0;  // see RowView::keptSerial

    const Cell& at(qsizetype row, int column) const
    {
        const size_t i = size_t(row * columns + column);
        return blocks[i / BlockCells][i % BlockCells];
    }
    QByteArrayView view(const Cell& cell) const
    {
        // A text that is there but empty is not a null.
        return cell.size() == 0 ? QByteArrayView("")
                                : QByteArrayView(chunks[cell.from >> ChunkBits].get() + (cell.from & (ChunkBytes - 1)),
                                                 cell.size());
    }
    // Keeps size bytes; returns where they lie.
    quint32 store(const char* data, qsizetype size)
    {
        qsizetype at = used;
        const qsizetype end = qsizetype(chunks.size()) << ChunkBits;
        if (at + size > end) {
            at = end;
            const qsizetype span = (size + ChunkBytes - 1) >> ChunkBits;
            chunks.push_back(std::make_unique_for_overwrite<char[]>(size_t(span << ChunkBits)));
            for (qsizetype i = 1; i < span; ++i)
                chunks.emplace_back();
            if (span > 1) {
                std::memcpy(chunks[size_t(at >> ChunkBits)].get(), data, size_t(size));
                used = at + (span << ChunkBits);
                return quint32(at);
            }
        }
        std::memcpy(chunks[size_t(at >> ChunkBits)].get() + (at & (ChunkBytes - 1)), data, size_t(size));
        used = at + size;
        return quint32(at);
    }
    // A number's 8 bytes: a whole number, or a float's bits.
    qint64 bits(const Cell& cell) const
    {
        qint64 value;
        std::memcpy(&value, chunks[cell.from >> ChunkBits].get() + (cell.from & (ChunkBytes - 1)) - sizeof value,
                    sizeof value);
        return value;
    }
    double real(const Cell& cell) const { return std::bit_cast<double>(bits(cell)); }
    // Keeps a number's 8 bytes and its text; returns where the text lies.
    quint32 storeNumber(qint64 value, const char* text, qsizetype size)
    {
        char both[sizeof value + 40];
        size = std::min<qsizetype>(size, qsizetype(sizeof both - sizeof value));
        std::memcpy(both, &value, sizeof value);
        if (size > 0)
            std::memcpy(both + sizeof value, text, size_t(size));
        return store(both, qsizetype(sizeof value) + size) + quint32(sizeof value);
    }
    // What sqlite3_column_int64 reads of a cell.
    qint64 wholeOf(const Cell& cell) const
    {
        switch (cell.type()) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
            return bits(cell);
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return engineWhole(cell.type(), view(cell));
        default:
            break;
        }
        // The engine's own conversion: toward zero, held within the range.
        const double r = real(cell);
        if (r <= double(std::numeric_limits<qint64>::min()))
            return std::numeric_limits<qint64>::min();
        if (r >= double(std::numeric_limits<qint64>::max()))
            return std::numeric_limits<qint64>::max();
        return qint64(r);
    }

    // Puts the rows in the given order (order[i] is the row to stand at i),
    // moving the cells where they lie: no second copy of them is made. Texts
    // stay where they were read until layOutBytes().
    void reorder(const std::vector<quint32>& order)
    {
        const auto cell = [this](size_t i) -> Cell& { return blocks[i / BlockCells][i % BlockCells]; };
        const auto move = [&](size_t to, size_t from) {
            for (int c = 0; c < columns; ++c)
                cell(to * size_t(columns) + size_t(c)) = cell(from * size_t(columns) + size_t(c));
        };
        std::vector<bool> placed(order.size(), false);
        std::vector<Cell> first(static_cast<size_t>(columns));
        for (size_t i = 0; i < order.size(); ++i) {
            if (placed[i] || order[i] == i)
                continue;
            // Each cycle of the order: its first row aside, the others moved up one.
            for (int c = 0; c < columns; ++c)
                first[size_t(c)] = cell(i * size_t(columns) + size_t(c));
            for (size_t j = i;;) {
                placed[j] = true;
                const size_t from = order[j];
                if (from == i) {
                    for (int c = 0; c < columns; ++c)
                        cell(j * size_t(columns) + size_t(c)) = first[size_t(c)];
                    break;
                }
                move(j, from);
                j = from;
            }
        }
    }

    // Moves the bytes into new chunks in the rows' order, so that a list
    // handed again and again is read front to back, not all over memory.
    void layOutBytes()
    {
        const std::vector<std::unique_ptr<char[]>> old = std::move(chunks);
        chunks.clear();
        used = 0;
        for (size_t i = 0; i < cells; ++i) {
            Cell& cell = blocks[i / BlockCells][i % BlockCells];
            if (cell.size() == 0)
                continue;
            const char* at = old[cell.from >> ChunkBits].get() + (cell.from & (ChunkBytes - 1));
            if (cell.type() == SQLITE_INTEGER || cell.type() == SQLITE_FLOAT)
                cell.from = store(at - sizeof(qint64), cell.size() + qsizetype(sizeof(qint64))) + quint32(sizeof(qint64));
            else
                cell.from = store(at, cell.size());
        }
    }

    void append(sqlite3_stmt* stmt)
    {
        if (rows == 0 && names.isEmpty()) {
            columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c)
                names.append(QByteArray(sqlite3_column_name(stmt, c)));
        }
        for (int c = 0; c < columns; ++c) {
            if (cells % BlockCells == 0)
                blocks.push_back(std::make_unique_for_overwrite<Cell[]>(BlockCells));
            Cell& cell = blocks.back()[cells % BlockCells];
            ++cells;
            const int type = sqlite3_column_type(stmt, c);
            const char* data = nullptr;
            qsizetype size = 0;
            switch (type) {
            case SQLITE_INTEGER: {
                const qint64 value = sqlite3_column_int64(stmt, c);
                char digits[24];
                size = std::to_chars(digits, digits + sizeof digits, value).ptr - digits;
                cell.from = storeNumber(value, digits, size);
                cell.sizeType = quint32(size << 3) | quint32(type);
                continue;
            }
            case SQLITE_FLOAT: {
                const qint64 value = std::bit_cast<qint64>(sqlite3_column_double(stmt, c));
                data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                size = sqlite3_column_bytes(stmt, c);
                cell.from = storeNumber(value, data, size);
                cell.sizeType = quint32(size << 3) | quint32(type);
                continue;
            }
            case SQLITE_TEXT:
                data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                size = sqlite3_column_bytes(stmt, c);
                break;
            case SQLITE_BLOB:
                data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                size = sqlite3_column_bytes(stmt, c);
                break;
            default:
                break;
            }
            if (size >= MostBytes || used + size + ChunkBytes >= MostBytes) {
                whole = false;
                size = 0;
            }
            cell.from = size > 0 ? store(data, size) : 0;
            cell.sizeType = quint32(size << 3) | quint32(type);
        }
        ++rows;
    }
};

qsizetype RowView::keptRows() const
{
    return m_kept ? m_kept->rows : 0;
}

quint64 RowView::keptSerial() const
{
    return m_kept ? m_kept->serial : 0;
}

int RowView::columnCount() const
{
    return m_kept ? m_kept->columns : sqlite3_column_count(m_stmt);
}

int RowView::columnIndex(const QString& name) const
{
    // Names in ASCII, as nearly all are, compare byte by byte.
    const bool asciiName = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        const char* column = m_kept ? m_kept->names[i].constData() : sqlite3_column_name(m_stmt, i);
        if (!column) {
            if (name.isEmpty())
                return i;
            continue;
        }
        bool equal;
        if (std::strchr(column, '"')) {
            // A name with quotes is compared without them.
            equal = QString::fromUtf8(column).remove(QLatin1Char('"')).compare(name, Qt::CaseInsensitive) == 0;
        } else {
            const size_t length = std::strlen(column);
            const bool asciiColumn =
                std::all_of(column, column + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            if (asciiName && asciiColumn) {
                auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                equal = qsizetype(length) == name.size();
                for (size_t k = 0; equal && k < length; ++k)
                    equal = lower(column[k]) == lower(char(name[qsizetype(k)].unicode()));
            } else {
                equal = QAnyStringView::compare(QUtf8StringView(column, qsizetype(length)), name, Qt::CaseInsensitive) == 0;
            }
        }
        if (equal)
            return i;
    }
    return -1;
}

bool RowView::isNull(int column) const
{
    if (m_kept)
        return column < 0 || m_kept->at(m_row, column).type() == SQLITE_NULL;
    return column < 0 || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool RowView::isInteger(int column) const
{
    if (m_kept)
        return column >= 0 && m_kept->at(m_row, column).type() == SQLITE_INTEGER;
    return column >= 0 && sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

bool RowView::isText(int column) const
{
    if (m_kept)
        return column >= 0 && m_kept->at(m_row, column).type() == SQLITE_TEXT;
    return column >= 0 && sqlite3_column_type(m_stmt, column) == SQLITE_TEXT;
}

qint64 RowView::toLongLong(int column) const
{
    if (m_kept)
        return column < 0 ? 0 : m_kept->wholeOf(m_kept->at(m_row, column));
    return column < 0 ? 0 : qint64(sqlite3_column_int64(m_stmt, column));
}

// Each call on the statement takes the connection's lock: the readers below look
// at a column as few times as they can.
QString RowView::toString(int column) const
{
    if (m_kept) {
        if (column < 0)
            return QString();
        const KeptRows::Cell& cell = m_kept->at(m_row, column);
        switch (cell.type()) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_FLOAT:
            return zx::NumberText(m_kept->real(cell));
        case SQLITE_INTEGER:
            return QString::fromLatin1(m_kept->view(cell));
        default:
            return QString::fromUtf8(m_kept->view(cell));
        }
    }
    const int type = column < 0 ? SQLITE_NULL : sqlite3_column_type(m_stmt, column);
    if (type == SQLITE_NULL)
        return QString();
    if (type == SQLITE_FLOAT)
        return zx::NumberText(sqlite3_column_double(m_stmt, column));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                             sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView RowView::utf8(int column) const
{
    if (m_kept) {
        if (column < 0)
            return {};
        const KeptRows::Cell& cell = m_kept->at(m_row, column);
        if (cell.type() == SQLITE_NULL)
            return {};
        return m_kept->view(cell);
    }
    // The engine gives no text for a null.
    const char* text = column < 0 ? nullptr : reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return {};
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView RowView::text(int column, QByteArray& scratch) const
{
    if (column < 0)
        return {};
    if (m_kept) {
        const KeptRows::Cell& cell = m_kept->at(m_row, column);
        switch (cell.type()) {
        case SQLITE_NULL:
            return {};
        case SQLITE_FLOAT:
            scratch = QByteArray::number(m_kept->real(cell), 'f', QLocale::FloatingPointShortest);
            return scratch;
        default:
            return m_kept->view(cell);
        }
    }
    // The column is looked up once and its value read in place. Qt opens its
    // connections without a mutex of their own and a statement is only ever
    // stepped on its connection's thread, so nothing else touches the value
    // while it is read.
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_FLOAT) {
        // The shortest text that reads back as the same number, in digits
        // alone as zx::NumberText gives it.
        scratch = QByteArray::number(sqlite3_value_double(value), 'f', QLocale::FloatingPointShortest);
        return scratch;
    }
    if (type == SQLITE_INTEGER) {
        // The engine's decimal text, written here: asking the engine for it
        // allocates a text beside the number on every row.
        constexpr qsizetype room = 24;
        if (scratch.size() < room)
            scratch.resize(room);
        char* at = scratch.data();
        const auto written = std::to_chars(at, at + room, qint64(sqlite3_value_int64(value)));
        return QByteArrayView(at, written.ptr - at);
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QByteArrayView(text, sqlite3_value_bytes(value));
}

QVariant RowView::value(int column) const
{
    if (m_kept && column >= 0) {
        const KeptRows::Cell& cell = m_kept->at(m_row, column);
        switch (cell.type()) {
        case SQLITE_INTEGER:
            return QVariant(m_kept->bits(cell));
        case SQLITE_FLOAT:
            return QVariant(m_kept->real(cell));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(m_kept->view(cell)));
        case SQLITE_BLOB:
            return QVariant(m_kept->view(cell).toByteArray());
        default:
            return QVariant();
        }
    }
    return column < 0 ? QVariant() : columnValue(m_stmt, column);
}

QVariant Catalogue::ExecuteScalar(const QString& name, const QVariantList& params)
{
    const QString source = m_library + QStringLiteral(" - ExecuteScalar");
    return zx::Guard(source, [&] {
        Prepared& p = prepared(name, source);
        bindCommand(p.bound, command(name).params, params, name, source);
        sqlite3_stmt* stmt = bindAll(*p.query, p.bound, source);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            raiseStep(stmt, rc, source);
        const QVariant v = rc == SQLITE_ROW && sqlite3_column_count(stmt) > 0 ? columnValue(stmt, 0) : QVariant();
        sqlite3_reset(stmt);
        return v;
    });
}

namespace {

QVariantList adHocValues(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                         const QList<ParamDef>& types, const QString& source)
{
    const int count = placeholderCount(db, sql, source);
    if (values.size() != count)
        zx::Raise(3265, QStringLiteral("The statement takes %1 value(s); %2 were given.").arg(count).arg(values.size()),
                  source);
    QVariantList out;
    out.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        out.append(i < types.size() ? ToParamValue(values[i], types[i]) : ToDbValue(values[i]));
    return out;
}

// An ad-hoc statement prepared on the connection, with its values checked and
// converted, ready for bindAll.
struct AdHoc {
    QSqlQuery query;
    QVariantList bound;
};

AdHoc prepareAdHoc(QSqlDatabase& db, const QString& sql, const QVariantList& values, const QList<ParamDef>& types,
                   const QString& source, bool forwardOnly)
{
    QVariantList bound = adHocValues(db, sql, values, types, source);
    AdHoc a{QSqlQuery(db), std::move(bound)};
    if (forwardOnly)
        a.query.setForwardOnly(true);
    if (!a.query.prepare(sql))
        RaiseEngineError(db, a.query.lastError(), source);
    return a;
}

}  // namespace

namespace {

// Resets a statement on the way out, an error included, so that no read stays
// open on the connection between calls.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

}  // namespace

Catalogue::Prepared& Catalogue::preparedSql(const QString& sql, const QVariantList& values,
                                            const QList<ParamDef>& types, const QString& source)
{
    // Reads built at run time repeat (a screen's grids): each text is prepared
    // once and kept, as the named commands are; the set stays small.
    auto it = m_adHoc.find(sql);
    if (it == m_adHoc.end()) {
        if (m_adHoc.size() >= 256)
            m_adHoc.clear();
        QSqlDatabase db = database();
        auto p = std::make_shared<Prepared>();
        const int count = placeholderCount(db, sql, source);
        p->query = std::make_unique<QSqlQuery>(db);
        p->query->setForwardOnly(true);
        if (!p->query->prepare(sql))
            RaiseEngineError(db, p->query->lastError(), source);
        p->bound = QVariantList(count);
        it = m_adHoc.insert(sql, p);
    }
    Prepared& p = **it;
    if (values.size() != p.bound.size())
        zx::Raise(3265,
                  QStringLiteral("The statement takes %1 value(s); %2 were given.").arg(p.bound.size()).arg(values.size()),
                  source);
    for (int i = 0; i < values.size(); ++i)
        p.bound[i] = i < types.size() ? ToParamValue(values[i], types[i]) : ToDbValue(values[i]);
    return p;
}

zx::Recordset Catalogue::ExecuteSqlRecordset(const QString& sql, const QVariantList& values,
                                             const QList<ParamDef>& types)
{
    const QString source = m_library + QStringLiteral(" - ExecuteSql");
    return zx::Guard(source, [&] {
        std::shared_ptr<Prepared> keep = preparedSql(sql, values, types, source).shared_from_this();
        if (keep->inUse) {
            // A row-by-row read of the same text is stepping it: a statement of its own.
            QSqlDatabase db = database();
            AdHoc a = prepareAdHoc(db, sql, values, types, source, true);
            return fetch(bindAll(a.query, a.bound, source), source);
        }
        sqlite3_stmt* stmt = bindAll(*keep->query, keep->bound, source);
        const ResetOnExit reset{stmt};
        return fetch(stmt, source);
    });
}

void Catalogue::ExecuteSqlEach(const QString& sql, const QVariantList& values,
                               const std::function<void(const RowView&)>& onRow, const QList<ParamDef>& types)
{
    const QString source = m_library + QStringLiteral(" - ExecuteSql");
    zx::Guard(source, [&] {
        // Kept alive for the read, should a nested read clear the set.
        std::shared_ptr<Prepared> keep = preparedSql(sql, values, types, source).shared_from_this();
        if (keep->inUse) {
            // The same read nested in itself: a statement of its own.
            QSqlDatabase db = database();
            AdHoc a = prepareAdHoc(db, sql, values, types, source, true);
            eachRow(bindAll(a.query, a.bound, source), onRow, source);
            return 0;
        }
        keep->inUse = true;
        struct Release {
            Prepared& p;
            ~Release() { p.inUse = false; }
        } release{*keep};
        sqlite3_stmt* stmt = bindAll(*keep->query, keep->bound, source);
        const ResetOnExit reset{stmt};
        eachRow(stmt, onRow, source);
        return 0;
    });
}


namespace {

// The class a value sorts in, as the engine sorts values of mixed types.
int sortClass(int type)
{
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

int sign(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A whole number against a float, exactly, as the engine compares them.
int compareIntFloat(qint64 i, double r)
{
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    const qint64 y = qint64(r);
    if (i != y)
        return sign(i, y);
    return sign(double(i), r);
}

int compareNumbers(const KeptRows& rows, const KeptRows::Cell& a, const KeptRows::Cell& b)
{
    const bool intA = a.type() == SQLITE_INTEGER;
    const bool intB = b.type() == SQLITE_INTEGER;
    if (intA && intB)
        return sign(rows.bits(a), rows.bits(b));
    if (intA)
        return compareIntFloat(rows.bits(a), rows.real(b));
    if (intB)
        return -compareIntFloat(rows.bits(b), rows.real(a));
    return sign(rows.real(a), rows.real(b));
}

// The distinct texts (or blobs) of a column: an open-addressed table of
// their numbers, found by their bytes. A read's thousands of rows are looked
// up without a node per value.
class DistinctBytes {
public:
    // Room for `expected` values before the table grows; up to `most` are
    // reserved (memory not yet touched costs nothing).
    explicit DistinctBytes(size_t expected, size_t most = 0)
    {
        m_slots.assign(slotsFor(expected), 0);
        m_values.reserve(std::max(expected, most));
    }
    // Room for `more` values than it holds.
    void reserve(size_t more)
    {
        m_values.reserve(m_count + more);
        if (slotsFor(m_count + more) > m_slots.size())
            rehash(slotsFor(m_count + more));
    }
    // The number of the value with these bytes; added as `next` when new.
    quint32 place(std::string_view bytes, quint32 next, bool& added)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const size_t hash = std::hash<std::string_view>{}(bytes);
        for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (slot == 0) {
                slot = Slot(m_values.size() + 1);
                m_values.push_back({bytes, hash, next});
                ++m_count;
                added = true;
                return next;
            }
            const Value& v = m_values[slot - 1];
            if (v.hash == hash && v.bytes == bytes) {
                added = false;
                return v.number;
            }
        }
    }

    size_t size() const { return m_count; }

private:
    using Slot = quint32;  // a value's place in m_values, plus one; 0 is free
    struct Value {
        std::string_view bytes;
        size_t hash;
        quint32 number;
    };
    std::vector<Slot> m_slots;
    std::vector<Value> m_values;
    size_t m_count = 0;
    static size_t slotsFor(size_t values)
    {
        size_t n = 64;
        while (n < values * 2)
            n *= 2;
        return n;
    }
    void grow() { rehash(m_slots.size() * 2); }
    void rehash(size_t count)
    {
        m_slots.assign(count, 0);
        for (size_t v = 0; v < m_values.size(); ++v) {
            size_t i = m_values[v].hash & (m_slots.size() - 1);
            while (m_slots[i] != 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = Slot(v + 1);
        }
    }
};

// Each row's rank of its value in one column: rows whose values sort alike
// rank alike. Only the distinct values are sorted; texts by the collator's own
// compare, as the engine's DESK collation compares them, each text decoded
// once. (A collation key per text would cost more to make, and its memory more
// to touch, than the compares it saves.) ranks is set to how many there are.
std::vector<quint32> deskRanks(const KeptRows& rows, int column, quint32& ranks)
{
    std::vector<quint32> of(size_t(rows.rows));
    std::vector<const KeptRows::Cell*> distinct;
    // A column of names holds a fraction as many distinct values as rows.
    distinct.reserve(size_t(rows.rows));
    DistinctBytes texts(size_t(rows.rows) / 4, size_t(rows.rows)), blobs(16);
    std::unordered_map<qint64, quint32> integers, floats;
    const auto placeNumber = [&](auto& map, qint64 value, const KeptRows::Cell& cell) {
        const auto [at, added] = map.try_emplace(value, quint32(distinct.size()));
        if (added)
            distinct.push_back(&cell);
        return at->second;
    };
    const auto placeBytes = [&](DistinctBytes& table, const KeptRows::Cell& cell) {
        const QByteArrayView bytes = rows.view(cell);
        bool added = false;
        const quint32 n =
            table.place(std::string_view(bytes.data(), size_t(bytes.size())), quint32(distinct.size()), added);
        if (added)
            distinct.push_back(&cell);
        return n;
    };
    qint64 null = -1;
    for (qsizetype r = 0; r < rows.rows; ++r) {
        const KeptRows::Cell& cell = rows.at(r, column);
        switch (cell.type()) {
        case SQLITE_NULL:
            if (null < 0) {
                null = qint64(distinct.size());
                distinct.push_back(&cell);
            }
            of[size_t(r)] = quint32(null);
            break;
        case SQLITE_INTEGER:
            of[size_t(r)] = placeNumber(integers, rows.bits(cell), cell);
            break;
        case SQLITE_FLOAT:
            of[size_t(r)] = placeNumber(floats, rows.bits(cell), cell);
            break;
        case SQLITE_TEXT:
            of[size_t(r)] = placeBytes(texts, cell);
            break;
        default:
            of[size_t(r)] = placeBytes(blobs, cell);
            break;
        }
    }
    const QCollator& collator = zx::DeskCollator();
    // Each class of values sorted on its own (nulls, numbers, texts, blobs,
    // as the engine orders the classes), then one after the other.
    std::vector<quint32> numbers, blobsFound, emptyTexts;
    // A text: where its UTF-16 lies in `decoded`, and its value's number.
    struct Text {
        quint32 from;
        quint32 size;
        quint32 value;
    };
    std::vector<Text> keyed;
    keyed.reserve(texts.size());
    qsizetype textBytes = 0;
    std::vector<quint32> sorted;
    sorted.reserve(distinct.size());
    for (quint32 i = 0; i < quint32(distinct.size()); ++i) {
        const KeptRows::Cell& cell = *distinct[i];
        switch (sortClass(cell.type())) {
        case 0:
            sorted.push_back(i);  // the one null
            break;
        case 1:
            numbers.push_back(i);
            break;
        case 2:
            // The collator puts the empty text before every other text.
            if (cell.size() == 0) {
                emptyTexts.push_back(i);
                break;
            }
            keyed.push_back({0, 0, i});
            textBytes += cell.size();
            break;
        default:
            blobsFound.push_back(i);
            break;
        }
    }
    // Never more UTF-16 units than UTF-8 bytes.
    std::unique_ptr<char16_t[]> decoded = std::make_unique_for_overwrite<char16_t[]>(size_t(textBytes));
    quint32 used = 0;
    for (Text& t : keyed) {
        t.from = used;
        t.size = quint32(zx::DeskUtf16(rows.view(*distinct[t.value]), reinterpret_cast<QChar*>(decoded.get() + used)));
        used += t.size;
    }
    const auto textOf = [&decoded](const Text& t) { return QStringView(decoded.get() + t.from, qsizetype(t.size)); };
    const auto compareTexts = [&](const Text& a, const Text& b) { return collator.compare(textOf(a), textOf(b)); };
    const auto bytesOf = [&](quint32 i) { return rows.view(*distinct[i]); };
    const auto compareBlobs = [&](quint32 a, quint32 b) {
        const QByteArrayView p = bytesOf(a);
        const QByteArrayView q = bytesOf(b);
        const int bytes = std::memcmp(p.data(), q.data(), size_t(std::min(p.size(), q.size())));
        return bytes != 0 ? bytes : sign(p.size(), q.size());
    };
    std::sort(numbers.begin(), numbers.end(),
              [&](quint32 a, quint32 b) { return compareNumbers(rows, *distinct[a], *distinct[b]) < 0; });
    std::sort(keyed.begin(), keyed.end(), [&](const Text& a, const Text& b) { return compareTexts(a, b) < 0; });
    std::sort(blobsFound.begin(), blobsFound.end(), [&](quint32 a, quint32 b) { return compareBlobs(a, b) < 0; });
    // Where each class's values start in sorted, and whether two neighbours
    // of one class sort alike.
    const size_t numbersFrom = sorted.size();
    sorted.insert(sorted.end(), numbers.begin(), numbers.end());
    const size_t emptyFrom = sorted.size();
    sorted.insert(sorted.end(), emptyTexts.begin(), emptyTexts.end());
    const size_t keyedFrom = sorted.size();
    for (const Text& t : keyed)
        sorted.push_back(t.value);
    const size_t blobsFrom = sorted.size();
    sorted.insert(sorted.end(), blobsFound.begin(), blobsFound.end());
    const auto alike = [&](size_t i) {  // sorted[i - 1] and sorted[i]
        if (i == numbersFrom || i == emptyFrom || i == keyedFrom || i == blobsFrom)
            return false;
        if (i < emptyFrom)
            return compareNumbers(rows, *distinct[sorted[i - 1]], *distinct[sorted[i]]) == 0;
        if (i < keyedFrom)
            return true;  // empty texts
        if (i < blobsFrom)
            return compareTexts(keyed[i - 1 - keyedFrom], keyed[i - keyedFrom]) == 0;
        return compareBlobs(sorted[i - 1], sorted[i]) == 0;
    };
    std::vector<quint32> rank(distinct.size());
    quint32 next = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && !alike(i))
            ++next;
        rank[sorted[i]] = next;
    }
    for (quint32& r : of)
        r = rank[r];
    ranks = distinct.empty() ? 0 : next + 1;
    return of;
}

// The order to hand the rows in: by the keys' ranks, rows alike in every key
// as they were read. Ranks are small whole numbers, so the rows are counted
// into place, one stable pass per key from the last key to the first.
std::vector<quint32> sortedRows(const KeptRows& rows, const QList<Catalogue::KeptOrder::Key>& keys)
{
    std::vector<quint32> order(size_t(rows.rows));
    std::iota(order.begin(), order.end(), 0u);
    std::vector<quint32> placed(order.size());
    for (auto k = keys.crbegin(); k != keys.crend(); ++k) {
        quint32 count = 0;
        std::vector<quint32> rank = deskRanks(rows, k->column, count);
        if (k->descending)
            for (quint32& r : rank)
                r = count - 1 - r;
        std::vector<quint32> at(size_t(count) + 1, 0);  // where each rank's rows start
        for (quint32 r : rank)
            ++at[r + 1];
        std::partial_sum(at.begin(), at.end(), at.begin());
        for (quint32 row : order)
            placed[at[rank[row]]++] = row;
        order.swap(placed);
    }
    return order;
}

}  // namespace

// A kept read and what the database was when it was read.
struct Catalogue::Kept {
    QString key;
    QVariantList bound;
    QLocale language;  // the desk's order the rows were sorted in
    sqlite3* handle = nullptr;
    qint64 dataVersion = 0;
    qint64 changes = 0;
    // The connection's change log as the rows were read, and the tables read.
    quint64 opening = 0;
    qint64 reported = 0;
    qint64 failures = 0;
    QSet<QByteArray> tables;
    KeptRows rows;  // in the order they are handed, when the catalogue sorted them
    // Sorted rows' texts still lie in the order they were read: they are laid
    // out in the rows' order when the rows are handed a second time (the
    // first hand is the wait of a screen's first opening).
    bool bytesInOrder = true;

    void each(const std::function<void(const RowView&)>& onRow) const
    {
        for (qsizetype r = 0; r < rows.rows; ++r)
            onRow(RowView(&rows, r));
    }
};

namespace {

// What the connection knows of commits by other connections and programs; -1
// when it cannot tell.
qint64 dataVersion(sqlite3* handle)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

}  // namespace

bool Catalogue::unchangedHere(Kept& kept, sqlite3* handle, qint64 changes)
{
    const std::shared_ptr<ChangeLog> log = changeLogOf(handle);
    if (!log || log->opening != kept.opening)
        return kept.opening == 0 && kept.changes == changes;
    // Nothing failed since the read, and every change counted was reported
    // and every one reported counted.
    if (log->failures != kept.failures || changes - kept.changes != log->reported - kept.reported)
        return false;
    if (kept.changes == changes)
        return true;
    // Changed on this connection: still good when none was to a table the
    // read reads.
    if (kept.tables.isEmpty())
        return false;
    for (const QByteArray& table : std::as_const(kept.tables))
        if (log->last.value(table, 0) > kept.reported)
            return false;
    kept.changes = changes;
    kept.reported = log->reported;
    return true;
}

void Catalogue::eachKept(const QString& key, const QString& sqlText, const QVariantList& bound,
                         const std::function<void(const RowView&)>& onRow,
                         const std::function<void(bool, const std::function<void(sqlite3_stmt*)>&)>& read,
                         const KeptOrder& order, const QString& source)
{
    const auto stepAll = [&source](sqlite3_stmt* stmt, const std::function<void(sqlite3_stmt*)>& each) {
        const ResetOnExit reset{stmt};
        const zx::DeskOrderPinned order;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            each(stmt);
        if (rc != SQLITE_DONE)
            raiseStep(stmt, rc, source);
    };
    sqlite3* handle = zx::SqliteHandle(database());
    // Changes not yet committed may still be rolled back: read them as they are.
    const qint64 version =
        handle && sqlite3_txn_state(handle, nullptr) != SQLITE_TXN_WRITE ? dataVersion(handle) : -1;
    // Read as it stands, row by row from the statement, sorted by the engine.
    const auto readThrough = [&] {
        read(true, [&](sqlite3_stmt* stmt) {
            const RowView row(stmt);
            stepAll(stmt, [&](sqlite3_stmt*) { onRow(row); });
        });
    };
    if (version < 0) {
        readThrough();
        return;
    }
    const qint64 changes = sqlite3_total_changes64(handle);
    const QLocale language;
    for (qsizetype i = 0; i < m_kept.size(); ++i) {
        const Kept& k = *m_kept[i];
        if (k.key != key || k.bound != bound || k.language != language || k.handle != handle)
            continue;
        std::shared_ptr<Kept> found = m_kept.takeAt(i);
        if (found->dataVersion == version && unchangedHere(*found, handle, changes)) {
            m_kept.prepend(found);
            if (!found->bytesInOrder) {
                found->rows.layOutBytes();
                found->bytesInOrder = true;
            }
            found->each(onRow);
            return;
        }
        break;  // out of date: read again
    }
    // Stamped before the read: a commit made meanwhile makes the next call read again.
    auto fresh = std::make_shared<Kept>();
    static std::atomic<quint64> serials{0};
    fresh->rows.serial = ++serials;
    fresh->key = key;
    fresh->bound = bound;
    fresh->language = language;
    fresh->handle = handle;
    fresh->dataVersion = version;
    fresh->changes = changes;
    if (const std::shared_ptr<ChangeLog> log = changeLogOf(handle)) {
        fresh->opening = log->opening;
        fresh->reported = log->reported;
        fresh->failures = log->failures;
        auto known = m_readTables.constFind(key);
        if (known == m_readTables.constEnd())
            known = m_readTables.insert(key, tablesRead(handle, sqlText));
        fresh->tables = *known;
    }
    read(order.keys.isEmpty(),
         [&](sqlite3_stmt* stmt) { stepAll(stmt, [&](sqlite3_stmt* s) { fresh->rows.append(s); }); });
    const bool keysInRows = fresh->rows.rows == 0
                            || std::all_of(order.keys.cbegin(), order.keys.cend(), [&](const KeptOrder::Key& k) {
                                   return k.column >= 0 && k.column < fresh->rows.columns;
                               });
    if (!fresh->rows.whole || !keysInRows) {
        readThrough();  // too large to keep, or keys it does not hold
        return;
    }
    if (!order.keys.isEmpty() && fresh->rows.rows > 1) {
        fresh->rows.reorder(sortedRows(fresh->rows, order.keys));
        fresh->bytesInOrder = false;
    }

    if (fresh->rows.rows >= KeptRowsAtLeast) {
        m_kept.prepend(fresh);
        while (m_kept.size() > KeptReads)
            m_kept.removeLast();
    }
    fresh->each(onRow);
}

Catalogue::~Catalogue() = default;

void Catalogue::stepSql(const QString& sql, const QVariantList& values, const QList<ParamDef>& types,
                        const QString& source, const std::function<void(sqlite3_stmt*)>& step)
{
    std::shared_ptr<Prepared> keep = preparedSql(sql, values, types, source).shared_from_this();
    if (keep->inUse) {
        // The same read nested in itself: a statement of its own.
        QSqlDatabase db = database();
        AdHoc a = prepareAdHoc(db, sql, values, types, source, true);
        step(bindAll(a.query, a.bound, source));
        return;
    }
    keep->inUse = true;
    struct Release {
        Prepared& p;
        ~Release() { p.inUse = false; }
    } release{*keep};
    step(bindAll(*keep->query, keep->bound, source));
}

const Catalogue::NamedOrder& Catalogue::namedOrder(const QString& name, const QString& source)
{
    if (const auto it = m_namedOrders.constFind(name); it != m_namedOrders.constEnd())
        return *it;
    NamedOrder named;
    const QString& sql = command(name).sql;
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    qsizetype at = -1;
    for (auto m = orderBy.globalMatch(sql); m.hasNext();)
        at = m.next().capturedStart();
    sqlite3* h = zx::SqliteHandle(database());
    if (at > 0 && h) {
        // The result's columns as the statement without its ORDER BY names them.
        const QString unsorted = sql.left(at).trimmed();
        const QByteArray u = unsorted.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(h, u.constData(), int(u.size()), &stmt, nullptr) == SQLITE_OK && stmt
            && sqlite3_bind_parameter_count(stmt) == int(prepared(name, source).bound.size())) {
            QStringList names;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                names << QString::fromUtf8(sqlite3_column_name(stmt, i));
            const QList<QStringView> columns(names.cbegin(), names.cend());
            named.order = KeptOrder::Of(columns, sql.mid(at).section(QRegularExpression(QStringLiteral("\\s+")), 2));
            if (!named.order.keys.isEmpty())
                named.unsorted = unsorted;
        }
        sqlite3_finalize(stmt);
    }
    return *m_namedOrders.insert(name, named);
}

void Catalogue::ExecuteEachKept(const QString& name, const QVariantList& params,
                                const std::function<void(const RowView&)>& onRow)
{
    const QString source = m_library + QStringLiteral(" - ExecuteEach");
    zx::Guard(source, [&] {
        Prepared& p = prepared(name, source);
        bindCommand(p.bound, command(name).params, params, name, source);
        const NamedOrder& named = namedOrder(name, source);
        eachKept(QLatin1Char('@') + name, command(name).sql, p.bound, onRow,
                 [&](bool engineOrder, const std::function<void(sqlite3_stmt*)>& step) {
                     if (engineOrder) {
                         step(bindAll(*p.query, p.bound, source));
                         return;
                     }
                     // The same values, bound to the statement without its ORDER BY.
                     stepSql(named.unsorted, p.bound, {}, source, step);
                 },
                 named.order, source);
        return 0;
    });
}

void Catalogue::ExecuteSqlEachKept(const QString& sql, const QVariantList& values,
                                   const std::function<void(const RowView&)>& onRow, const QList<ParamDef>& types,
                                   const KeptOrder& order)
{
    const QString source = m_library + QStringLiteral(" - ExecuteSql");
    zx::Guard(source, [&] {
        const QVariantList bound = preparedSql(sql, values, types, source).bound;
        const QString sorted = order.keys.isEmpty() ? sql : sql + QLatin1String(" ORDER BY ") + order.sql;
        eachKept(sorted, sorted, bound, onRow,
                 [&](bool engineOrder, const std::function<void(sqlite3_stmt*)>& step) {
                     stepSql(engineOrder ? sorted : sql, values, types, source, step);
                 },
                 order, source);
        return 0;
    });
}

qint64 Catalogue::ExecuteSqlAction(const QString& sql, const QVariantList& values, const QList<ParamDef>& types)
{
    const QString source = m_library + QStringLiteral(" - ExecuteSql");
    return zx::Guard(source, [&] {
        if (m_writeCheck)
            m_writeCheck(QString(), sql);
        QSqlDatabase db = database();
        AdHoc a = prepareAdHoc(db, sql, values, types, source, false);
        return runAction(bindAll(a.query, a.bound, source), source);
    });
}

}  // namespace cmnDbExecute

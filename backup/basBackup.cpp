#include "basBackup.h"

#include "DbPresence.h"
#include "DeskRule.h"
#include "SqliteFiles.h"
#include "UserDates.h"
#include "ZXError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace basBackup {

namespace {

const QString Source = QStringLiteral("Backup");

// How long a restore waits for another user to let go of the database.
constexpr int InUseWaitMs = 2000;
// Pages per step of the safety copy.
constexpr int SafetyCopyPagesPerStep = 256;

bool isBusy(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

[[noreturn]] void raiseSqlite(sqlite3* db, int rc, const QString& what)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    zx::Raise(rc,
              QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(zx::deskrule::ShownPath(what)),
                                           zx::EngineErrorText(rc, message)),
              Source);
}

[[noreturn]] void raiseInUse(const QString& live)
{
    zx::Raise(ErrInUse, QStringLiteral("Permission denied: %1 is in use").arg(QDir::toNativeSeparators(live)), Source);
}

// An sqlite3 connection closed when it goes out of scope.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    int open(const QString& path, int flags)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    }
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void reportStep(const QString& step)
{
    if (stepHook())
        stepHook()(step);
}

// Copies every page of from into to: in one step, or in steps of pagesPerStep
// with step reported after each; busy is waited for within the destination's
// busy timeout.
int copyPages(sqlite3* to, sqlite3* from, int pagesPerStep = -1, const QString& step = QString())
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return sqlite3_errcode(to);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_backup_step(backup, pagesPerStep)) == SQLITE_OK)
        reportStep(step);
    const int finish = sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? finish : rc;
}

// A new empty file beside target, named after it with a dot before and six
// random characters after, with the mode of a new file.
QString newTemporaryBeside(const QString& target)
{
    const QFileInfo fi(target);
    QByteArray path = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                          .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno))),
                  Source);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return QFile::decodeName(path);
}

// Keeps live (held by target) as the new file safetyCopy: written under a
// temporary name and renamed into place once complete and closed, so a copy
// under its final name is always whole.
void writeSafetyCopy(sqlite3* target, const QString& safetyCopy)
{
    const QString temporary = newTemporaryBeside(safetyCopy);
    try {
        Connection copy;
        int rc = copy.open(temporary, SQLITE_OPEN_READWRITE);
        if (rc != SQLITE_OK)
            raiseSqlite(copy.db, rc, safetyCopy);
        rc = copyPages(copy.db, target, SafetyCopyPagesPerStep, QStringLiteral("SafetyCopy:Step"));
        if (rc != SQLITE_OK)
            raiseSqlite(copy.db, rc, safetyCopy);
        rc = sqlite3_close(copy.db);
        copy.db = nullptr;
        if (rc != SQLITE_OK)
            raiseSqlite(nullptr, rc, safetyCopy);
        reportStep(QStringLiteral("SafetyCopy:Written"));
        // Never over anything at its name (an earlier copy, another account's
        // link), and never by a copy through it: a name taken meanwhile is said.
        if (const int e = zx::deskrule::RenameNoReplace(temporary, safetyCopy))
            zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                              .arg(QDir::toNativeSeparators(safetyCopy), QString::fromLocal8Bit(std::strerror(e))),
                      Source);
        reportStep(QStringLiteral("SafetyCopy:Placed"));
    } catch (...) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        throw;
    }
}

// The restore's own extracted file in the live database's journal mode: a
// database saved in WAL mode would otherwise carry that mode into live.
void useRollbackJournal(const QString& source)
{
    Connection c;
    int rc = c.open(source, SQLITE_OPEN_READWRITE);
    if (rc != SQLITE_OK)
        raiseSqlite(c.db, rc, source);
    if ((rc = c.exec("PRAGMA journal_mode = DELETE")) != SQLITE_OK)
        raiseSqlite(c.db, rc, source);
}

// The first of base, base_2, base_3 ... at none of whose names (with each
// suffix) anything is: a link that leads nowhere takes a name too. A name that
// cannot be looked at (a folder this account may write but not search) ends
// the search, said with the folder's path and why.
QString freeName(const QString& folder, const QString& base, const QStringList& suffixes)
{
    int error = 0;
    const QString name = zx::deskrule::FreeName(folder, base, suffixes, &error);
    if (name.isEmpty())
        zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), QString::fromLocal8Bit(std::strerror(error))),
                  Source);
    return name;
}

}  // namespace

QString Stamp(const QDateTime& moment)
{
    return QStringLiteral("Quorvel_") + moment.toString(QStringLiteral("yyMMdd_HHmm"));
}

QString FreeStamp(const QString& folder, const QDateTime& moment)
{
    return freeName(folder, Stamp(moment), {QStringLiteral(".zip"), QStringLiteral(".zip.001")});
}

QString ArchiveComment(const QDateTime& moment, const QLocale& locale)
{
    return zx::UserDates::LongDateAndTime(moment, locale);
}

bool IsBackupMemberName(const QString& name)
{
    // Anchored on the whole name: "$" alone would let a final line feed through.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("Quorvel_\\d{6}_\\d{4}(_[1-9]\\d{0,5})?\\.db")));
    return re.match(name).hasMatch();
}

QString FreeSafetyCopyPath(const QString& folder, const QDateTime& moment)
{
    const QString base = QStringLiteral("Quorvel_B4Restored_") + moment.toString(QStringLiteral("yyMMdd_HHmm"));
    return QDir(folder).filePath(freeName(folder, base, {QStringLiteral(".db")}) + QStringLiteral(".db"));
}

DatabaseCheck CheckRestoredDatabase(const QString& path, const QString& programVersion, QString& version)
{
    version.clear();
    Connection c;
    if (c.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        return DatabaseCheck::NotValid;
    sqlite3_stmt* st = nullptr;
    if (const int rc = sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &st, nullptr); rc != SQLITE_OK) {
        // Something beside it that is not a plain file (a pipe at its journal's
        // name) is in the way: said, naming it, rather than taken for a bad backup.
        if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY)
            raiseSqlite(c.db, rc, path);
        return DatabaseCheck::NotValid;
    }
    const bool intact = sqlite3_step(st) == SQLITE_ROW &&
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == QLatin1String("ok") &&
                        sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    if (!intact)
        return DatabaseCheck::NotValid;
    // A database from before the version column counts as the first version, as
    // the program itself counts it; without the options table it is no database
    // of ours.
    const bool hasVersion =
        sqlite3_prepare_v2(c.db, "SELECT sopDbVersion FROM SystemOptions", -1, &st, nullptr) == SQLITE_OK;
    if (!hasVersion && sqlite3_prepare_v2(c.db, "SELECT NULL FROM SystemOptions", -1, &st, nullptr) != SQLITE_OK)
        return DatabaseCheck::NotValid;
    const bool hasRow = sqlite3_step(st) == SQLITE_ROW;
    if (hasRow) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        version = text ? QString::fromUtf8(text) : QString();
    }
    sqlite3_finalize(st);
    if (!hasRow)
        return DatabaseCheck::NotValid;
    if (version.isEmpty())
        version = QStringLiteral("1.00");
    return version > programVersion ? DatabaseCheck::Newer : DatabaseCheck::Valid;
}

void RestoreOver(const QString& source, const QString& live, const QString& safetyCopy)
{
    if (!QFileInfo(live).isFile())
        zx::Raise(zx::err::FileNotFound, QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(live)), Source);
    // No other program may have the database open, idle or not: it would go on
    // showing the old data and save into the restored one.
    const zx::DbExclusiveUse alone(live);
    if (!alone.IsHeld())
        raiseInUse(live);
    useRollbackJournal(source);

    Connection target;
    int rc = target.open(live, SQLITE_OPEN_READWRITE);
    if (rc != SQLITE_OK)
        raiseSqlite(target.db, rc, live);
    sqlite3_busy_timeout(target.db, InUseWaitMs);
    // Taken now and held until the connection closes: nobody reads or writes the
    // database between the safety copy and the restore.
    if ((rc = target.exec("PRAGMA locking_mode = EXCLUSIVE")) != SQLITE_OK)
        raiseSqlite(target.db, rc, live);
    rc = target.exec("BEGIN EXCLUSIVE");
    if (isBusy(rc))
        raiseInUse(live);
    if (rc != SQLITE_OK)
        raiseSqlite(target.db, rc, live);
    if ((rc = target.exec("COMMIT")) != SQLITE_OK)
        raiseSqlite(target.db, rc, live);

    writeSafetyCopy(target.db, safetyCopy);

    Connection from;
    rc = from.open(source, SQLITE_OPEN_READONLY);
    if (rc != SQLITE_OK)
        raiseSqlite(from.db, rc, source);
    // One write transaction on the live file: all pages or, on failure, none.
    rc = copyPages(target.db, from.db);
    if (isBusy(rc))
        raiseInUse(live);
    if (rc != SQLITE_OK)
        raiseSqlite(target.db, rc, live);
    reportStep(QStringLiteral("Restore:Written"));
    rc = sqlite3_close(target.db);
    target.db = nullptr;
    if (rc != SQLITE_OK)
        raiseSqlite(nullptr, rc, live);
}

qint64 DatabaseMemberLimit(const QByteArray& first100)
{
    const zx::SqliteHeader h = zx::ReadSqliteHeader(first100);
    return h.valid ? h.size : -1;
}

void SetStepHook(std::function<void(const QString&)> hook)
{
    stepHook() = std::move(hook);
}

void ReportStep(const QString& step)
{
    reportStep(step);
}

}  // namespace basBackup

// Compaction, edition change and password of the application database file.
#include "Database.h"

#include "Common.h"
#include "DbPresence.h"
#include "DatabaseInternal.h"
#include "DeskRule.h"
#include "SqliteFiles.h"
#include "JetSqlFunctions.h"
#include "SchemaTools.h"
#include "ZXDatabaseHooks.h"
#include "ZXDatabaseStrings.h"
#include "ZXError.h"
#include "basQuorvel.h"
#include "frmProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <sched.h>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace zxdatabase::internal {

void RaiseString(qint32 id, const QStringList& values, const QString& source)
{
    zx::Raise(id,
              Common().ParseMessageParameters(GetResourceString(id), values.value(0), values.value(1), values.value(2)),
              source);
}

void RequireNoPassword(const QString& password, const QString& source)
{
    if (!password.isEmpty())
        RaiseString(10207, {}, source);
}

size_t UsableCores()
{
    // The cores this process may run on (taskset, a container's cpuset), not the
    // machine's: threads beyond them only take turns.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return size_t(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// One integrity_check is CPU-bound and runs on one core. Split, it runs on
// several: the whole file's structure, pages and constraints (quick_check), and
// each table with its indexes (integrity_check of that table), each part on a
// read connection of its own. Together the parts check what the one pragma does.
QString CheckDatabaseFile(const QString& path)
{
    const QByteArray file = path.toUtf8();
    const auto open = [&](sqlite3** db) {
        const int rc = sqlite3_open_v2(file.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            zx::Raise(rc, zx::EngineErrorText(rc, QString::fromUtf8(*db ? sqlite3_errmsg(*db) : sqlite3_errstr(rc))),
                      QStringLiteral("ZXDatabase - CompactDatabase"));
        // Index lookups read through a memory map cost no copy of a page.
        sqlite3_exec(*db, QStringLiteral("PRAGMA mmap_size = %1").arg(QFileInfo(path).size()).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
    };

    std::vector<std::string> parts{"PRAGMA quick_check"};
    {
        sqlite3* db = nullptr;
        open(&db);
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &s, nullptr);
        if (rc == SQLITE_OK)
            rc = SQLITE_ROW;
        while (rc == SQLITE_ROW && (rc = sqlite3_step(s)) == SQLITE_ROW)
            parts.push_back("PRAGMA integrity_check("
                            + zxschema::Ident(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))))
                                  .toStdString()
                            + ")");
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(s);
        sqlite3_close(db);
        if (rc != SQLITE_DONE)
            return error;
    }

    std::atomic<size_t> next{0};
    std::mutex lock;
    QString problem;
    const auto worker = [&] {
        sqlite3* db = nullptr;
        try {
            open(&db);
        } catch (const zx::ZXError& e) {
            sqlite3_close(db);
            const std::lock_guard<std::mutex> hold(lock);
            if (problem.isEmpty())
                problem = e.description();
            return;
        }
        for (size_t i = next++; i < parts.size(); i = next++) {
            sqlite3_stmt* s = nullptr;
            QString result;
            if (sqlite3_prepare_v2(db, parts[i].c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            else
                result = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(s);
            if (result != QLatin1String("ok")) {
                const std::lock_guard<std::mutex> hold(lock);
                if (problem.isEmpty())
                    problem = result;
            }
        }
        sqlite3_close(db);
    };
    const size_t count = std::min(parts.size(), UsableCores());
    std::vector<std::thread> threads;
    for (size_t t = 1; t < count; ++t)
        threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads)
        t.join();
    return problem.isEmpty() ? QStringLiteral("ok") : problem;
}

}  // namespace zxdatabase::internal

namespace {

using namespace zxschema;
using zxdatabase::internal::RaiseString;
using zxdatabase::internal::RequireNoPassword;

const QString kCompact = QStringLiteral("ZXDatabase - CompactDatabase");
const QString kEdition = QStringLiteral("ZXDatabase - ChangeDatabaseEdition");
const QString kPassword = QStringLiteral("ZXDatabase - ChangeDbPassword");

// A compaction is a convenience: when another connection holds the database it
// is skipped after this short wait rather than holding up the start.
constexpr int kCompactBusyMs = 1000;
// Pages written into the database file per step of the copy back.
constexpr int kCopyPagesPerStep = 64;

// The database is in use elsewhere: another program has it open.
constexpr qint32 ErrInUseElsewhere = 3356;

bool isBusy(qint32 number)
{
    const int primary = number & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Closes the progress window on every way out.
struct ProgressWindow {
    frmProgress frm;
    ~ProgressWindow() { frm.Unload(); }
};

enum class CopyBack { Done, InUse };

// The file change counter of a database file (bytes 24 to 27 of its header),
// which every commit of a rollback-journal database moves on. Read while a lock
// keeps writers from committing, so it names one committed state of the file.
quint32 ChangeCounter(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        zx::Raise(75, QStringLiteral("Path/File access error: %1").arg(path), kCompact);
    const QByteArray header = f.read(28);
    if (header.size() < 28)
        zx::Raise(SQLITE_NOTADB, QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)), kCompact);
    const auto b = [&](int i) { return quint32(quint8(header.at(i))); };
    return b(24) << 24 | b(25) << 16 | b(26) << 8 | b(27);
}

// Writes the compacted copy into the database file through SQLite's backup, which
// replaces the file's pages inside one write transaction of the database: other
// connections keep a valid file, and a failure rolls the file back as it was.
// The backup's first step locks the database file before any page is written;
// a file whose change counter has moved since the copy was taken holds a commit
// the copy lacks, so it is left alone (InUse) rather than overwritten.
// beforeCommit runs before the last step, the one that commits: the copy's check
// runs meanwhile, and a copy that fails it never reaches the file.
CopyBack copyInto(QSqlDatabase& live, const QString& compactPath, quint32 copiedAt,
                  const std::function<void()>& beforeCommit)
{
    Connection copy(compactPath, true);
    sqlite3* dst = zx::SqliteHandle(live);
    sqlite3* src = zx::SqliteHandle(copy.db());
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup)
        zx::Raise(sqlite3_extended_errcode(dst), zx::EngineErrorText(sqlite3_extended_errcode(dst), QString::fromUtf8(sqlite3_errmsg(dst))), kCompact);
    int rc = SQLITE_OK;
    try {
        rc = sqlite3_backup_step(backup, 0);  // takes the lock, writes nothing
        if (rc == SQLITE_OK) {
            zxdatabase::ReportStep(QStringLiteral("Compact:Locked"));
            if (ChangeCounter(live.databaseName()) != copiedAt) {
                sqlite3_backup_finish(backup);
                return CopyBack::InUse;
            }
        }
        bool cleared = false;
        while (rc == SQLITE_OK) {
            if (!cleared && sqlite3_backup_remaining(backup) <= kCopyPagesPerStep) {
                beforeCommit();
                cleared = true;
            }
            rc = sqlite3_backup_step(backup, kCopyPagesPerStep);
            if (rc == SQLITE_OK)
                zxdatabase::ReportStep(QStringLiteral("Compact:CopyStep"));
        }
    } catch (...) {
        sqlite3_backup_finish(backup);  // rolls the database file back
        throw;
    }
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return CopyBack::Done;
    if (isBusy(rc))
        return CopyBack::InUse;
    zx::Raise(rc, zx::EngineErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc))), kCompact);
}

}  // namespace

bool Database::CompactDatabase(const QString& sDatabasePath, const QString& sDatabaseFile, const QString& sCompactFile,
                               const QString& sPassword, bool bDeleteCompactedFile)
{
    return zx::Guard(kCompact, [&] {
        RequireNoPassword(sPassword, kCompact);
        ProgressWindow window;
        frmProgress& frm = window.frm;
        frm.setWindowTitle(zxdatabase::GetResourceString(10));
        frm.lblMsg->setText(zxdatabase::GetResourceString(9));
        frm.pbrProgress->setMaximum(2);
        frm.pbrProgress->setValue(1);
        frm.cmdOK->hide();
        frm.ShowProgress();

        const QString databaseFile = sDatabasePath + sDatabaseFile;
        const QString compactFile = sDatabasePath + sCompactFile;
        // Written under a name of its own and given its name once it is whole: a
        // compaction stopped part-way never leaves a copy that looks complete.
        const QString partialFile = compactFile + QStringLiteral(".partial");
        // Anything at the name (a link another account put there included) is
        // in the way: nothing is written through it.
        if (zx::deskrule::IsTaken(compactFile))
            zx::Raise(SQLITE_ERROR, QStringLiteral("The file %1 exists already.").arg(compactFile), kCompact);
        const auto removeCopy = [&] {
            QFile::remove(partialFile);
            QFile::remove(partialFile + QStringLiteral("-journal"));
        };
        removeCopy();
        // From here the copy's file is this run's own: a failure removes it.
        try {
            std::unique_ptr<Connection> live;
            std::unique_ptr<zx::DbExclusiveUse> alone;
            quint32 copiedAt = 0;
            try {
                // Another program that has the file open, even idle, keeps it.
                alone = std::make_unique<zx::DbExclusiveUse>(databaseFile);
                if (!alone->IsHeld())
                    zx::Raise(ErrInUseElsewhere, QStringLiteral("The database is in use elsewhere."), kCompact);
                live = std::make_unique<Connection>(databaseFile, false, kCompactBusyMs);
                // A read lock held from before the counter is read to the end of
                // the copy: nothing commits in between, so the copy is exactly
                // the state that counter names.
                Connection reader(databaseFile, true, kCompactBusyMs);
                Exec(reader.db(), QStringLiteral("BEGIN"));
                Scalar(reader.db(), QStringLiteral("SELECT count(*) FROM sqlite_master"));
                copiedAt = ChangeCounter(databaseFile);
                zxdatabase::ReportStep(QStringLiteral("Compact:Start"));
                // Made empty first, with the mode the umask gives a new file: the
                // engine makes its target 0644 whatever the umask, which the
                // other accounts of the desks' group could not write.
                if (const int e = zx::deskrule::MakeNewFile(partialFile))
                    zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                                      .arg(partialFile, QString::fromLocal8Bit(std::strerror(e))),
                              kCompact);
                Exec(live->db(), QStringLiteral("VACUUM INTO ?"), {partialFile});
                Exec(reader.db(), QStringLiteral("COMMIT"));
            } catch (const zx::ZXError& e) {
                if (!isBusy(e.number()) && e.number() != ErrInUseElsewhere)
                    throw;
                removeCopy();
                return true;  // in use elsewhere: nothing to do this time
            }
            zxdatabase::ReportStep(QStringLiteral("Compact:Copied"));
            if (!zx::deskrule::IsPlainFileAt(partialFile)) {
                removeCopy();
                return true;
            }
            // The check of the copy (CPU) runs while the copy is written back
            // (the file): the write's last step, which commits it, waits for it.
            std::future<QString> check = std::async(std::launch::async, [&partialFile] {
                return zxdatabase::internal::CheckDatabaseFile(partialFile);
            });
            const auto checked = [&] {
                const QString result = check.get();
                if (result != QLatin1String("ok"))
                    RaiseString(10208, {result}, kCompact);
                zxdatabase::ReportStep(QStringLiteral("Compact:Checked"));
            };
            if (copyInto(live->db(), partialFile, copiedAt, checked) == CopyBack::InUse) {
                if (check.valid())
                    check.wait();  // it reads the copy, which goes now
                removeCopy();
                return true;
            }
            live.reset();
            if (bDeleteCompactedFile)
                removeCopy();
            else if (const int e = zx::deskrule::RenameNoReplace(partialFile, compactFile))
                zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                                  .arg(compactFile, QString::fromLocal8Bit(std::strerror(e))),
                          kCompact);
            return true;
        } catch (...) {
            // The database file is as it was; a copy that was not put in place goes.
            removeCopy();
            throw;
        }
    });
}

QString Database::ChangeDatabaseEdition(const QString& sDatabasePath, const QString& sPassword, qint32 iCountryId)
{
    return zx::Guard(kEdition, [&] {
        RequireNoPassword(sPassword, kEdition);
        Connection target(sDatabasePath);
        QSqlDatabase& db = target.db();
        Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            const QString code = basQuorvel::UpdateEditionQueries(db, iCountryId);
            if (code.isEmpty()) {
                RollbackQuietly(db);
                return QString();
            }
            zxdatabase::ReportStep(QStringLiteral("Edition:BeforeCommit"));
            Exec(db, QStringLiteral("COMMIT"));
            return code;
        } catch (...) {
            RollbackQuietly(db);
            throw;
        }
    });
}

bool Database::ChangeDbPassword(const QString& sDbPath, const QString& sOldPassword, const QString& sNewPassword)
{
    return zx::Guard(kPassword, [&] {
        RequireNoPassword(sOldPassword, kPassword);
        RequireNoPassword(sNewPassword, kPassword);
        Connection c(sDbPath);
        Scalar(c.db(), QStringLiteral("SELECT count(*) FROM sqlite_master"));  // a database, and readable
        return true;
    });
}

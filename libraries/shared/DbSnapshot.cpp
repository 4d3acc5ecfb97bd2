#include "DbSnapshot.h"

#include "JetSqlFunctions.h"
#include "ZXError.h"
#include "DeskRule.h"
#include "cmnDbExecute.h"
#include "SqliteFiles.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace cmnDbExecute {

namespace {

// Restarts a copy allows before it gives up for this time: a shop's saves come
// seconds apart, far less often than a copy takes.
constexpr int MaxSnapshotRestarts = 20;

[[noreturn]] void raiseSqlite(sqlite3* db, int rc, const QString& what, const QString& source)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    zx::Raise(rc, QStringLiteral("%1: %2").arg(what, zx::EngineErrorText(rc, message)), source);
}

}  // namespace

void SnapshotDatabase(const QString& source, const QString& target, const QString& errorSource, SnapshotTimes* times,
                      const std::function<void()>& made)
{
    if (!zx::deskrule::IsTaken(source))
        zx::Raise(zx::err::FileNotFound, QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(source)),
                  errorSource);

    static QAtomicInt serial;
    const QString connection = QStringLiteral("Quorvel.Snapshot.%1").arg(serial.fetchAndAddRelaxed(1));
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);

    sqlite3* dest = nullptr;
    auto cleanup = [&] {
        if (dest)
            sqlite3_close_v2(dest);
        dest = nullptr;
        QSqlDatabase::removeDatabase(connection);
    };
    try {
        {
            // A connection of our own, read-only: it sees committed data only.
            QSqlDatabase db = OpenDatabase(connection, source, true);
            sqlite3* src = zx::SqliteHandle(db);
            if (!src)
                zx::Raise(zx::err::FileNotFound, QStringLiteral("Cannot open %1").arg(source), errorSource);

            // Made empty first, with the mode the umask gives a new file (the
            // engine would make it 0644 whatever the umask), so the desks' group
            // can clear it; the engine takes an empty file for a new database.
            if (const int e = zx::deskrule::MakeNewFile(part))
                zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                                  .arg(QDir::toNativeSeparators(zx::deskrule::ShownPath(part)), QString::fromLocal8Bit(std::strerror(e))),
                          errorSource);
            if (made)
                made();
            int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &dest,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc != SQLITE_OK)
                raiseSqlite(dest, rc, QDir::toNativeSeparators(zx::deskrule::ShownPath(part)), errorSource);

            sqlite3_backup* backup = sqlite3_backup_init(dest, "main", src, "main");
            if (!backup)
                raiseSqlite(dest, sqlite3_errcode(dest), QDir::toNativeSeparators(zx::deskrule::ShownPath(part)), errorSource);
            // Step by step: each step holds the read lock only while it copies its
            // pages. A writer holding the file is waited for, within the busy
            // timeout; a commit by another connection restarts the copy, which
            // then stays one consistent state.
            QElapsedTimer total;
            total.start();
            int waited = 0;
            int restarts = 0;
            int lastRemaining = -1;
            do {
                QElapsedTimer step;
                step.start();
                rc = sqlite3_backup_step(backup, SnapshotPagesPerStep);
                const double held = double(step.nsecsElapsed()) / 1e6;
                if (times) {
                    times->longestHoldMs = std::max(times->longestHoldMs, held);
                    ++times->steps;
                }
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    QThread::msleep(20);
                    waited += 20;
                    continue;
                }
                waited = 0;
                const int remaining = sqlite3_backup_remaining(backup);
                if (rc == SQLITE_OK && lastRemaining >= 0 && remaining > lastRemaining)
                    ++restarts;
                lastRemaining = remaining;
            } while ((rc == SQLITE_OK && restarts <= MaxSnapshotRestarts) ||
                     ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < BusyTimeoutMs));
            if (rc == SQLITE_OK)
                rc = SQLITE_BUSY;  // others' commits kept starting it again
            if (times) {
                times->totalMs = double(total.nsecsElapsed()) / 1e6;
                times->restarts = restarts;
            }
            const int finish = sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                raiseSqlite(nullptr, rc, QDir::toNativeSeparators(source), errorSource);
            if (finish != SQLITE_OK)
                raiseSqlite(dest, finish, QDir::toNativeSeparators(zx::deskrule::ShownPath(part)), errorSource);
            rc = sqlite3_close(dest);
            dest = nullptr;
            if (rc != SQLITE_OK)
                raiseSqlite(nullptr, rc, QDir::toNativeSeparators(zx::deskrule::ShownPath(part)), errorSource);
            db.close();
        }
        cleanup();
        // In a working folder of the shared folder, whose group may put entries
        // in it: the name given only where nothing is, never by a copy.
        QFile::remove(target);
        if (const int e = zx::deskrule::RenameNoReplace(part, target))
            zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                              .arg(QDir::toNativeSeparators(zx::deskrule::ShownPath(target)), QString::fromLocal8Bit(std::strerror(e))),
                      errorSource);
    } catch (...) {
        cleanup();
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
}

}  // namespace cmnDbExecute

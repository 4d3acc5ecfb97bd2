#pragma once
// The automatic backup that the main window's minute timer drives: on the first
// tick and then on every 60th it commits what the data layer left pending and,
// when a backup is due, writes a dated archive of the database into the
// AutoBackup folder of the database folder and prunes our old archives there.
//
// The database is copied as a consistent snapshot through SQLite's backup API on
// a connection of its own (never by copying the file, which another workstation
// may be writing), zipped as "Quorvel_yymmdd_hhmm.zip" holding
// "Quorvel_yymmdd_hhmm.db" with the moment as comment, and the archive is read
// back and checked before the backup is recorded in the database.
//
// Several workstations share the database: a due backup is claimed by a lock on
// the AutoBackup folder (and on a file in it, as the builds before claimed it),
// held while the archive is written and recorded, so only one of them writes it; whoever holds the claim reads the
// last backup stored before writing, so a backup another desk wrote is not
// written again. The operating system lets the lock go when its program ends,
// however it ends: a backup a killed desk left unwritten is taken at the next
// check of any desk, and the database only ever records a backup that was
// written. The copy is taken in a working folder of the run's own, and working
// folders that killed runs left are cleared first.
//
// The copy, the zip and the check run on a worker thread, so the window stays
// live; the worker opens its own connections and touches no other. The hooks are
// called on the thread of Tick only, the record of the backup once the worker
// is done and no operation holds a transaction. The worker is a thread of the
// backup's own, joined once it is done: a thread still ending as the program
// ends would race the libraries' own clean-up at exit for the state they keep
// per thread (libzip's random names take libcrypto's per-thread generator).
#include "DbPresence.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

template <typename T>
class QFutureWatcher;
template <typename T>
class QPromise;

namespace zx {
class ZXError;
}

class AutoBackup {
public:
    struct Settings {
        QString databaseFolder;  // the folder of Quorvel.db
        int backupNbr = 1;       // interval: number of units
        int backupPeriod = 2;    // 1 hours, 2 days, 3 weeks
        QDateTime nextDue;       // a backup is due once now is later than this less one tick
        QDateTime keepFrom;      // our archives last written before this are deleted
    };

    struct Hooks {
        std::function<Settings()> settings;
        std::function<void(const QDateTime&)> setNextDue;
        std::function<void()> commitTransOnRequest;
        // Records the backup taken at moment as the last one.
        std::function<void(const QDateTime& moment)> setAutoBackupCompleted;
        std::function<bool()> transactionOpen;
        std::function<void(const zx::ZXError&)> reportError;
        // The last automatic backup stored in the database now (another
        // workstation may have recorded one since the configuration was read).
        // Empty: every due backup is this workstation's.
        std::function<QDateTime()> lastBackup;
    };

    explicit AutoBackup(Hooks hooks);
    ~AutoBackup();  // waits for a backup still being written
    AutoBackup(const AutoBackup&) = delete;
    AutoBackup& operator=(const AutoBackup&) = delete;

    // The timer's interval.
    static constexpr int TickSeconds = 60;
    // The file in the AutoBackup folder that the claim locks with the folder.
    static QString ClaimFileName();

    // The timer's handler.
    void Tick();
    int TickCount() const { return m_tickCount; }
    // Whether a check or backup is under way (its archive being written, or its
    // record waiting for an operation's transaction to end or for another
    // program's lock, tried again at each tick).
    bool Running() const { return m_running; }
    // Waits until the archive being written is done and records it as the event
    // loop would.
    void WaitForBackup();
    // The desk is closing: waits for an archive still being written and records
    // a written one now, its record no longer waiting for a transaction (the
    // close commits what is pending first). Nothing is checked after this.
    void Finish();

    // The archive and copy name without extension, e.g. "Quorvel_071215_1430".
    static QString BaseName(const QDateTime& moment);
    // The archive comment: the long date, a blank and the short time, in one
    // locale (UserDates::LongDateAndTime).
    static QString ArchiveComment(const QDateTime& moment, const QLocale& locale = QLocale());
    // moment plus nbr units of period (1 hours, 2 days, 3 weeks); another code raises error 5.
    static QDateTime AddPeriod(const QDateTime& moment, int nbr, int period);
    // Whether a check at now finds the backup due at nextDue due: the hourly
    // checks come at the whole minutes of the first one, so a due time counted from
    // an earlier check's moment falls on a check, give or take the timer's own
    // drift; one less than a tick away counts as due rather than an hour late.
    static bool IsDue(const QDateTime& now, const QDateTime& nextDue);
    // Whether a file name has the form of our archives ("Quorvel_yymmdd_hhmm.zip",
    // or numbered "Quorvel_yymmdd_hhmm_2.zip" where that name was taken).
    static bool IsOwnArchiveName(const QString& fileName);

    // Writes a consistent copy of the SQLite database at source to target
    // (replaced when present); raises a ZXError with the engine's message.
    static void SnapshotDatabase(const QString& source, const QString& target);
    // Takes one backup into folder at moment: returns the archive's path, named
    // BaseName(moment), or numbered "_2", "_3" ... past what is at that name
    // (chosen before the copy). The copy is made in a working folder of this
    // run's own beside the database.
    static QString WriteArchive(const QString& databasePath, const QString& folder, const QDateTime& moment);
    // Deletes our archives in folder last written before keepFrom, except keep; returns how many.
    static int PruneArchives(const QString& folder, const QDateTime& keepFrom, const QString& keep);

private:
    struct Outcome;
    void check();
    void written();
    // patient: waits for other programs' locks as long as any write does (the
    // desk closing); else briefly, the record being taken again at the next tick.
    void record(bool patient = false);
    bool guarded(const std::function<void()>& step);
    void joinWorker();
    static void work(QPromise<std::shared_ptr<Outcome>> promise, const QString& dbPath, const QString& folder,
                     const QDateTime& moment);
    void failed(const zx::ZXError& e);

    Hooks m_hooks;
    int m_tickCount = 0;
    bool m_running = false;
    bool m_failureReported = false;
    Settings m_settings;  // of the backup under way
    zx::RunLock m_claim;     // held from the check that takes a backup until it is recorded or fails
    int m_ticksBefore = 0;   // the count a failed check puts back, so the next tick checks again
    QDateTime m_moment;      // of the backup under way
    std::unique_ptr<QFutureWatcher<std::shared_ptr<Outcome>>> m_watcher;
    std::thread m_worker;  // writes the archive; joined once it has handed its outcome over
    std::shared_ptr<Outcome> m_outcome;  // a written archive waiting to be recorded
};

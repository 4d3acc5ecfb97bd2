#pragma once
// Which programs have the database open. SQLite lets any number of programs open
// one file, so a program that must have the file to itself (a restore, a
// compaction) cannot learn from the engine whether another desk has it open. Every
// program that opens the database therefore holds a shared lock for as long as it
// has the file open; whoever needs the file alone takes that lock exclusively, or
// does not go ahead. The lock is taken on the database's folder, where this
// account may read it, and on a small lock file beside the database, the one the
// builds before locked alone, which this build makes the group's to read and
// write whatever the umask. Who may be there unseen is decided in one place
// (DeskRule.h): nobody has the database alone where a desk could hold a lock it
// cannot see. The operating system holds the
// locks (whole-file and open-file-description locks), so a program that crashes
// releases its own. Within one process the presences on a file are one lock.
// A lock file removed or replaced while held (by a user tidying the folder, a
// sync tool) is made again and locked again by every holder at its next check.
// The checks run on a thread of their own, whatever the program's screens are
// doing; a process that is stopped or a machine that sleeps checks nothing.
#include <QString>
#include <QStringList>

namespace zx {

// The lock file beside a database: the database's path and ".lock".
QString PresenceLockPath(const QString& databasePath);

// How often a program checks that the lock files it holds are still the ones at
// their paths (QUORVEL_PRESENCE_CHECK_MS when set, for the tests). The checks run
// on a thread of this library's while the process holds a lock.
int PresenceCheckIntervalMs();
// Checks every presence of this process now, making and locking again a lock
// file that was removed or replaced.
void RenewPresences();

// This process's presence on a database, shared with every other program's.
class DbPresence {
public:
    // Busy: another program has the database alone. Failed: neither the folder
    // nor the lock file can be locked here (errorString says why): nobody would
    // see this program.
    enum class Outcome { Held, Busy, Failed };
    DbPresence() = default;
    ~DbPresence();
    DbPresence(const DbPresence&) = delete;
    DbPresence& operator=(const DbPresence&) = delete;

    // Takes the presence, waiting up to waitMs while another program has the file
    // to itself.
    Outcome Acquire(const QString& databasePath, int waitMs);
    void Release();
    bool IsHeld() const { return !m_key.isEmpty(); }
    // Whether the lock file is held too, so that programs of the builds before,
    // which lock only it, see this one and are seen.
    bool LocksTheFile() const;
    QString errorString() const { return m_error; }
    // Whether the last Acquire failed because the entry in the lock file's
    // place is not a plain file (a link to a file elsewhere): nothing was
    // opened through it; it must be removed before any program goes on.
    bool LockFileNotPlain() const { return m_notPlain; }

private:
    QString m_key;
    QString m_error;
    bool m_notPlain = false;
};

// The database to this process alone while the object lives, or not at all: held
// only when no other program has a presence on it. This process's own presence
// is turned into it and turned back into a shared one afterwards.
class DbExclusiveUse {
public:
    // Held once the lock file is locked exclusively (where this account may only
    // read it, a read lock on it, no other program's lock on it, and the folder
    // held) and so is the folder; where this account may not lock the folder,
    // only when every account of the folder's group may open the file. Never
    // where this account may not open the file: a desk could hold it unseen.
    // WaitUntilSettled (a restore, a compaction): a lock file missing or made
    // within the last three check intervals is first given that time, so that
    // holders of a removed one have locked the new one; if it keeps changing, it
    // is refused. Now: the lock as it stands, without waiting.
    enum class Holders { WaitUntilSettled, Now };
    explicit DbExclusiveUse(const QString& databasePath, Holders holders = Holders::WaitUntilSettled);
    ~DbExclusiveUse();
    DbExclusiveUse(const DbExclusiveUse&) = delete;
    DbExclusiveUse& operator=(const DbExclusiveUse&) = delete;

    bool IsHeld() const { return !m_key.isEmpty(); }

private:
    QString m_key;
};

// A lock of this process's own on the file at path and on the folder that holds
// it, taken without waiting. The operating system lets it go when the process
// ends, however it ends, so a lock found free tells that whoever took it last is
// done or gone. The folder's lock is the one every account of the desks' group
// can take whatever the modes of the files in it. The file's (made when missing,
// with the mode the umask gives a new file) are those the builds before took,
// so that runs of those builds and of this one see each other's: taken where
// this account may write the file; where it may only read it, the whole-file
// lock and a read lock on its record, which keeps a run of the builds before
// from taking its write lock; passed over where it may not open it. A file system that locks
// only what is open for writing (NFS) refuses the folder's: the file's count.
class RunLock {
public:
    enum class Outcome { Held, Busy, Failed };
    RunLock() = default;
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Busy: another run holds it. Failed: the folder cannot be opened, or the
    // file cannot be made there (errorString says why).
    Outcome TryAcquire(const QString& path);
    void Release();
    bool IsHeld() const { return m_folderFd >= 0 || m_fileFd >= 0; }
    QString errorString() const { return m_error; }
    // Failed because something else is in the file's place (a link to a file
    // elsewhere), which is never locked nor written.
    bool FileNotPlain() const { return m_notPlain; }

private:
    int m_folderFd = -1;
    int m_fileFd = -1;
    QString m_error;
    bool m_notPlain = false;
};

// A working folder of one run beside the database: pathPrefix and six random
// letters and digits (".QuorvelBackup-", ".QuorvelRestore-"). Writable by the
// desks' group whatever the umask (its files keep the umask's mode), so that
// any desk's account can remove it, and marked in use by a lock on its file
// ".inuse" while this object lives, so that any program tells a folder a
// killed run left behind from a live run's. Removed with what it holds when
// the object goes.
class WorkFolder {
public:
    explicit WorkFolder(const QString& pathPrefix);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    // The folder as this run made it, named through the descriptor it holds
    // open (/proc/self/fd/<n>): what the run makes, opens and removes in it goes
    // through this, which no rename of the folder nor a link another account
    // puts in its place turns elsewhere; path() only names it to the user.
    QString reach() const { return m_reach; }
    QString errorString() const { return m_error; }
    // Notes, beside the folder and for as long as the object lives, that the
    // run writes the archive at archivePath (".zip", or its volumes), before it
    // writes there: RemoveArchivesOfKilledRuns then finds a killed run's
    // half-written archive wherever it was.
    void NoteArchive(const QString& archivePath);

private:
    RunLock m_lock;
    QString m_path;
    QString m_reach;
    int m_dirFd = -1;
    QString m_error;
    int m_noteFd = -1;  // the note, made by the first NoteArchive
};

// Removes from databaseFolder the working folders whose run is gone (their
// ".inuse" no longer locked), whoever made them; a live run's stays. Returns
// how many were removed.
int RemoveStaleWorkFolders(const QString& databaseFolder);

// Removes from archiveFolder the half-written archives (".Quorvel_….zip.…") for
// the holder of the claim of the runs that write there: those a killed run
// left. While a backup of any desk may be under way (a working folder of one
// in databaseFolder still in use, or a databaseFolder this account may not
// list, where it cannot see the runs' marks) they all stay. Returns how many were removed.
int RemoveHalfWrittenArchives(const QString& databaseFolder, const QString& archiveFolder);

// Removes the half-written archives of the killed backups whose archives were
// noted in databaseFolder (WorkFolder::NoteArchive), wherever they were written,
// and then their notes. Only a note no other account may write is read (the
// program writes its own so), and only the plain files of its owner's that
// are named as the half-written archives it names are removed from the
// folder it names: another account's note, or one others may rewrite, never
// has a file of the running account's removed. A note whose place cannot be reached now (a disk not
// there, a folder this account may not read or write) or cannot be read stays
// for a later call; while a backup of any desk may be under way they all stay.
// Returns how many files were removed.
int RemoveArchivesOfKilledRuns(const QString& databaseFolder);

// What the first 100 bytes of a file say of it as an SQLite database.
struct SqliteHeader {
    bool valid = false;   // starts with the SQLite magic and a possible page size
    qint64 pageSize = 0;
    qint64 size = 0;      // page size times page count; 0 when the header does not say
};
SqliteHeader ReadSqliteHeader(const QByteArray& first100);
// Whether path holds a whole database: a valid header whose size, when it gives
// one, is the file's size, and a file size that is a whole number of pages.
bool IsCompleteDatabaseFile(const QString& path);

// Removes what interrupted runs of the programs left behind, only what no live
// run of any desk still uses: in databaseFolder the working folders of a
// backup or restore (".QuorvelBackup-…", ".QuorvelRestore-…") whose run is gone;
// in databaseFolder and in each of archiveFolders the half-written archives
// (".Quorvel_….zip.…") while no backup of any desk is under way, as
// RemoveHalfWrittenArchives; while no program has the database to itself (a
// restore, a compaction), the half-written safety copies and compaction copies
// those leave (a compaction copy this account may not read stays); and while no
// other program has the database open at all, the working folders that carry no
// mark of their run. Returns how many were removed.
int RemoveLeftovers(const QString& databasePath, const QStringList& archiveFolders);

}  // namespace zx

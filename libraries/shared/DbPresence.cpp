#include "DbPresence.h"

#include "DeskRule.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zx {

namespace {

// One lock per database file in this process, however many hold it: on the
// database's folder and on the lock file beside the database.
struct Lock {
    int fd = -1;        // the lock file; -1 where this account may not open it
    int folderFd = -1;  // the folder; -1 where it cannot be locked
    int shared = 0;
    int exclusive = 0;
    QString lockPath;
    QElapsedTimer since;  // since fd's file has been the one at lockPath
};

// Both live as long as the process and are never destroyed: a presence held by
// a static object (the program's session) is released by its destructor at
// exit, after the function statics made later than it are gone.
std::mutex& registryMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

QHash<QString, Lock>& registry()
{
    static auto* r = new QHash<QString, Lock>;
    return *r;
}

QString keyOf(const QString& databasePath)
{
    const QFileInfo fi(databasePath);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

// The presence's lock file, as every program of this build opens it (DeskRule.h).
int openLockPath(const QString& lockPath)
{
    return deskrule::OpenLockFile(lockPath, true);
}

// The folder of the lock file, opened for its whole-file lock, which every
// account that may read the folder takes whatever the modes of the files in it.
int openFolder(const QString& lockPath)
{
    return ::open(QFile::encodeName(QFileInfo(lockPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The whole-file lock op of fd without waiting: 0, or the errno of the refusal.
int flockNow(int fd, int op)
{
    return ::flock(fd, op | LOCK_NB) == 0 ? 0 : errno;
}

bool readOnly(int fd)
{
    return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
}

// Whether the open file fd is still the file at lockPath: not removed, not
// replaced by another of the same name.
bool stillAtPath(int fd, const QString& lockPath)
{
    struct stat mine = {};
    struct stat there = {};
    if (::fstat(fd, &mine) != 0 || ::stat(QFile::encodeName(lockPath).constData(), &there) != 0)
        return false;
    return mine.st_dev == there.st_dev && mine.st_ino == there.st_ino && mine.st_nlink > 0;
}

// Sets the lock of fd without waiting: 0, or the errno of the refusal.
int setLock(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return 0;
    const int e = errno;
    if (e != EINVAL)
        return e;
    // A file system without these locks: whole-file locks, also held per open file.
    const int op = type == F_WRLCK ? LOCK_EX : type == F_RDLCK ? LOCK_SH : LOCK_UN;
    return ::flock(fd, op | LOCK_NB) == 0 ? 0 : errno;
}

bool isRefusal(int e)
{
    return e == EAGAIN || e == EACCES || e == EWOULDBLOCK;
}

// The lock file's part of having the database alone, on fd (open for writing:
// its write lock; for reading alone, with the folder held alone: a read lock,
// which keeps the builds before from taking theirs, and no other program's
// lock on it). 0, or the errno of the refusal.
int takeFileAlone(int fd, bool folderHeld)
{
    if (!readOnly(fd))
        return setLock(fd, F_WRLCK);
    // Without the folder's lock, desks of this build could read-lock it too, unseen.
    if (!folderHeld)
        return EBADF;
    if (const int e = setLock(fd, F_RDLCK); e != 0)
        return e;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK ? EAGAIN : 0;
}

// Takes the folder and the lock file alone for l; false when another program
// holds either, l's own locks then as they were. Called with the registry locked.
bool takeAlone(Lock& l)
{
    bool folderHeld = false;
    if (l.folderFd >= 0) {
        const int e = flockNow(l.folderFd, LOCK_EX);
        folderHeld = e == 0;
        if (!folderHeld) {
            // A whole-file lock refused its change is let go: this process's
            // presence takes it back before anything else, waiting for a
            // program that took the folder alone in that instant.
            if (l.shared > 0)
                while (::flock(l.folderFd, LOCK_SH) != 0 && errno == EINTR) {
                }
            // A file system that locks the folder only shared (NFS: what is
            // open for reading) or not at all: the file's lock counts alone,
            // unless presences may be held on the folder.
            if (isRefusal(e) || l.shared > 0 || flockNow(l.folderFd, LOCK_SH) == 0)
                return false;
            ::close(l.folderFd);
            l.folderFd = -1;
        }
    }
    // Alone only where no desk of any account can hold a lock this one does not see.
    int e = l.fd >= 0 ? takeFileAlone(l.fd, folderHeld) : EBADF;
    if (e == 0 && !deskrule::AloneForEveryDesk(l.fd, folderHeld, QFileInfo(l.lockPath).absolutePath())) {
        setLock(l.fd, l.shared > 0 ? F_RDLCK : F_UNLCK);
        e = EBADF;
    }
    if (e == 0)
        return true;
    if (folderHeld)
        ::flock(l.folderFd, l.shared > 0 ? LOCK_SH : LOCK_UN);
    return false;
}

// A lock file removed (by a user tidying the folder, a sync tool) or replaced
// while held: the lock on it no longer tells anyone anything, so the holder
// makes the file at the path again and takes the same lock on it. Refused (a
// restore elsewhere holds the new file), it keeps the old one and tries at the
// next check. Called with the registry locked.
void renewLocked(Lock& l)
{
    if (l.fd >= 0 && stillAtPath(l.fd, l.lockPath))
        return;
    const int fd = openLockPath(l.lockPath);
    if (fd < 0)
        return;
    if (setLock(fd, l.exclusive > 0 && !readOnly(fd) ? F_WRLCK : F_RDLCK) != 0) {
        ::close(fd);
        return;
    }
    if (l.fd >= 0)
        ::close(l.fd);
    l.fd = fd;
    l.since.start();
}

// How long a lock file must have been the one at its path before a program takes
// the database alone: every holder has checked it at least twice by then.
qint64 settleMs()
{
    return 3 * qint64(PresenceCheckIntervalMs());
}

// How long the file at path has stood there, by the clock of the file system
// that holds it (a share's server may keep another time than this machine):
// its status change time against that of a file made beside it just now.
// Opening and locking the file leave that time alone. -1 when unknown.
qint64 standingMs(const QString& path, struct stat& at)
{
    if (::stat(QFile::encodeName(path).constData(), &at) != 0)
        return -1;
    QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/.presence-clock-XXXXXX"));
    struct stat now = {};
    if (!probe.open() || ::fstat(probe.handle(), &now) != 0)
        return -1;
    const qint64 ms = (qint64(now.st_ctim.tv_sec) - qint64(at.st_ctim.tv_sec)) * 1000
                      + (qint64(now.st_ctim.tv_nsec) - qint64(at.st_ctim.tv_nsec)) / 1000000;
    return qMax<qint64>(0, ms);
}

// Checks every presence of this process at the check interval on a thread of its
// own, so that a program whose main thread is busy (printing, a slow dialog, a
// stall) still locks a replaced lock file within an interval. It runs while the
// process holds a lock and is stopped and joined when the last one goes, or at
// exit. Its state lives as long as the process and is never destroyed, as the
// registry. Lock order: Checks::mutex before registryMutex, never the other way.
struct Checks {
    std::mutex mutex;            // held while starting or stopping the thread
    std::mutex waitMutex;        // guards stop, for the thread's wait
    std::condition_variable wake;
    bool stop = false;
    bool closed = false;         // the process is exiting: no new thread
    bool atExitSet = false;
    std::thread thread;
};

Checks& checks()
{
    static auto* c = new Checks;
    return *c;
}

void checkLoop()
{
    Checks& c = checks();
    std::unique_lock<std::mutex> lock(c.waitMutex);
    while (!c.stop) {
        c.wake.wait_for(lock, std::chrono::milliseconds(PresenceCheckIntervalMs()), [&c] { return c.stop; });
        if (c.stop)
            break;
        lock.unlock();
        RenewPresences();
        lock.lock();
    }
}

// Called with checks().mutex held.
void stopChecksLocked(Checks& c)
{
    if (!c.thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> hold(c.waitMutex);
        c.stop = true;
    }
    c.wake.notify_all();
    c.thread.join();
}

void stopChecksAtExit()
{
    Checks& c = checks();
    const std::lock_guard<std::mutex> hold(c.mutex);
    c.closed = true;
    stopChecksLocked(c);
}

// After a lock went into the registry: the checks run from now on.
void startChecks()
{
    Checks& c = checks();
    const std::lock_guard<std::mutex> hold(c.mutex);
    if (c.thread.joinable() || c.closed)
        return;
    {
        const std::lock_guard<std::mutex> reg(registryMutex());
        if (registry().isEmpty())
            return;
    }
    if (!c.atExitSet) {
        // Registered after whatever static object took this presence, so it runs
        // before that object's destructor releases it.
        std::atexit(stopChecksAtExit);
        c.atExitSet = true;
    }
    c.stop = false;
    c.thread = std::thread(checkLoop);
}

// After a lock left the registry: no thread is left running for an empty one.
void stopChecksWhenIdle()
{
    Checks& c = checks();
    const std::lock_guard<std::mutex> hold(c.mutex);
    {
        const std::lock_guard<std::mutex> reg(registryMutex());
        if (!registry().isEmpty())
            return;
    }
    stopChecksLocked(c);
}

void dropOne(const QString& key, bool exclusive)
{
    {
        const std::lock_guard<std::mutex> hold(registryMutex());
        auto it = registry().find(key);
        if (it == registry().end())
            return;
        Lock& l = it.value();
        if (exclusive)
            --l.exclusive;
        else
            --l.shared;
        if (l.exclusive > 0)
            return;
        if (l.shared > 0) {
            // A lock made weaker is never refused.
            if (l.fd >= 0)
                setLock(l.fd, F_RDLCK);
            if (l.folderFd >= 0)
                ::flock(l.folderFd, LOCK_SH);
            return;
        }
        if (l.fd >= 0)
            ::close(l.fd);
        if (l.folderFd >= 0)
            ::close(l.folderFd);
        registry().erase(it);
    }
    stopChecksWhenIdle();
}

}  // namespace

QString PresenceLockPath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

int PresenceCheckIntervalMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QUORVEL_PRESENCE_CHECK_MS", &ok);
    return ok && ms > 0 ? ms : 1000;
}

void RenewPresences()
{
    const std::lock_guard<std::mutex> hold(registryMutex());
    for (Lock& l : registry())
        renewLocked(l);
}

DbPresence::~DbPresence()
{
    Release();
}

DbPresence::Outcome DbPresence::Acquire(const QString& databasePath, int waitMs)
{
    Release();
    m_error.clear();
    m_notPlain = false;
    const QString key = keyOf(databasePath);
    {
        const std::lock_guard<std::mutex> hold(registryMutex());
        auto it = registry().find(key);
        if (it != registry().end()) {
            renewLocked(*it);
            ++it->shared;
            m_key = key;
            return Outcome::Held;
        }
    }
    const QString lockPath = PresenceLockPath(databasePath);
    int fd = openLockPath(lockPath);
    int fileError = fd < 0 ? errno : 0;
    // Something else in the lock file's place (a link to a file elsewhere) is
    // neither locked nor written: nobody could see this program on it.
    if (fileError == deskrule::NotPlainFile) {
        m_notPlain = true;
        m_error = QString::fromLocal8Bit(std::strerror(fileError));
        return Outcome::Failed;
    }
    int folderFd = openFolder(lockPath);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // The folder first: every account's; then the file, the builds before's.
        int e = folderFd >= 0 ? flockNow(folderFd, LOCK_SH) : 0;
        if (e != 0 && !isRefusal(e)) {
            ::close(folderFd);  // not locked on this file system
            folderFd = -1;
            e = 0;
        }
        if (e == 0 && fd >= 0) {
            e = setLock(fd, F_RDLCK);
            if (e != 0 && !isRefusal(e)) {
                ::close(fd);
                fd = -1;
                fileError = e;
                e = 0;
            }
        }
        if (e == 0)
            break;
        // Another program has the database alone: nothing is held while waiting.
        if (folderFd >= 0)
            ::flock(folderFd, LOCK_UN);
        if (deadline.hasExpired()) {
            if (folderFd >= 0)
                ::close(folderFd);
            if (fd >= 0)
                ::close(fd);
            return Outcome::Busy;
        }
        QThread::msleep(50);
    }
    if (folderFd < 0 && fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(fileError));
        return Outcome::Failed;
    }
    {
        const std::lock_guard<std::mutex> hold(registryMutex());
        auto it = registry().find(key);
        if (it != registry().end()) {
            // Another thread of ours got there first.
            if (fd >= 0)
                ::close(fd);
            if (folderFd >= 0)
                ::close(folderFd);
            ++it->shared;
        } else {
            Lock l{fd, folderFd, 1, 0, lockPath, {}};
            l.since.start();
            registry().insert(key, l);
        }
    }
    m_key = key;
    startChecks();
    return Outcome::Held;
}

bool DbPresence::LocksTheFile() const
{
    const std::lock_guard<std::mutex> hold(registryMutex());
    const auto it = registry().constFind(m_key);
    return it != registry().constEnd() && it->fd >= 0;
}

void DbPresence::Release()
{
    if (m_key.isEmpty())
        return;
    dropOne(m_key, false);
    m_key.clear();
}

DbExclusiveUse::DbExclusiveUse(const QString& databasePath, Holders holders)
{
    const QString key = keyOf(databasePath);
    const QString lockPath = PresenceLockPath(databasePath);
    const bool settle = holders == Holders::WaitUntilSettled;
    // A lock file made or replaced just now may have holders of the one before
    // it that have not yet checked: its exclusive lock proves nothing until each
    // of them has had time to lock the new file too.
    const QDeadlineTimer giveUp(settle ? 4 * settleMs() : 0);
    // A lock file that has stood at its path for that time already (the usual
    // case: it stays from the first start on) needs no wait.
    struct stat measured = {};
    const qint64 standing = settle ? standingMs(lockPath, measured) : -1;
    QElapsedTimer clock;
    clock.start();
    const auto longStanding = [&](int openFd) {
        struct stat st = {};
        return standing >= 0 && ::fstat(openFd, &st) == 0 && st.st_dev == measured.st_dev && st.st_ino == measured.st_ino
               && standing + clock.elapsed() >= settleMs();
    };
    int fd = -1;
    int folderFd = -1;
    const auto closeOwn = [&] {
        if (fd >= 0)
            ::close(fd);
        if (folderFd >= 0)
            ::close(folderFd);
        fd = folderFd = -1;
    };
    QElapsedTimer fdSince;
    // Once the registry lock is let go (declared before it, so destroyed after it).
    struct ChecksAfterInsert {
        bool inserted = false;
        ~ChecksAfterInsert()
        {
            if (inserted)
                startChecks();
        }
    } checksAfter;
    for (;;) {
        {
            const std::lock_guard<std::mutex> hold(registryMutex());
            auto it = registry().find(key);
            if (it != registry().end()) {
                closeOwn();
                if (it->exclusive > 0) {
                    ++it->exclusive;
                    m_key = key;
                    return;
                }
                renewLocked(*it);
                // A lock file this account may not open has no holders it could wait for.
                const bool there = it->fd >= 0 && stillAtPath(it->fd, it->lockPath);
                const bool settled = it->fd < 0 || (there && (it->since.elapsed() >= settleMs() || longStanding(it->fd)));
                if (settled || !settle) {
                    if ((settled || there) && takeAlone(*it)) {
                        ++it->exclusive;
                        m_key = key;
                    }
                    return;
                }
            } else {
                if (fd >= 0 && !stillAtPath(fd, lockPath)) {
                    ::close(fd);
                    fd = -1;
                }
                if (fd < 0) {
                    fd = openLockPath(lockPath);
                    fdSince.start();
                }
                if (folderFd < 0)
                    folderFd = openFolder(lockPath);
                if (fd < 0 && folderFd < 0)
                    return;
                if (fd < 0 || !settle || fdSince.elapsed() >= settleMs() || longStanding(fd)) {
                    Lock l{fd, folderFd, 0, 0, lockPath, fdSince};
                    if (takeAlone(l)) {
                        l.exclusive = 1;
                        registry().insert(key, l);
                        m_key = key;
                        checksAfter.inserted = true;
                    } else {
                        fd = l.fd;
                        folderFd = l.folderFd;
                        closeOwn();
                    }
                    return;
                }
            }
        }
        if (giveUp.hasExpired()) {
            closeOwn();
            return;
        }
        QThread::msleep(25);
    }
}

DbExclusiveUse::~DbExclusiveUse()
{
    if (!m_key.isEmpty())
        dropOne(m_key, true);
}

SqliteHeader ReadSqliteHeader(const QByteArray& first100)
{
    SqliteHeader h;
    if (first100.size() < 100 || !first100.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return h;
    const auto* b = reinterpret_cast<const uchar*>(first100.constData());
    const auto be32 = [&](int i) { return quint32(b[i]) << 24 | quint32(b[i + 1]) << 16 | quint32(b[i + 2]) << 8 | b[i + 3]; };
    qint64 pageSize = qint64(b[16]) << 8 | b[17];
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return h;
    h.valid = true;
    h.pageSize = pageSize;
    // The page count is only kept by writers that also stamp it valid for this change.
    const quint32 pages = be32(28);
    if (pages != 0 && be32(24) == be32(92))
        h.size = pageSize * qint64(pages);
    return h;
}

bool IsCompleteDatabaseFile(const QString& path)
{
    const int fd = deskrule::OpenPlainFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const SqliteHeader h = ReadSqliteHeader(f.read(100));
    const qint64 size = f.size();
    return h.valid && size > 0 && size % h.pageSize == 0 && (h.size == 0 || h.size == size);
}

RunLock::~RunLock()
{
    Release();
}

namespace {

// The locks the builds before took on a run's file: a whole-file lock of the
// open file (flock) and, before that, a write lock on the record of the open
// file (fcntl). A descriptor open for reading alone takes a read lock on the
// record instead, which keeps those builds' write lock off as well. 0, or the
// errno of the refusal.
int lockAsBefore(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno;
    struct flock fl = {};
    fl.l_type = readOnly(fd) ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
        return errno == EINVAL ? 0 : errno;  // none on this file system: those builds took the whole-file lock
    return 0;
}

}  // namespace

RunLock::Outcome RunLock::TryAcquire(const QString& path)
{
    Release();
    m_error.clear();
    m_notPlain = false;
    const auto failed = [this](int e) {
        m_error = QString::fromLocal8Bit(std::strerror(e));
        return Outcome::Failed;
    };
    // The folder: every account that may read it opens it, whatever the mode
    // another account's umask gave the file. A file system that locks only what
    // is open for writing refuses it: the file's lock alone counts there.
    int folderFd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return failed(errno);
    if (::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(folderFd);
        folderFd = -1;
        if (e != EBADF)
            return isRefusal(e) ? Outcome::Busy : failed(e);
    }
    const int fd = deskrule::OpenLockFile(path, false);
    if (fd < 0) {
        const int e = errno;
        // Another account's file this one may not open is passed over; one that
        // cannot be made is the folder's fault (a folder this account may not
        // write); something else in its place (a link) is never taken for it.
        if (folderFd < 0 || e == deskrule::NotPlainFile || !deskrule::IsTaken(path)) {
            if (folderFd >= 0)
                ::close(folderFd);
            m_notPlain = e == deskrule::NotPlainFile;
            return failed(e);
        }
    } else if (const int e = lockAsBefore(fd); e != 0) {
        ::close(fd);
        if (folderFd >= 0)
            ::close(folderFd);
        return isRefusal(e) ? Outcome::Busy : failed(e);
    }
    m_folderFd = folderFd;
    m_fileFd = fd;
    return Outcome::Held;
}

void RunLock::Release()
{
    if (m_fileFd >= 0)
        ::close(m_fileFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
    m_fileFd = -1;
    m_folderFd = -1;
}

namespace {

const QString InUseName = QLatin1String(deskrule::InUseMark);
// Beside a backup's working folder: where its run writes the archive.
const QString ArchiveNoteSuffix = QStringLiteral(".archive");

const QRegularExpression& workFolderName()
{
    static const QRegularExpression re(QStringLiteral("^\\.Quorvel(Backup|Restore)-[A-Za-z0-9]{6}$"));
    return re;
}

}  // namespace

WorkFolder::WorkFolder(const QString& pathPrefix)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && m_path.isEmpty(); ++attempt) {
        QString path = pathPrefix;
        for (int i = 0; i < 6; ++i)
            path += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0777) != 0) {
            if (errno == EEXIST)
                continue;
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // Writable by the group whatever the umask narrowed: another desk's
        // account empties and removes it once its run is gone. Changed through
        // the folder just made, never through a link put in its place since;
        // held open, the run reaches it through that alone.
        const int dirFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int failure = dirFd < 0 ? errno : 0;
        struct stat st = {};
        if (failure == 0 && ::fstat(dirFd, &st) != 0)
            failure = errno;
        else if (failure == 0 && st.st_uid != ::geteuid())
            failure = EPERM;
        else if (failure == 0 && ::fchmod(dirFd, (st.st_mode & 07777) | S_IRWXG) != 0)
            failure = errno;
        if (failure != 0) {
            if (dirFd >= 0)
                ::close(dirFd);
            m_error = QString::fromLocal8Bit(std::strerror(failure));
            ::rmdir(native.constData());
            return;
        }
        const QString reach = QStringLiteral("/proc/self/fd/%1").arg(dirFd);
        // The mark is locked under another name and given its own once held, so
        // that a folder whose mark is there and free is always one left behind.
        const QString mark = reach + QLatin1Char('/') + InUseName;
        const QString taking = mark + QStringLiteral(".new");
        if (m_lock.TryAcquire(taking) != RunLock::Outcome::Held || deskrule::RenameNoReplace(taking, mark) != 0) {
            m_error = m_lock.errorString().isEmpty() ? QStringLiteral("Cannot mark %1 in use").arg(path)
                                                     : m_lock.errorString();
            m_lock.Release();
            deskrule::RemoveFolder(dirFd, path);
            ::close(dirFd);
            return;
        }
        m_path = path;
        m_reach = reach;
        m_dirFd = dirFd;
    }
    if (m_path.isEmpty() && m_error.isEmpty())
        m_error = QString::fromLocal8Bit(std::strerror(EEXIST));
}

void WorkFolder::NoteArchive(const QString& archivePath)
{
    if (m_path.isEmpty())
        return;
    // Made new, of this account's own and writable by it alone: the folder is
    // the group's, and a note another account could rewrite would have a
    // later start remove whatever file it named.
    if (m_noteFd < 0)
        m_noteFd = ::open(QFile::encodeName(m_path + ArchiveNoteSuffix).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_noteFd < 0)
        return;
    // A line each, written at once: one a kill cut short has no end and is not read.
    const QByteArray line = QFile::encodeName(QFileInfo(archivePath).absoluteFilePath()).toPercentEncoding("/") + '\n';
    [[maybe_unused]] const ssize_t written = ::write(m_noteFd, line.constData(), size_t(line.size()));
}

WorkFolder::~WorkFolder()
{
    // Removed while still marked in use: no other program takes it for one left behind.
    if (m_path.isEmpty())
        return;
    if (m_noteFd >= 0) {
        ::close(m_noteFd);
        ::unlink(QFile::encodeName(m_path + ArchiveNoteSuffix).constData());
    }
    // The desks' group may put entries in it: emptied through the folder this
    // run made, without following a link or changing the mode of anything in it.
    deskrule::RemoveFolder(m_dirFd, m_path);
    ::close(m_dirFd);
}

namespace {

// Removes the working folders in databaseFolder whose run is gone: those whose
// mark is there and free, and, with unmarkedToo, those without a mark (made by
// a run that could not mark it, which only no other program open tells gone).
int removeWorkFolders(const QString& databaseFolder, bool unmarkedToo)
{
    int removed = 0;
    const QDir folder(databaseFolder);
    for (const QFileInfo& fi : folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (fi.isSymLink() || !workFolderName().match(fi.fileName()).hasMatch())
            continue;
        const QString mark = fi.absoluteFilePath() + QLatin1Char('/') + InUseName;
        RunLock lock;
        const bool gone = deskrule::IsPlainFileAt(mark) ? lock.TryAcquire(mark) == RunLock::Outcome::Held : unmarkedToo;
        if (gone && deskrule::RemoveTree(fi.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

}  // namespace

int RemoveStaleWorkFolders(const QString& databaseFolder)
{
    return removeWorkFolders(databaseFolder, false);
}

namespace {

// An archive's working file, and the one libzip writes beside it as it closes
// the archive (the working file's name and six more letters); the first
// capture is the archive's own name.
const QRegularExpression& halfWrittenArchiveName()
{
    static const QRegularExpression re(QStringLiteral(
        "^\\.(Quorvel_\\d{6}_\\d{4}(?:_\\d+)?\\.zip)(?:\\.\\d{3})?\\.[A-Za-z0-9]{6}(?:\\.[A-Za-z0-9]{6})?$"));
    return re;
}

QFileInfoList halfWrittenArchives(const QString& folder)
{
    QFileInfoList found;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (halfWrittenArchiveName().match(fi.fileName()).hasMatch())
            found << fi;
    return found;
}

}  // namespace

int RemoveHalfWrittenArchives(const QString& databaseFolder, const QString& archiveFolder)
{
    // Listed before the look at the runs: a file listed was made before it, so
    // a run found gone then can no longer be writing it.
    const QFileInfoList found = halfWrittenArchives(archiveFolder);
    if (found.isEmpty() || deskrule::BackupMayBeUnderWay(databaseFolder))
        return 0;
    int removed = 0;
    for (const QFileInfo& fi : found)
        if (QFile::remove(fi.absoluteFilePath()))
            ++removed;
    return removed;
}

int RemoveArchivesOfKilledRuns(const QString& databaseFolder)
{
    static const QRegularExpression noteName(QStringLiteral("^\\.QuorvelBackup-[A-Za-z0-9]{6}\\.archive$"));
    struct Noted {
        QString note;
        uid_t owner = 0;
        QList<std::pair<QString, QString>> files;  // folder, name in it
        bool whole = true;  // every place it names reached
    };
    // Listed before the look at the runs, as in RemoveHalfWrittenArchives: a
    // note is written once its run's folder is marked.
    QList<Noted> killed;
    for (const QFileInfo& fi : QDir(databaseFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!noteName.match(fi.fileName()).hasMatch())
            continue;
        // Only the folder's own plain file: a pipe in its place would hold the start up.
        const int fd = deskrule::OpenPlainFile(fi.absoluteFilePath(), O_RDONLY);
        if (fd < 0)
            continue;
        // A note others may rewrite (of a build before, or put there) names
        // what its writer chose: it stays unread.
        struct stat st = {};
        if (::fstat(fd, &st) != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) || !deskrule::IsOwnPlainFile(fd)) {
            ::close(fd);
            continue;
        }
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            continue;
        }
        Noted noted{fi.absoluteFilePath(), st.st_uid, {}, true};
        QList<QByteArray> lines = file.readAll().split('\n');
        lines.removeLast();  // after the last line's end: a line cut short, or nothing
        QStringList archives;
        for (const QByteArray& line : lines)
            archives << QFile::decodeName(QByteArray::fromPercentEncoding(line));
        archives.removeDuplicates();
        for (const QString& archive : archives) {
            const QFileInfo place(QFileInfo(archive).absolutePath());
            if (!place.isDir() || !place.isReadable() || !place.isWritable() || !place.isExecutable()) {
                noted.whole = false;
                continue;
            }
            for (const QFileInfo& half : halfWrittenArchives(place.absoluteFilePath()))
                if (halfWrittenArchiveName().match(half.fileName()).captured(1) == QFileInfo(archive).fileName())
                    noted.files << std::pair{place.absoluteFilePath(), half.fileName()};
        }
        killed << noted;
    }
    if (killed.isEmpty() || deskrule::BackupMayBeUnderWay(databaseFolder))
        return 0;
    int removed = 0;
    for (Noted& noted : killed) {
        for (const auto& [folder, name] : noted.files) {
            // Removed in the folder named, opened without following a link in
            // its place, and only a plain file of the note's owner's: what its
            // run wrote.
            const int dirFd = ::open(QFile::encodeName(folder).constData(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            const QByteArray native = QFile::encodeName(name);
            struct stat st = {};
            const bool its = dirFd >= 0 && ::fstatat(dirFd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                             S_ISREG(st.st_mode) && st.st_uid == noted.owner;
            if (its && ::unlinkat(dirFd, native.constData(), 0) == 0)
                ++removed;
            else if (dirFd < 0 || (its && errno != ENOENT))
                noted.whole = false;
            if (dirFd >= 0)
                ::close(dirFd);
        }
        if (noted.whole)
            ::unlink(QFile::encodeName(noted.note).constData());
    }
    return removed;
}

namespace {

// What only a program that has the database alone writes, left by one that was
// killed: the working folders that carry no mark of their run (while no other
// program has the database open), the half-written safety copies and
// compaction copies. A compaction copy this account may not read stays: whole
// or not, it cannot tell. Called with a presence held.
int removeWhatOnlyTheAloneWrite(const QString& databasePath)
{
    const QDir folder = QFileInfo(databasePath).absoluteDir();
    int removed = 0;
    {
        const DbExclusiveUse alone(databasePath, DbExclusiveUse::Holders::Now);
        if (alone.IsHeld())
            removed += removeWorkFolders(folder.absolutePath(), true);
    }
    static const QRegularExpression safetyCopy(
        QStringLiteral("^\\.Quorvel_B4Restored_\\d{6}_\\d{4}(_\\d+)?\\.db\\.[A-Za-z0-9]{6}(-journal)?$"));
    static const QRegularExpression compactPartial(QStringLiteral("^Compact.*\\.db\\.partial(-journal)?$"));
    static const QRegularExpression compactCopy(QStringLiteral("^Compact.*\\.db$"));
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& fi : folder.entryInfoList(all)) {
        const QString name = fi.fileName();
        if (fi.isDir())
            continue;
        // A compaction stopped before its copy was whole leaves one that is not.
        const bool gone = safetyCopy.match(name).hasMatch() || compactPartial.match(name).hasMatch() ||
                          (compactCopy.match(name).hasMatch() && fi.isFile() && !fi.isSymLink() && fi.isReadable() &&
                           !IsCompleteDatabaseFile(fi.absoluteFilePath()));
        if (gone && QFile::remove(fi.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

}  // namespace

int RemoveLeftovers(const QString& databasePath, const QStringList& archiveFolders)
{
    const QDir folder = QFileInfo(databasePath).absoluteDir();
    int removed = RemoveStaleWorkFolders(folder.absolutePath());
    {
        // A program that has the database to itself (a restore, a compaction)
        // keeps other programs from their presence: with one taken, none of those
        // is under way. Those of the builds before are seen on the lock file alone.
        DbPresence present;
        if (present.Acquire(databasePath, 0) == DbPresence::Outcome::Held && present.LocksTheFile())
            removed += removeWhatOnlyTheAloneWrite(databasePath);
    }
    // A run's half-written archive goes once its own mark shows it gone, whoever
    // has the database open: a desk whose presence this account cannot see (of
    // a build before, on a lock file it may not open) is still seen by its run's mark.
    QStringList folders{folder.absolutePath()};
    for (const QString& f : archiveFolders) {
        // A link in the place of a folder of the database's folder (the backups')
        // leads elsewhere: nothing is removed there.
        const QFileInfo place(QDir::cleanPath(f));
        if (!f.isEmpty() && place.isDir() && !(place.isSymLink() && place.absolutePath() == folder.absolutePath()))
            folders << QDir(f).absolutePath();
    }
    folders.removeDuplicates();
    for (const QString& f : folders)
        removed += RemoveHalfWrittenArchives(folder.absolutePath(), f);
    return removed;
}

}  // namespace zx

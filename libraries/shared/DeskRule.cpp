#include "DeskRule.h"

#include "DbPresence.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <limits.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zx::deskrule {

int OpenPlainFile(const QString& path, int flags, mode_t mode)
{
    if (flags & O_TRUNC) {
        errno = EINVAL;
        return -1;
    }
    // Not blocking: a pipe in the file's place would hold the open up.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        // A folder, or a socket, in the file's place.
        if (errno == EISDIR || errno == ENXIO)
            errno = NotPlainFile;
        return -1;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = NotPlainFile;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsOwnPlainFile(int fd)
{
    struct stat st = {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

bool IsThereAndNotPlain(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

int LookAt(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        return EEXIST;
    return errno == ENOENT ? 0 : errno;
}

bool IsTaken(const QString& path)
{
    return LookAt(path) != 0;
}

QString FreeName(const QString& folder, const QString& base, const QStringList& suffixes, int* error)
{
    const QDir dir(folder);
    for (int n = 1; n <= MaxNameNumber; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("_%1").arg(n);
        bool taken = false;
        for (const QString& suffix : suffixes) {
            const int seen = LookAt(dir.filePath(name + suffix));
            // A name that cannot be looked at is not taken, nor free: neither
            // would be any other name of the folder.
            if (seen != 0 && seen != EEXIST) {
                *error = seen;
                return QString();
            }
            taken = taken || seen == EEXIST;
        }
        if (!taken) {
            *error = 0;
            return name;
        }
    }
    *error = EEXIST;
    return QString();
}

bool IsPlainFileAt(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int MakeNewFile(const QString& path)
{
    // O_EXCL refuses any entry at the name, a link that leads nowhere included.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without it: a second name, which is never given over
    // anything at to, and the first one dropped.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

namespace {

// Deeper folders than this are left: every level holds a descriptor open.
constexpr int MaxRemovalDepth = 32;

// Removes what the folder dirFd holds; whether it was all removed.
bool emptyFolder(int dirFd, int depth)
{
    const int listFd = ::dup(dirFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (dir == nullptr) {
        if (listFd >= 0)
            ::close(listFd);
        return false;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    bool all = true;
    for (const QByteArray& name : names) {
        struct stat st = {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            all = all && errno == ENOENT;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = depth < MaxRemovalDepth
                ? ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                : -1;
            if (sub >= 0) {
                emptyFolder(sub, depth + 1);
                ::close(sub);
            }
            if (::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                all = false;
        } else if (::unlinkat(dirFd, name.constData(), 0) != 0 && errno != ENOENT) {
            all = false;
        }
    }
    return all;
}

}  // namespace

bool RemoveTree(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int dirFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (dirFd < 0) {
        if (errno == ENOENT)
            return true;
        // A link, a file, a pipe: the entry itself goes, whatever it leads to.
        if (errno == ELOOP || errno == ENOTDIR)
            return ::unlink(native.constData()) == 0 || errno == ENOENT;
        // A folder this account may not read: what it holds cannot be removed.
        return ::rmdir(native.constData()) == 0;
    }
    emptyFolder(dirFd, 0);
    ::close(dirFd);
    return ::rmdir(native.constData()) == 0 || errno == ENOENT;
}

QString ShownPath(const QString& path)
{
    static const QRegularExpression reached(QStringLiteral("^/proc/self/fd/(\\d+)(/.*)?$"));
    const QRegularExpressionMatch m = reached.match(path);
    if (!m.hasMatch())
        return path;
    char folder[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(QStringLiteral("/proc/self/fd/") + m.captured(1)).constData(), folder,
                                 sizeof folder);
    if (n <= 0 || n >= ssize_t(sizeof folder))
        return path;
    return QFile::decodeName(QByteArray(folder, int(n))) + m.captured(2);
}

bool RemoveFolder(int dirFd, const QString& path)
{
    const bool emptied = emptyFolder(dirFd, 0);
    const QFileInfo fi(path);
    // Looked up, not read: a shared folder of mode 2730 may not be listed.
    const int parent = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    const QByteArray name = QFile::encodeName(fi.fileName());
    struct stat own = {};
    struct stat there = {};
    bool removed = false;
    if (::fstat(dirFd, &own) == 0 && ::fstatat(parent, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
        && own.st_dev == there.st_dev && own.st_ino == there.st_ino)
        removed = ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
    ::close(parent);
    return emptied && removed;
}

int NotPlainDatabaseFile(const QString& databasePath, QString* path)
{
    // A link in the database's place would have this account write wherever it
    // leads; one in its journal's the engine would take for a crash's journal.
    const std::pair<QString, int> files[] = {{databasePath, 5184},
                                             {databasePath + QStringLiteral("-journal"), 5187}};
    for (const auto& [file, message] : files) {
        if (IsThereAndNotPlain(file)) {
            *path = file;
            return message;
        }
    }
    return 0;
}

int OpenLockFile(const QString& path, bool forEveryAccount)
{
    int fd = OpenPlainFile(path, O_RDWR | O_CREAT);
    if (fd < 0) {
        const int first = errno;
        if (first == NotPlainFile)
            return fd;
        fd = OpenPlainFile(path, O_RDONLY);
        if (fd < 0) {
            if (errno != NotPlainFile)
                errno = first;
            return fd;
        }
    }
    // Narrowed by the umask, another account's desk of this build would lock the
    // folder alone, and one of a build before not at all.
    if (forEveryAccount)
        MakeTheGroups(fd);
    return fd;
}

void MakeTheGroups(int fd)
{
    struct stat st = {};
    constexpr mode_t groupReadWrite = S_IRGRP | S_IWGRP;
    // Never another file than the folder's own: one of the same owner elsewhere
    // would be opened to the whole group.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid()
        && (st.st_mode & groupReadWrite) != groupReadWrite)
        ::fchmod(fd, (st.st_mode & 07777) | groupReadWrite);
}

bool FileReachesEveryDesk(int fd, const QString& folder)
{
    struct stat file = {};
    struct stat dir = {};
    if (fd < 0 || ::fstat(fd, &file) != 0 || ::stat(QFile::encodeName(folder).constData(), &dir) != 0)
        return false;
    constexpr mode_t groupReadWrite = S_IRGRP | S_IWGRP;
    return (file.st_mode & groupReadWrite) == groupReadWrite && file.st_gid == dir.st_gid;
}

bool AloneForEveryDesk(int fd, bool folderHeld, const QString& folder)
{
    return fd >= 0 && (folderHeld || FileReachesEveryDesk(fd, folder));
}

QFileInfoList List(const QString& folder, QDir::Filters filters, bool* listed)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        // No folder holds nothing; one this account may not read may hold anything.
        *listed = errno == ENOENT;
        return {};
    }
    ::closedir(dir);
    *listed = true;
    return QDir(folder).entryInfoList(filters);
}

bool BackupMayBeUnderWay(const QString& databaseFolder)
{
    static const QRegularExpression backupFolder(QStringLiteral("^\\.QuorvelBackup-[A-Za-z0-9]{6}$"));
    bool listed = false;
    const QFileInfoList entries = List(databaseFolder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, &listed);
    if (!listed)
        return true;
    for (const QFileInfo& fi : entries) {
        if (fi.isSymLink() || !backupFolder.match(fi.fileName()).hasMatch())
            continue;
        const QString mark = fi.absoluteFilePath() + QLatin1Char('/') + QLatin1String(InUseMark);
        RunLock lock;
        if (!QFileInfo(mark).isFile() || lock.TryAcquire(mark) != RunLock::Outcome::Held)
            return true;
    }
    return false;
}

}  // namespace zx::deskrule

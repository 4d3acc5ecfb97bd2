#include "DeskRule.h"

#include "DbPresence.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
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

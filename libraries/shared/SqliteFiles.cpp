#include "SqliteFiles.h"

#include "DeskRule.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A database's own name is first made whole by the engine, which follows the
// links on the way: one in the file's place would have it open the file the
// link leads to. Such a name, as the engine made it and as it was given, is
// kept here between making it whole and opening it (one thread does both, one
// after the other), and the open is refused.
sqlite3_vfs* engine = nullptr;
sqlite3_vfs ownVfs;
thread_local std::string reachedThroughLink;
thread_local std::string givenName;
// The last file the engine was refused on this thread as not a plain file.
thread_local std::string refused;

// A folder a program reached through its own descriptor (a working folder it
// made): its files are named through the descriptor, which no rename or link
// another account puts in the folder's place can turn elsewhere.
bool namedThroughDescriptor(const char* name)
{
    return std::strncmp(name, "/proc/self/fd/", 14) == 0;
}

// Whether the file's own name (not the folders on its way) is a link: the
// whole name differs from the folder's own whole name and the file's name.
bool lastNameIsLink(const char* name, const char* whole)
{
    std::string copy(name);
    std::string base(name);
    const char* folder = ::dirname(copy.data());
    const std::string file = ::basename(base.data());
    char real[PATH_MAX];
    if (::realpath(folder, real) == nullptr)
        return true;
    std::string expected(real);
    if (expected != "/")
        expected += '/';
    expected += file;
    return expected != whole;
}

int fullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    if (namedThroughDescriptor(name)) {
        // Kept as given: made whole, it would name the folder by the path
        // another account may have turned elsewhere.
        if (int(std::strlen(name)) >= n)
            return SQLITE_CANTOPEN;
        std::strcpy(out, name);
        return SQLITE_OK;
    }
    const int rc = engine->xFullPathname(engine, name, n, out);
    if (rc == SQLITE_OK_SYMLINK && lastNameIsLink(name, out)) {
        reachedThroughLink = out;
        givenName = name;
    }
    return rc;
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    if (name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) && !reachedThroughLink.empty()) {
        const bool throughLink = reachedThroughLink == name;
        reachedThroughLink.clear();
        if (throughLink) {
            refused = givenName;
            // The engine closes a file whose open failed: nothing to close.
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
    }
    return engine->xOpen(engine, name, file, flags, outFlags);
}

// Whether an entry is at the name itself, a link or a pipe included: the
// engine then takes a journal there for a crash's, which it opens (refused,
// unless it is a plain file) or, on a connection for reading alone, refuses
// to read past, before anything is read. Looked at without following a link
// and without opening it.
int entryThere(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    if (flags != SQLITE_ACCESS_EXISTS)
        return engine->xAccess(vfs, name, flags, out);
    struct stat st = {};
    const bool there = ::lstat(name, &st) == 0;
    if (there && !S_ISREG(st.st_mode))
        refused = name;
    *out = there && (!S_ISREG(st.st_mode) || st.st_size > 0);
    return SQLITE_OK;
}

// The engine's own open of a file: with O_NOFOLLOW, which it gives every file
// it opens (not the folder it opens to sync it). Not blocking, as a pipe in
// the file's place would hold it up, and only a plain file.
int plainOpen(const char* path, int flags, int mode)
{
    if (!(flags & O_NOFOLLOW))
        return ::open(path, flags, mode);
    const int fd = ::open(path, flags | O_NONBLOCK, mode);
    if (fd < 0) {
        // A link, a folder, a socket (or a pipe no one reads) in its place.
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO) {
            refused = path;
            errno = EISDIR;  // not tried again for reading alone
        }
        return -1;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refused = path;
        errno = EISDIR;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

namespace zx {

void KeepSqliteWritesOffLinks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (vfs == nullptr)
            return;
        // The engine's files on this system, whichever of its file systems
        // opens them, are opened through this.
        if (vfs->iVersion >= 3 && vfs->xSetSystemCall != nullptr)
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(plainOpen));
        // Every database opened without naming a file system goes through ours.
        engine = vfs;
        ownVfs = *vfs;
        ownVfs.zName = "quorvel-unix";
        ownVfs.pNext = nullptr;
        ownVfs.xFullPathname = fullPathname;
        ownVfs.xOpen = openFile;
        ownVfs.xAccess = entryThere;
        sqlite3_vfs_register(&ownVfs, 1);
    });
}

QString EngineErrorText(int code, const QString& engineText)
{
    const std::string entry = std::move(refused);
    refused.clear();
    // What the engine answers a file in the way with: it cannot open it, or
    // (reading alone) cannot roll back what it takes for a crash's journal.
    const int primary = code & 0xff;
    if ((primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY && primary != SQLITE_IOERR) || entry.empty())
        return engineText;
    return QStringLiteral("%1: '%2' is not a plain file (a link, a pipe or a folder has been put in its place)")
        .arg(engineText, QDir::toNativeSeparators(deskrule::ShownPath(QFile::decodeName(QByteArray::fromStdString(entry)))));
}

}  // namespace zx

namespace {

// Before any database of the process is opened.
const bool setUp = (zx::KeepSqliteWritesOffLinks(), true);

}  // namespace

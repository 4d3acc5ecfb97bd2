#include "SqliteFiles.h"

#include <cstdlib>
#include <cstring>
#include <libgen.h>
#include <limits.h>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace {

// A database's own name is first made whole by the engine, which follows the
// links on the way: one in the file's place would have it open the file the
// link leads to. Such a name, as the engine made it, is kept here between
// making it whole and opening it (one thread does both, one after the other),
// and the database is then opened for reading alone.
sqlite3_vfs* engine = nullptr;
sqlite3_vfs ownVfs;
thread_local std::string reachedThroughLink;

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
    const int rc = engine->xFullPathname(engine, name, n, out);
    if (rc == SQLITE_OK_SYMLINK && lastNameIsLink(name, out))
        reachedThroughLink = out;
    return rc;
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    if (name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) && !reachedThroughLink.empty()) {
        if (reachedThroughLink == name && (flags & SQLITE_OPEN_READWRITE))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        reachedThroughLink.clear();
    }
    return engine->xOpen(engine, name, file, flags, outFlags);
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
        // Every database opened without naming a file system goes through ours.
        engine = vfs;
        ownVfs = *vfs;
        ownVfs.zName = "quorvel-unix";
        ownVfs.pNext = nullptr;
        ownVfs.xFullPathname = fullPathname;
        ownVfs.xOpen = openFile;
        sqlite3_vfs_register(&ownVfs, 1);
    });
}

}  // namespace zx

namespace {

// Before any database of the process is opened.
const bool setUp = (zx::KeepSqliteWritesOffLinks(), true);

}  // namespace

#pragma once
// Who may be on a database's folder unseen: the one rule that the presences,
// the run locks and the clearing of leftovers ask (DbPresence.cpp), so that a
// desk start, the Backup program, a restore, a compaction and the automatic
// backup decide alike. Desks of several accounts meet on the lock file beside
// the database and on the folder; an account sees only what it may open, so
// whoever may not see a lock, or a listing, takes it as held: nothing is
// removed and nobody has the database alone where it cannot tell.
#include <QDir>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <sys/types.h>

namespace zx::deskrule {

// The file in a run's working folder whose lock marks the run live.
inline constexpr const char* InUseMark = ".inuse";

// The errno of an open refused because the entry at the path is not a plain
// file: a link (to another account's file, say), a folder, a pipe.
inline constexpr int NotPlainFile = ELOOP;

// Opens path with flags (open(2)'s; O_TRUNC is refused: a file is cut only once
// known to be the folder's own) without following a link in its place and
// only when it is a plain file: -1 with errno NotPlainFile otherwise, or with
// the open's errno. Every account of the desks' group may put entries in the
// shared folder, so whatever a program of this system writes or re-modes
// there is opened through this and never through a link.
int OpenPlainFile(const QString& path, int flags, mode_t mode = 0666);

// Whether fd is a plain file that is the folder's own, with no other name
// (a hard link elsewhere): the only kind this system writes or re-modes.
bool IsOwnPlainFile(int fd);

// Whether an entry is at path that is not a plain file (a link in its place,
// also one that leads nowhere).
bool IsThereAndNotPlain(const QString& path);

// The first of a database's own files (the database, then its journal) that is
// there and not a plain file, as the number of the message that names it (5184,
// 5187) with its path; 0 when both are plain or absent. A program opening the
// database goes no further than that message.
int NotPlainDatabaseFile(const QString& databasePath, QString* path);

// The names of the shared folder, its AutoBackup folder and a backup's
// destination are made, moved and removed only through these: none follows a
// link put in a name's place, none copies, none changes a mode.

// What a look at the name path itself finds: 0 when nothing is there, EEXIST
// when anything is (a plain file, a folder, a link, also one that leads
// nowhere, a pipe), else the errno of a look that failed and tells nothing of
// the name (EACCES: a folder on the way this account may not search; ENOTDIR,
// ELOOP, ENAMETOOLONG).
int LookAt(const QString& path);

// Whether anything is at path itself. A name that cannot be looked at counts
// as taken: what asks this only decides, on the safe side.
bool IsTaken(const QString& path);

// How far a search for a free name goes: base, base_2, ... base_MaxNameNumber.
inline constexpr int MaxNameNumber = 9999;

// The first of base, base_2, base_3 ... base_MaxNameNumber at none of whose
// names in folder (base and the number, then each suffix) anything is.
// Empty when the search ends without one, with *error the errno of the first
// name that could not be looked at, or EEXIST when every name is taken.
QString FreeName(const QString& folder, const QString& base, const QStringList& suffixes, int* error);

// Whether a plain file is at path itself (a link to one is not).
bool IsPlainFileAt(const QString& path);

// Makes path as a new empty plain file of this account's own, with the mode
// the umask gives a new file, where nothing at all is at that name; 0 or the
// errno (EEXIST: the name is taken).
int MakeNewFile(const QString& path);

// Gives the file at from the name to, only where nothing is at to (a link that
// leads nowhere included), and never by a copy; 0 or the errno (EEXIST: the
// name is taken). from and to are in one folder, or at least on one disk.
int RenameNoReplace(const QString& from, const QString& to);

// Removes what is at path, a folder with whatever it holds, without following
// a link (a link is removed as itself, never what it leads to) and without
// changing the mode of anything: what this account may not remove stays.
// Whether nothing is left at path.
bool RemoveTree(const QString& path);

// path as a user knows it: a file named through a working folder's descriptor
// (WorkFolder::reach) is named by where that folder is now.
QString ShownPath(const QString& path);

// Removes what the folder dirFd (opened without following a link) holds, as
// RemoveTree, and then the folder's name at path where that name is still
// this folder: nothing is removed through a name another account turned
// elsewhere. Whether nothing is left of it.
bool RemoveFolder(int dirFd, const QString& path);

// Opens a lock file for writing (made when missing), or else for reading
// alone; -1 with errno set by the first open, whose refusal is the cause where
// the second only finds no file, or NotPlainFile where the entry at path is
// not a plain file (nothing is then opened). With forEveryAccount (the
// presence's file beside the database), a file of this account's own is made
// readable and writable by its group whatever the umask, so that every account
// of the desks' group, of every build, opens and locks it.
int OpenLockFile(const QString& path, bool forEveryAccount);

// Whether every account that may enter folder by its group may open the file
// of fd for a lock: the file is the folder's group's to read and write. What
// a program that may not lock the folder itself needs before it trusts the
// file's lock alone to show every desk.
bool FileReachesEveryDesk(int fd, const QString& folder);

// Whether the lock file fd, locked alone, and its folder (folderHeld: locked
// alone too) show that no desk of any account is open: the file's lock is
// needed, since the builds before lock it alone (a file this account may not
// open, fd -1, may be held unseen); the folder's, unless every account may
// open the file.
bool AloneForEveryDesk(int fd, bool folderHeld, const QString& folder);

// Makes the file fd, where it is this account's own plain file of the folder
// (IsOwnPlainFile), readable and writable by its group whatever the umask gave
// it: the desks' files that every account of the group opens (the presence's
// lock file, the record of the last compaction).
void MakeTheGroups(int fd);

// The entries of folder (filters as QDir's); listed is false when the folder
// cannot be read (a folder of mode 2730, of another account), which tells
// nothing of what is there.
QFileInfoList List(const QString& folder, QDir::Filters filters, bool* listed);

// Whether a backup of any desk may be under way on databaseFolder: a working
// folder of one still marked in use or not yet marked, or a folder that this
// account may not list, where it cannot see the runs' marks.
bool BackupMayBeUnderWay(const QString& databaseFolder);

}  // namespace zx::deskrule

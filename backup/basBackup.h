#pragma once
// The files of a backup and a restore: archive names and comments, which archive
// member a restore accepts, the check of a restored database, and writing it in
// over the live database.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

namespace basBackup {

// The live database in the database folder.
inline const QString DatabaseFile = QStringLiteral("Quorvel.db");

// "Quorvel_" and the moment as yymmdd_hhmm.
QString Stamp(const QDateTime& moment);
// The stamp of a new backup in folder: Stamp(moment), or with "_2", "_3", ...
// when an archive (or its first volume) of that name is already there, so two
// backups in one minute never replace each other. Raises error 75, naming the
// folder and why, when a name there cannot be looked at or every one is taken.
QString FreeStamp(const QString& folder, const QDateTime& moment);
// The archive comment: the long date, a blank and the short time, in one
// locale (UserDates::LongDateAndTime).
QString ArchiveComment(const QDateTime& moment, const QLocale& locale = QLocale());
// Whether name is the one member a backup archive holds: a plain file name
// "Quorvel_yymmdd_hhmm.db", or with a numbered suffix "_N" before ".db".
bool IsBackupMemberName(const QString& name);
// A new file name in folder for the copy of the database a restore replaces:
// "Quorvel_B4Restored_yymmdd_hhmm.db", numbered when taken; raises as FreeStamp.
QString FreeSafetyCopyPath(const QString& folder, const QDateTime& moment);

// What the check of an extracted database found.
enum class DatabaseCheck { Valid, NotValid, Newer };
// Opens path read-only: a valid database opens as SQLite, passes its integrity
// check and holds the configuration row; Newer when its version (returned in
// version) is later than programVersion, compared as text.
DatabaseCheck CheckRestoredDatabase(const QString& path, const QString& programVersion, QString& version);

// The most bytes an archive member may extract to, read from its first 100
// bytes: the size the SQLite header gives (page size times page count), or -1
// when they are not an SQLite database's header. 0: the header gives no size.
qint64 DatabaseMemberLimit(const QByteArray& first100);

// For tests: called at each named point of a restore ("SafetyCopy:Step",
// "SafetyCopy:Written", "SafetyCopy:Placed", "Restore:Written") and of a
// backup ("Backup:Copied": the copy is in the working folder, not yet
// archived). Empty to remove.
void SetStepHook(std::function<void(const QString&)> hook);
// Reports step to the hook, if any.
void ReportStep(const QString& step);

// Error number of a database held by another user.
inline constexpr qint32 ErrInUse = 70;

// Writes the database at source in over live through SQLite's backup API, under
// an exclusive lock taken before anything is written, after keeping the current
// database as safetyCopy (a new file, written under a temporary name beside it
// and renamed once complete). The restored database keeps the live one's
// rollback journal, whatever mode source was in (source, a file of the restore's
// own, is switched). Raises ErrInUse while another program has live open (its
// presence, see DbPresence.h) or another connection holds it; on any failure
// live is as it was.
void RestoreOver(const QString& source, const QString& live, const QString& safetyCopy);

}  // namespace basBackup

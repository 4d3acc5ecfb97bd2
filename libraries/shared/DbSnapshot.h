#pragma once
// A consistent copy of an SQLite database, taken through SQLite's backup API on a
// read-only connection of its own (never by copying the file, which another
// workstation may be writing). The automatic backup and the Backup program both
// copy the database this way.
#include <QString>

namespace cmnDbExecute {

// Writes a consistent copy of the SQLite database at source to target (replaced
// when present; written beside it and renamed into place). Raises a ZXError with
// the engine's result code and message (SQLITE_BUSY while a writer holds the file
// beyond the busy timeout), 53 when source does not exist.
void SnapshotDatabase(const QString& source, const QString& target, const QString& errorSource);

}  // namespace cmnDbExecute

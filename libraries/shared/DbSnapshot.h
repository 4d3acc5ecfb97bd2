#pragma once
// A consistent copy of an SQLite database, taken through SQLite's backup API on a
// read-only connection of its own (never by copying the file, which another
// workstation may be writing). The automatic backup and the Backup program both
// copy the database this way.
#include <QString>
#include <functional>

namespace cmnDbExecute {

// How a copy went: its whole time, the longest time it held the database's read
// lock at once (one step), its steps, and how often a commit of another program
// made it start again.
struct SnapshotTimes {
    double totalMs = 0;
    double longestHoldMs = 0;
    int steps = 0;
    int restarts = 0;
};

// Pages copied per step: each step takes and releases the read lock, so a writer
// of another program waits at most one step.
inline constexpr int SnapshotPagesPerStep = 256;

// Writes a consistent copy of the SQLite database at source to target (replaced
// when present; written beside it and renamed into place). The copy goes in
// steps of a few pages, the read lock let go between them, so other programs
// save meanwhile; a commit of theirs starts the copy again. Raises a ZXError with
// the engine's result code and message (SQLITE_BUSY while a writer holds the file
// beyond the busy timeout, or when other programs' commits kept restarting the
// copy), 53 when source does not exist.
// made, when given, is called once the copy's file is made beside target,
// before a byte is written to it (a test's hook).
void SnapshotDatabase(const QString& source, const QString& target, const QString& errorSource,
                      SnapshotTimes* times = nullptr, const std::function<void()>& made = {});

}  // namespace cmnDbExecute

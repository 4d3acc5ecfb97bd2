#pragma once
// Every file the engine opens, a database and each of its journals, is opened
// without following a link at its own name and without blocking, and only as
// a plain file: every account of the desks' group may put entries in the
// shared folder, and a link there would have this account write whatever file
// it leads to, a pipe would hold the open up for good. A database's own name,
// which the engine makes whole by following the links on its way, is refused
// where its last part is a link.
#include <QString>

namespace zx {

// Sets it up for the whole process (once; every program linking this library
// has it set up as the library loads).
void KeepSqliteWritesOffLinks();

// The engine's message for code with, where the engine met a file on this
// thread since the last call that is not a plain file (a link, a pipe, a
// folder at a journal's name) and code is what it answers one with, the file's
// name: what a user needs to find what is in the way. Clears what it told.
QString EngineErrorText(int code, const QString& engineText);

}  // namespace zx

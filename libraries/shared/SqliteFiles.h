#pragma once
// A database reached through a link in its file's place is opened for reading
// alone: every account of the desks' group may put entries in the shared
// folder, and the engine, which follows the links of a database's name before
// it opens the file, would otherwise have this account write whatever file
// the link leads to. (The engine itself opens its journals and other files
// without following a link.)
namespace zx {

// Sets it up for the whole process (once; every program linking this library
// has it set up as the library loads).
void KeepSqliteWritesOffLinks();

}  // namespace zx

#pragma once
// Helpers shared by the members of Database.
#include <QString>
#include <QStringList>
#include <cstddef>

namespace zxdatabase::internal {

// Raises string id of the library with ~1 to ~3 filled.
[[noreturn]] void RaiseString(qint32 id, const QStringList& values, const QString& source);
// SQLite files carry no password: anything but the empty one raises 10207.
void RequireNoPassword(const QString& password, const QString& source);
// How many cores this process may run on: its affinity, else the machine's count.
size_t UsableCores();
// The full integrity check of a database file nobody writes to: "ok", or the
// first problem found, as PRAGMA integrity_check words it.
QString CheckDatabaseFile(const QString& path);

}  // namespace zxdatabase::internal

#pragma once
// Helpers for tests: the temporary folder of this test program and where the
// built program files are.
#include <QString>

namespace testsupport {

// A folder private to this test process, removed when it ends.
QString TempRoot();
// A new empty folder under TempRoot().
QString NewTempDir(const QString& prefix = QStringLiteral("t"));
// The folder with the built programs, libraries and databases.
QString BinDir();
// The source tree (for golden files and fixtures).
QString SourceDir();

}  // namespace testsupport

#include "TestSupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace testsupport {

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quorvel-test-XXXXXX"));
    return dir;
}

QString TempRoot()
{
    return tempDir().path();
}

QString NewTempDir(const QString& prefix)
{
    static QAtomicInt counter;
    const QString path = QStringLiteral("%1/%2%3").arg(TempRoot(), prefix).arg(counter.fetchAndAddRelaxed(1));
    QDir().mkpath(path);
    return path;
}

QString BinDir()
{
    // Set by ctest; a test program run by hand finds bin/ beside its own tests/ folder.
    const QString dir = qEnvironmentVariable("QUORVEL_BIN_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath();
}

QString SourceDir()
{
    return qEnvironmentVariable("QUORVEL_SOURCE_DIR");
}

}  // namespace testsupport

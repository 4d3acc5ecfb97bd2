#include "TestSupport.h"

#include <QAtomicInt>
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
    return qEnvironmentVariable("QUORVEL_BIN_DIR");
}

QString SourceDir()
{
    return qEnvironmentVariable("QUORVEL_SOURCE_DIR");
}

}  // namespace testsupport

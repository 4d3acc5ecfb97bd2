#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, data and runtime folders of a test live in its own temporary folder.
    const QString root = testsupport::TempRoot();
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    qputenv("QUORVEL_CONFIG_DIR", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    QFile::setPermissions(root + QStringLiteral("/runtime"),  // the test's own new folder: no other account's name
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Every write of a table with stored-state rules must have asked them.
    qputenv("QUORVEL_WRITES_ASK_RULES", "1");

    // Lock files are checked often, so a restore after a fresh presence waits little.
    if (qEnvironmentVariableIsEmpty("QUORVEL_PRESENCE_CHECK_MS"))
        qputenv("QUORVEL_PRESENCE_CHECK_MS", "100");

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zentorix"));
    QApplication::setApplicationName(QStringLiteral("QuorvelTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

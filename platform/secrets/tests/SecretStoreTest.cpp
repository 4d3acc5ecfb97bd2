/*
 * Checks that with no secret service to reach, secrets are kept, replaced and forgotten in memory,
 * and that the first one is in no file under the temporary root. The steps build on each other:
 * the first failed call marks the service as down for the rest of the process, and later calls use
 * memory alone.
 */
#include "SecretStore.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Whether any file under the folder holds the text.
bool anyFileHolds(const QString& folder, const QByteArray& text)
{
    // Hidden files and subfolders are searched too; a file that cannot be opened is passed over.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            return true;
    }
    return false;
}

}  // namespace

TEST(SecretStore, KeepsSecretsInMemoryForTheSessionWhenNoServiceAnswers)
{
    // No session bus, so no secret service can answer.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + testsupport::NewTempDir() + "/no-bus").toUtf8());

    EXPECT_EQ(secrets::Read(QStringLiteral("UserOptions/1/optEmailPassword")), QString());
    EXPECT_FALSE(secrets::Write(QStringLiteral("UserOptions/1/optEmailPassword"), QStringLiteral("m41l-S3cret")));
    EXPECT_TRUE(secrets::SessionOnly());
    EXPECT_EQ(secrets::Read(QStringLiteral("UserOptions/1/optEmailPassword")), QStringLiteral("m41l-S3cret"));
    // Another user's key stays empty, so entries are kept apart by the full key.
    EXPECT_EQ(secrets::Read(QStringLiteral("UserOptions/2/optEmailPassword")), QString());

    secrets::Write(QStringLiteral("UserOptions/1/optEmailPassword"), QStringLiteral("second"));
    EXPECT_EQ(secrets::Read(QStringLiteral("UserOptions/1/optEmailPassword")), QStringLiteral("second"));
    secrets::Remove(QStringLiteral("UserOptions/1/optEmailPassword"));
    EXPECT_EQ(secrets::Read(QStringLiteral("UserOptions/1/optEmailPassword")), QString());

    // Nothing went to a settings or data file on the way.
    EXPECT_FALSE(anyFileHolds(testsupport::TempRoot(), "m41l-S3cret"));
}

/*
 * Runs RegistrySettings against real INI files in the folder QUORVEL_CONFIG_DIR names, which must
 * be set before the tests start. The tests share user.ini and machine.ini, and some expect a value
 * or key to be absent at first, so the folder should start out empty. They cover the choice of
 * file, values read back through new objects, key creation, and matching without case.
 */
#include "RegistrySettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(RegistrySettings, LivesInTheRedirectedFolder)
{
    // With the variable unset this fails, as ConfigFolder then falls back to the platform's
    // settings folder.
    EXPECT_EQ(RegistrySettings::ConfigFolder(), qEnvironmentVariable("QUORVEL_CONFIG_DIR"));
    EXPECT_NE(RegistrySettings::FileForRoot(1), RegistrySettings::FileForRoot(2));
    EXPECT_TRUE(RegistrySettings::FileForRoot(3).isEmpty());
}

TEST(RegistrySettings, RoundTripsTextAndNumbers)
{
    {
        RegistrySettings reg;
        ASSERT_TRUE(reg.OpenKey(2, QStringLiteral("Software\\Zentorix\\Quorvel")));
        EXPECT_EQ(reg.GetValue(QStringLiteral("Multi User"), QStringLiteral("S")).toString(), "S");
        EXPECT_TRUE(reg.SetValue(QStringLiteral("Multi User"), QStringLiteral("M"), 1));
        // The space, semicolon and equals sign all have a meaning in INI syntax and must come back
        // unchanged.
        EXPECT_TRUE(reg.SetValue(QStringLiteral("Database Location"), QStringLiteral("/srv/a b;c=d"), 1));
    }
    {
        RegistrySettings reg;
        ASSERT_TRUE(reg.OpenKey(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Main")));
        EXPECT_TRUE(reg.SetValue(QStringLiteral("Left"), 120, 4));
        EXPECT_TRUE(reg.SetValue(QStringLiteral("Maximised"), true, 4));
    }
    RegistrySettings reg;
    reg.OpenKey(2, QStringLiteral("Software\\Zentorix\\Quorvel"));
    EXPECT_EQ(reg.GetValue(QStringLiteral("Multi User"), QStringLiteral("S")).toString(), "M");
    EXPECT_EQ(reg.GetValue(QStringLiteral("Database Location")).toString(), "/srv/a b;c=d");
    EXPECT_FALSE(reg.GetValue(QStringLiteral("Left")).isValid());  // roots do not mix
    // SOFTWARE folds to the same group as the Software written above, so the values are found.
    reg.OpenKey(1, QStringLiteral("SOFTWARE\\Zentorix\\Quorvel\\Main"));
    EXPECT_EQ(reg.GetValue(QStringLiteral("Left"), 0).toLongLong(), 120);
    EXPECT_EQ(reg.GetValue(QStringLiteral("Maximised"), 0).toLongLong(), -1);
    // Top was never stored, so the default comes back.
    EXPECT_EQ(reg.GetValue(QStringLiteral("Top"), 55).toLongLong(), 55);
}

TEST(RegistrySettings, KeyExists)
{
    RegistrySettings reg;
    EXPECT_FALSE(reg.KeyExists(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Form7"), false));
    // bCreate changes only the answer; nothing is written until SetValue stores Width below, after
    // which the check without bCreate succeeds too.
    EXPECT_TRUE(reg.KeyExists(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Form7"), true));
    reg.OpenKey(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Form7"));
    reg.SetValue(QStringLiteral("Width"), 800, 4);
    EXPECT_TRUE(reg.KeyExists(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Form7"), false));
    // No file belongs to root 9, so the call fails before bCreate is considered.
    EXPECT_FALSE(reg.KeyExists(9, QStringLiteral("Software"), true));
}

TEST(RegistrySettings, KeysAndNamesMatchWithoutCase)
{
    // A machine file written by hand, spelt as the registry key reads.
    {
        QFile f(RegistrySettings::FileForRoot(2));
        // This test may run alone, before any OpenKey has made the folder.
        QDir().mkpath(QFileInfo(f).absolutePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Software\\Zentorix\\Quorvel]\nMulti User=M\nDatabase Location=/srv/quorvel\n");
    }
    RegistrySettings reg;
    EXPECT_TRUE(reg.KeyExists(2, QStringLiteral("software\\zentorix\\QUORVEL"), false));
    reg.OpenKey(2, QStringLiteral("Software\\Zentorix\\Quorvel"));
    EXPECT_EQ(reg.GetValue(QStringLiteral("Multi User"), QStringLiteral("S")).toString(), "M");
    EXPECT_EQ(reg.GetValue(QStringLiteral("MULTI USER"), QStringLiteral("S")).toString(), "M");
    reg.OpenKey(2, QStringLiteral("SOFTWARE\\ZENTORIX\\QUORVEL"));
    EXPECT_EQ(reg.GetValue(QStringLiteral("database location")).toString(), "/srv/quorvel");

    // Writing a value under another spelling changes the one stored value.
    EXPECT_TRUE(reg.SetValue(QStringLiteral("multi user"), QStringLiteral("S")));
    RegistrySettings again;
    again.OpenKey(2, QStringLiteral("Software\\Zentorix\\Quorvel"));
    EXPECT_EQ(again.GetValue(QStringLiteral("Multi User")).toString(), "S");
    QFile f(RegistrySettings::FileForRoot(2));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the Multi User entry can match here: the database location reads "=/srv/quorvel" in the
    // file.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count(QStringLiteral("=S")), 1);
    // Closed first, since Windows does not remove a file that is still open.
    f.close();
    QFile::remove(RegistrySettings::FileForRoot(2));
}

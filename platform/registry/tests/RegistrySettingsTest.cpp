#include "RegistrySettings.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(RegistrySettings, LivesInTheRedirectedFolder)
{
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
    reg.OpenKey(1, QStringLiteral("SOFTWARE\\Zentorix\\Quorvel\\Main"));
    EXPECT_EQ(reg.GetValue(QStringLiteral("Left"), 0).toLongLong(), 120);
    EXPECT_EQ(reg.GetValue(QStringLiteral("Maximised"), 0).toLongLong(), -1);
    EXPECT_EQ(reg.GetValue(QStringLiteral("Top"), 55).toLongLong(), 55);
}

TEST(RegistrySettings, KeyExists)
{
    RegistrySettings reg;
    EXPECT_FALSE(reg.KeyExists(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Form7"), false));
    EXPECT_TRUE(reg.KeyExists(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Form7"), true));
    reg.OpenKey(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Form7"));
    reg.SetValue(QStringLiteral("Width"), 800, 4);
    EXPECT_TRUE(reg.KeyExists(1, QStringLiteral("Software\\Zentorix\\Quorvel\\Form7"), false));
    EXPECT_FALSE(reg.KeyExists(9, QStringLiteral("Software"), true));
}

#include "Clock.h"
#include "DbValue.h"

#include <gtest/gtest.h>

#include <ctime>

namespace dv = zx::DbValue;

TEST(DbValue, DatesToTheDatabaseText)
{
    EXPECT_EQ(dv::DateToDb(QDate(2024, 2, 29)).toString(), "2024-02-29 00:00:00");
    EXPECT_EQ(dv::DateToDb(QDateTime(QDate(2024, 2, 29), QTime(13, 5))).toString(), "2024-02-29 13:05:00");
    EXPECT_EQ(dv::DateToDb(QTime(21, 5, 7)).toString(), "1899-12-30 21:05:07");
    EXPECT_TRUE(dv::DateToDb(QVariant()).isNull());
    EXPECT_TRUE(dv::DateToDb(QDate()).isNull());
    EXPECT_TRUE(dv::DateToDb(QStringLiteral("not a date")).isNull());
}

TEST(DbValue, DatabaseTextToDates)
{
    EXPECT_EQ(dv::ToDateTime(QStringLiteral("2024-02-29 13:05:00")), QDateTime(QDate(2024, 2, 29), QTime(13, 5)));
    EXPECT_EQ(dv::ToDate(QStringLiteral("2024-02-29 00:00:00")), QDate(2024, 2, 29));
    EXPECT_EQ(dv::ToDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(dv::ToTime(QStringLiteral("1899-12-30 21:05:00")), QTime(21, 5));
    EXPECT_EQ(dv::ToDateTime(QStringLiteral("2024-02-29T13:05:00.000")), QDateTime(QDate(2024, 2, 29), QTime(13, 5)));
    EXPECT_FALSE(dv::ToDateTime(QVariant()).isValid());
    EXPECT_FALSE(dv::ToDateTime(QStringLiteral("")).isValid());
    EXPECT_FALSE(dv::ToDateTime(QStringLiteral("2024-02-30 00:00:00")).isValid());
    // Text order is time order.
    EXPECT_LT(dv::FromDateTime(QDateTime(QDate(2024, 1, 9), QTime(23, 0))),
              dv::FromDateTime(QDateTime(QDate(2024, 1, 10), QTime(1, 0))));
}

TEST(DbValue, Booleans)
{
    EXPECT_EQ(dv::FromBool(true), -1);
    EXPECT_EQ(dv::FromBool(false), 0);
    EXPECT_EQ(dv::BoolToDb(true).toInt(), -1);
    EXPECT_TRUE(dv::BoolToDb(QVariant()).isNull());
    struct Case { QVariant v; bool expected; };
    const Case cases[] = {
        {-1, true}, {1, true}, {0, false}, {QStringLiteral("True"), true}, {QStringLiteral("false"), false},
        {QStringLiteral("-1"), true}, {QStringLiteral(""), false}, {QVariant(), false}, {2.5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dv::ToBool(c.v), c.expected) << c.v.toString().toStdString();
}

TEST(Clock, FixedClockDrivesNowAndToday)
{
    zx::Clock::SetFixed(QDateTime(QDate(2025, 3, 10), QTime(8, 59, 30)));
    EXPECT_EQ(zx::Clock::Today(), QDate(2025, 3, 10));
    zx::Clock::Advance(60);
    EXPECT_EQ(zx::Clock::Now(), QDateTime(QDate(2025, 3, 10), QTime(9, 0, 30)));
    zx::Clock::Release();
    EXPECT_FALSE(zx::Clock::IsFixed());
    EXPECT_EQ(zx::Clock::Now().time().msec(), 0);
}

TEST(Clock, KeepingTheLocalZoneKeepsLocalTimes)
{
    const QByteArray saved = qgetenv("TZ");
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const auto offsets = [] {
        QList<int> out;
        for (const QDate d : {QDate(2026, 1, 15), QDate(2026, 7, 15)})
            out << QDateTime(d, QTime(12, 0)).offsetFromUtc();
        return out;
    };
    // No zone chosen: the system's, now read once.
    qunsetenv("TZ");
    tzset();
    const QList<int> system = offsets();
    zx::Clock::KeepLocalZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(offsets(), system);
    // A zone chosen for the program stays chosen.
    qputenv("TZ", "America/New_York");
    tzset();
    zx::Clock::KeepLocalZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("America/New_York"));
    EXPECT_EQ(offsets(), QList<int>({-5 * 3600, -4 * 3600}));
    if (wasSet)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(DbValue, DatesAndTimesAsUsersTypeThem)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    struct Case { const char* text; QLocale locale; QDateTime expected; };
    const Case cases[] = {
        {"2/3/2007", us, QDateTime(QDate(2007, 2, 3), QTime(0, 0))},
        {"03/02/2007", uk, QDateTime(QDate(2007, 2, 3), QTime(0, 0))},
        {"2/3/29", us, QDateTime(QDate(2029, 2, 3), QTime(0, 0))},
        {"2/3/30", us, QDateTime(QDate(1930, 2, 3), QTime(0, 0))},
        {"2/3/2007 1:05 PM", us, QDateTime(QDate(2007, 2, 3), QTime(13, 5))},
        {"2007-02-03 13:05:07", uk, QDateTime(QDate(2007, 2, 3), QTime(13, 5, 7))},
        {"2007-2-3", us, QDateTime(QDate(2007, 2, 3), QTime(0, 0))},
        {"2/30/2007", us, QDateTime()},
        {"2/3/2007 25:00", us, QDateTime()},
        {"soon", us, QDateTime()},
        {"", us, QDateTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dv::ReadUserDate(QString::fromUtf8(c.text), c.locale), c.expected) << c.text;

    EXPECT_EQ(dv::ReadUserTime(QStringLiteral("9:05 PM")), QTime(21, 5));
    EXPECT_EQ(dv::ReadUserTime(QStringLiteral("12:10 am")), QTime(0, 10));
    EXPECT_EQ(dv::ReadUserTime(QStringLiteral("9 p.m.")), QTime(21, 0));
    EXPECT_EQ(dv::ReadUserTime(QStringLiteral("21:05:30")), QTime(21, 5, 30));
    EXPECT_FALSE(dv::ReadUserTime(QStringLiteral("13:00 PM")).isValid());
    EXPECT_FALSE(dv::ReadUserTime(QStringLiteral("9")).isValid());
    EXPECT_FALSE(dv::ReadUserTime(QStringLiteral("10:60")).isValid());
}

// A day whose local midnight the clock skips (a change at midnight) is still
// read, written and typed as that day at 00:00:00.
TEST(DbValue, DaysWithoutALocalMidnightKeepTheirDay)
{
    const QByteArray saved = qgetenv("TZ");
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    struct Case {
        const char* zone;
        QDate day;
    };
    const Case cases[] = {{"America/Santiago", QDate(2024, 9, 8)}, {"Asia/Beirut", QDate(2024, 3, 31)},
                          {"Africa/Cairo", QDate(2024, 4, 26)},    {"America/Havana", QDate(2024, 3, 10)},
                          {"Atlantic/Azores", QDate(2025, 3, 30)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        qputenv("TZ", c.zone);
        tzset();
        const QString stored = zx::DbValue::FromDate(c.day);
        EXPECT_EQ(zx::DbValue::ToDate(stored), c.day);
        EXPECT_EQ(zx::DbValue::ToTime(stored), QTime(0, 0));
        EXPECT_EQ(zx::DbValue::FromDateTime(zx::DbValue::ToDateTime(stored)), stored);
        EXPECT_EQ(zx::DbValue::DateToDb(zx::DbValue::WallTime(c.day)).toString(), stored);
        EXPECT_EQ(zx::DbValue::FromDateTime(zx::DbValue::WallTime(c.day).addDays(1)),
                  zx::DbValue::FromDate(c.day.addDays(1)));
        const QDateTime typed = zx::DbValue::ReadUserDate(c.day.toString(QStringLiteral("M/d/yyyy")),
                                                          QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(typed.isValid());
        EXPECT_EQ(zx::DbValue::FromDateTime(typed), stored);
        // An ordinary time of the same day stays a local time.
        EXPECT_EQ(zx::DbValue::ToDateTime(zx::DbValue::FromDate(c.day).left(11) + QStringLiteral("12:00:00")).timeSpec(),
                  Qt::LocalTime);
    }
    if (wasSet)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

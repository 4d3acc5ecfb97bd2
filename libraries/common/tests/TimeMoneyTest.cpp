/*
 * Checks the time and money helpers of Common: the difference between two times, the price of a
 * duration at an hourly rate, a rewrite of time format codes, and a pause. Tables of inputs and
 * expected results drive the tests, with amounts given as raw integers so that rounding is
 * compared exactly. Inputs that must fail go through ExpectError, which checks the error's number
 * and source.
 */
#include "Common.h"
#include "CommonTestSupport.h"
#include "ZXError.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using zx::Currency;

namespace {

// ADD_FAILURE records a missing error without leaving the function, so the checks after it still
// run. An exception of another type isn't caught here and fails the test itself.
template <class F>
void ExpectError(F&& f, qint32 number, const char* source)
{
    try {
        f();
        ADD_FAILURE() << "no error, expected " << number;
    } catch (const zx::ZXError& e) {
        EXPECT_EQ(e.number(), number);
        EXPECT_EQ(e.source(), QString::fromLatin1(source));
        EXPECT_FALSE(e.description().isEmpty());
    }
}

}  // namespace

TEST(CalculateTimeDifference, GivesHoursAndMinutes)
{
    LocaleScope scope(EnUs());
    Common c;
    struct Case { QString start, end, out; };
    // An end before the start gives "-2" instead of a difference. Hours and minutes aren't padded:
    // 09:00 to 10:05 is "1:5". From 09:00:59 to 09:01:00 is one second, but without the seconds
    // the minutes differ by one, hence "0:1".
    const Case cases[] = {
        {"10:00", "09:00", "-2"},
        {"09:00", "10:05", "1:5"},
        {"09:00", "10:30", "1:30"},
        {"9:00", "09:00", "0:0"},
        {"09:00:59", "09:01:00", "0:1"},   // seconds are dropped
        {"09:00:30", "09:00:10", "-2"},    // but still say which is later
        {"9:00 AM", "1:15 PM", "4:15"},
        {"3/1/2024 09:00", "10:00", "1:0"},  // a date part is ignored
        {"00:00", "23:59", "23:59"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(c.CalculateTimeDifference(t.start, t.end), t.out) << t.start.toStdString() << " " << t.end.toStdString();

    ExpectError([&] { c.CalculateTimeDifference("soon", "10:00"); }, 13, "ZXCommon - CalculateTimeDifference");
    ExpectError([&] { c.CalculateTimeDifference("10:00", ""); }, 13, "ZXCommon - CalculateTimeDifference");
}

TEST(CalculateHourlyRateMultipliedTime, PricesHoursExactlyAndMinutesToFourPlaces)
{
    LocaleScope scope(EnUs());
    Common c;
    struct Case { qint64 rateRaw; QString time; qint64 outRaw; };
    // Raw amounts count ten-thousandths, so 250000 is 25. For "1:05" the hour gives 250000 and the
    // five minutes 250000 * 5 / 60 = 20833.33, together 270833 after rounding.
    const Case cases[] = {
        {300000, "2:00", 600000},       // 30 for two hours is 60
        {250000, "0:50", 208333},       // 25 for 50 minutes is 20.8333
        {300000, "1:20", 400000},
        {250000, "1:05", 270833},
        {123456, "2:00", 246912},
        {300000, "1 h 30", 450000},     // a locale's own separator reads in any locale
        {300000, "05:05", 1525000},
        {1, "0:30", 0},                 // 0.00005 rounds to the even 0.0000
        {3, "0:30", 2},                 // 0.00015 rounds to the even 0.0002
        {250000, "0:0", 0},
        {-250000, "0:50", -208333},
    };
    for (const auto& t : cases)
        EXPECT_EQ(c.CalculateHourlyRateMultipliedTime(Currency::fromRaw(t.rateRaw), t.time).raw(), t.outRaw)
            << t.rateRaw << " " << t.time.toStdString();

    const Currency rate = Currency::fromUnits(25);
    // Text with no separator gives error 5, while a separator with an unreadable or empty part
    // gives 13.
    ExpectError([&] { c.CalculateHourlyRateMultipliedTime(rate, "150"); }, 5, "ZXCommon - CalculateHourlyRateMultipliedTime");
    ExpectError([&] { c.CalculateHourlyRateMultipliedTime(rate, ":30"); }, 13, "ZXCommon - CalculateHourlyRateMultipliedTime");
    ExpectError([&] { c.CalculateHourlyRateMultipliedTime(rate, "1:xx"); }, 13, "ZXCommon - CalculateHourlyRateMultipliedTime");
    // Hours and minutes as the time boxes take them: no decimals, no seconds.
    ExpectError([&] { c.CalculateHourlyRateMultipliedTime(rate, "1.5:00"); }, 13, "ZXCommon - CalculateHourlyRateMultipliedTime");
    ExpectError([&] { c.CalculateHourlyRateMultipliedTime(rate, "1:30:15"); }, 13, "ZXCommon - CalculateHourlyRateMultipliedTime");
}

TEST(FormatCodeForFormatFunction, TurnsAClosingTtIntoAmpm)
{
    Common c;
    struct Case { QString in, out; };
    // The match is case-sensitive and limited to the end of the text: a leading "tt", an
    // upper-case "TT" and a single "t" stay as they are.
    const Case cases[] = {
        {"h:mm:ss tt", "h:mm:ss AMPM"}, {"tt h:mm", "tt h:mm"}, {"h:mm TT", "h:mm TT"}, {"tt", "AMPM"}, {"", ""},
        {"h:mm t", "h:mm t"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(c.FormatCodeForFormatFunction(t.in), t.out) << t.in.toStdString();
}

TEST(Pause, WaitsToTheSecondAndNeverFails)
{
    Common c;
    QElapsedTimer timer;
    timer.start();
    // Zero and negative lengths must return at once; the limit of 100 ms leaves room for a slow
    // machine.
    c.Pause(0);
    c.Pause(-5);
    EXPECT_LT(timer.elapsed(), 100);
    timer.restart();
    // There is an upper bound but no lower one: started 0.7 s into a second, the pause may end
    // after about 0.3 s.
    c.Pause(1);
    EXPECT_LE(timer.elapsed(), 1100);  // counted from the start of the current second
}

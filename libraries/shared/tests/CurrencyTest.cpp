#include "Currency.h"

#include <gtest/gtest.h>

using zx::Currency;

TEST(Currency, ParsesInTheUsersLocale)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case { QString text; QLocale locale; std::optional<qint64> raw; };
    const Case cases[] = {
        {"1,234.5678", en, 12345678},
        {"1234.5", en, 12345000},
        {"$12.50", en, 125000},
        {"-3", en, -30000},
        {"(3.00)", en, -30000},
        {".25", en, 2500},
        {"1.234,5", de, 12345000},
        {"0.12345", en, std::nullopt},  // more than 4 decimals
        {"0.12340", en, 1234},         // trailing zero past 4 places is harmless
        {"", en, std::nullopt},
        {"abc", en, std::nullopt},
        {"1.2.3", en, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = Currency::parse(c.text, c.locale);
        ASSERT_EQ(got.has_value(), c.raw.has_value()) << c.text.toStdString();
        if (got) {
            EXPECT_EQ(got->raw(), *c.raw) << c.text.toStdString();
        }
    }
}

TEST(Currency, RealRoundTripsToFourPlaces)
{
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toString(), "0.3000");
    EXPECT_EQ(Currency::fromDouble(20.833333333).toString(), "20.8333");
    EXPECT_EQ(Currency::fromDouble(-0.00005).raw(), -1);  // half away from zero at the 5th place
    const Currency c = Currency::fromRaw(12345678);
    EXPECT_EQ(Currency::fromDouble(c.toDouble()), c);
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QVariant(7)).toString(), "7.0000");
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("2.5"))).toString(), "2.5000");
    // A REAL's own text, noise and all, reads as the value rounded; a typed
    // amount of more decimals stays refused.
    EXPECT_EQ(Currency::parseDbText(QStringLiteral("170.10000000000002"))->toString(), "170.1000");
    EXPECT_EQ(Currency::parseDbText(QStringLiteral("-0.30000000000000004"))->toString(), "-0.3000");
    EXPECT_FALSE(Currency::parseDbText(QStringLiteral("1e300")).has_value());
    EXPECT_FALSE(Currency::parseDbText(QStringLiteral("123456789012345.5")).has_value());
    EXPECT_FALSE(Currency::parseTyped(QStringLiteral("170.10000000000002")).has_value());
}

// The money range: typed amounts in it are taken, and each one reads back from
// the double a REAL column gives exactly; amounts just past it are refused.
TEST(Currency, AmountsInTheMoneyRangeReadBackExactlyAndPastItAreRefused)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    struct Case { const char* text; std::optional<qint64> raw; };
    const Case cases[] = {
        {"99,999,999,999.9999", Currency::LimitRaw},
        {"-99,999,999,999.9999", -Currency::LimitRaw},
        {"(99999999999.9999)", -Currency::LimitRaw},
        {"0000099999999999.9999", Currency::LimitRaw},
        {"99,999,999,999.99", 999999999999900},
        {"12,345,678,901.2345", 123456789012345},
        {"100,000,000,000", std::nullopt},
        {"-100000000000", std::nullopt},
        {"100000000000.0000", std::nullopt},
        {"99,999,999,999,999.9999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = Currency::parse(QString::fromLatin1(c.text), en);
        ASSERT_EQ(got.has_value(), c.raw.has_value());
        if (!got)
            continue;
        EXPECT_EQ(got->raw(), *c.raw);
        EXPECT_TRUE(got->inRange());
        EXPECT_EQ(Currency::fromDouble(got->toDouble()), *got);
        EXPECT_EQ(Currency::fromVariant(QVariant(got->toDouble())), *got);
    }
    EXPECT_FALSE(Currency::fromRaw(Currency::LimitRaw + 1).inRange());
    EXPECT_FALSE(Currency::fromRaw(-Currency::LimitRaw - 1).inRange());
}

TEST(Currency, TaxRoundingIsHalfEvenToTwoPlaces)
{
    struct Case { double in; const char* out; };
    const Case cases[] = {
        {0.125, "0.1200"}, {0.135, "0.1400"}, {0.1251, "0.1300"}, {2.675, "2.6800"},
        {-0.125, "-0.1200"}, {-0.135, "-0.1400"}, {1.005, "1.0000"}, {0.0049, "0.0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).toCents().toString(), c.out) << c.in;
}

TEST(Currency, ArithmeticStaysExact)
{
    const Currency price = Currency::fromDouble(19.99);
    const Currency rate = Currency::fromDouble(0.0825);
    EXPECT_EQ((price * rate).toString(), "1.6492");  // 1.649175 -> half-even at 4 places
    EXPECT_EQ((price * 3).toString(), "59.9700");
    EXPECT_EQ(Currency::fromUnits(25).times(50.0 / 60.0).toString(), "20.8333");
    EXPECT_EQ(Currency::fromUnits(10).dividedBy(3).toString(), "3.3333");
    EXPECT_EQ(Currency::fromDouble(1234.5).format(QLocale(QLocale::English, QLocale::UnitedStates)), "1,234.50");
}

TEST(Currency, ReadsTheDatabasesFormOnly)
{
    struct Case { QString text; std::optional<qint64> raw; };
    const Case cases[] = {
        {"123.4500", 1234500},
        {"-0.5", -5000},
        {"-.5", -5000},
        {".5", 5000},
        {"5.", 50000},
        {"1.234500", 12345},
        {"1.23451", 12345},
        {"12345678901234", 123456789012340000},
        {"123456789012345", std::nullopt},
        {"000000000000001", 10000},
        {" 12.5 ", 125000},
        {"1,5", std::nullopt},
        {"$5", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"1e5", std::nullopt},
        {"1.2.3", std::nullopt},
        {QStringLiteral("\u0661\u0662"), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Currency> read = Currency::parseDbText(c.text);
        ASSERT_EQ(read.has_value(), c.raw.has_value()) << c.text.toStdString();
        if (read)
            EXPECT_EQ(read->raw(), *c.raw) << c.text.toStdString();
    }
}

// An appointment's figures after a discount, worked by the one routine the
// screens and the data layer share: two discounts whose tax falls on half a
// cent (4.835 and 114.145, each to the even cent), one and two taxes under
// both tax rules, and a sweep of amounts and discounts over which the figures
// must add up to the cent and keep within a cent of the services total less
// the discount.
TEST(Currency, DiscountedTotalsAddUpToTheCent)
{
    const auto money = [](const char* text) { return *Currency::parseDbText(QString::fromLatin1(text)); };
    struct Case {
        bool onTop;
        const char *services, *tax1, *tax2, *discount;
        const char *sub, *t1, *t2, *total;
    };
    const Case cases[] = {
        // 50.00 at 10 % less 3.3 %: 48.35 + 4.84 (4.835 to the even cent).
        {true, "55", "5", "0", "3.3", "48.35", "4.84", "0", "53.19"},
        // 1,234 at 10 % less 7.5 %: 1,141.45 + 114.14 (114.145 to the even cent).
        {true, "1357.4", "123.4", "0", "7.5", "1141.45", "114.14", "0", "1255.59"},
        {true, "110", "10", "0", "10", "90", "9", "0", "99"},
        {false, "110", "10", "0", "10", "99", "9", "0", "99"},
        {true, "110", "10", "0", "0", "100", "10", "0", "110"},
        {true, "110", "10", "0", "-5", "100", "10", "0", "110"},
        {true, "110", "10", "0", "100", "0", "0", "0", "0"},
        {true, "0", "0", "0", "150", "0", "0", "0", "0"},
        // Three halves of a cent, all to the even cent upwards, would carry the
        // total two cents past the whole: the amount before tax takes it back.
        {true, "0.45", "0.15", "0.15", "90", "0", "0.02", "0.02", "0.04"},
        // Sums with parts of a cent count as shown, in whole cents, with a
        // discount and without one: an hourly line of 10.25 for 0:30 (5.125)
        // with 0.51 of tax on top is 5.13 + 0.51 = 5.64, never 5.12 or 5.63.
        {true, "12.3456", "1.23", "0", "10", "10.01", "1.11", "0", "11.12"},
        {true, "12.3456", "1.23", "0", "0", "11.12", "1.23", "0", "12.35"},
        {true, "5.635", "0.51", "0", "0", "5.13", "0.51", "0", "5.64"},
        {true, "5.635", "0.51", "0", "10", "4.62", "0.46", "0", "5.08"},
        {false, "5.125", "0.47", "0", "0", "5.12", "0.47", "0", "5.12"},
        {false, "10.125", "0.92", "0", "-5", "10.12", "0.92", "0", "10.12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.services) + " less " + c.discount + (c.onTop ? " on top" : " included"));
        const zx::DiscountedTotals t =
            zx::DiscountTotals(money(c.services), money(c.tax1), money(c.tax2), money(c.discount), c.onTop);
        EXPECT_EQ(t.subTotal, money(c.sub));
        EXPECT_EQ(t.tax1, money(c.t1));
        EXPECT_EQ(t.tax2, money(c.t2));
        EXPECT_EQ(t.total, money(c.total));
    }

    const Currency cent = Currency::fromRaw(100);
    for (const bool onTop : {true, false})
        for (const char* d : {"0", "3.3", "7.5", "12.5", "33.3", "90"})
            for (qint64 cents = 1; cents < 3000; cents += 7) {
                // Lines of cents with taxes of 10 % and 5 %, as the lines keep them.
                const Currency net = Currency::fromRaw(cents * 100);
                const Currency tax1 = Currency::fromRaw(cents * 10).toCents();
                const Currency tax2 = Currency::fromRaw(cents * 5).toCents();
                const Currency services = onTop ? net + tax1 + tax2 : net;
                const zx::DiscountedTotals t = zx::DiscountTotals(services, tax1, tax2, money(d), onTop);
                for (Currency part : {t.subTotal, t.tax1, t.tax2, t.total})
                    ASSERT_EQ(part, part.toCents());
                ASSERT_EQ(t.total, onTop ? t.subTotal + t.tax1 + t.tax2 : t.subTotal) << cents << " less " << d;
                const Currency whole = services.lessPercentToCents(money(d));
                ASSERT_LE(t.total - whole, cent);
                ASSERT_LE(whole - t.total, cent);
            }
}

// Money as text: the decimal value to the cent by the figures' own rule (half
// to the even cent, never through a binary double, where 5.125 would go up and
// 5.635 down), in the locale's own currency form, up to the largest amounts.
TEST(Currency, ShownToTheCentByTheFiguresRule)
{
    struct Case {
        const char* amount;
        const char* cents;  // the figure shown, in the database's form
    };
    const Case cases[] = {
        {"5.125", "5.12"},   {"5.635", "5.64"},   {"10.125", "10.12"},       {"0.005", "0"},
        {"0.015", "0.02"},   {"-5.125", "-5.12"}, {"-0.004", "0"},           {"1234567.8950", "1234567.9"},
        {"9999999.99", "9999999.99"},             {"99999999999.9949", "99999999999.99"},
        {"-99999999999.9999", "-100000000000"},
    };
    for (const char* name : {"en_US", "en_AU", "en_IN", "de_DE", "de_CH", "es_ES", "sv_SE", "ja_JP", "ar_EG"}) {
        const QLocale locale{QString::fromLatin1(name)};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.amount);
            const Currency amount = *Currency::parseDbText(QString::fromLatin1(c.amount));
            const Currency shown = *Currency::parseDbText(QString::fromLatin1(c.cents));
            EXPECT_EQ(amount.toCents(), shown);
            // A whole number of cents is what the locale writes exactly.
            EXPECT_EQ(amount.toCurrencyText(locale), locale.toCurrencyString(shown.toDouble(), QString(), 2));
            EXPECT_EQ(amount.format(locale, 2), locale.toString(shown.toDouble(), 'f', 2));
        }
    }
    EXPECT_EQ(Currency::fromRaw(51250).toCurrencyText(QLocale(QStringLiteral("en_AU"))), "$5.12");
    EXPECT_EQ(Currency::fromRaw(56350).toCurrencyText(QLocale(QStringLiteral("de_DE"))), QStringLiteral("5,64\u00a0\u20ac"));
    EXPECT_EQ(Currency::fromRaw(56350).format(QLocale::c(), 4), "5.6350");
    EXPECT_EQ(Currency::fromRaw(56350).format(QLocale::c(), 0), "6");
}

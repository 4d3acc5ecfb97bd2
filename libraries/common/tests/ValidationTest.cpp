#include "Common.h"
#include "Currency.h"
#include "CommonTestSupport.h"
#include "ZXError.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using zx::Currency;

namespace {

enum class V { Whole, Date, Time, Money };

bool RunValidator(Common& c, V v, int& key, const QString& current = QString(), bool negatives = false)
{
    switch (v) {
    case V::Whole: return c.ValidateWholeNumberKeyPress(key);
    case V::Date: return c.ValidateDateKeyPress(key);
    case V::Time: return c.ValidateTimeKeyPress(key);
    case V::Money: return c.ValidateCurrencyKeyPress(key, current, negatives);
    }
    return false;
}

// A line edit whose key presses go through a validator, as the screens' fields do.
class ValidatingFilter : public QObject {
public:
    explicit ValidatingFilter(std::function<bool(int&)> validate) : m_validate(std::move(validate)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            int key = zxcommon::KeyAsciiOf(*static_cast<QKeyEvent*>(event));
            if (key != 0 && !m_validate(key))
                return true;  // swallowed
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(int&)> m_validate;
};

}  // namespace

TEST(KeyPressValidators, LetThroughOnlyTheirKeys)
{
    LocaleScope scope(EnUs());
    struct Case { V v; char key; QString current; bool negatives; bool passes; };
    const Case cases[] = {
        {V::Whole, '7', "", false, true},   {V::Whole, '\b', "", false, true}, {V::Whole, '\t', "", false, true},
        {V::Whole, '-', "", false, false},  {V::Whole, '.', "", false, false}, {V::Whole, 'a', "", false, false},
        {V::Whole, ' ', "", false, false},  {V::Whole, '\r', "", false, false},
        {V::Date, '/', "", false, true},    {V::Date, '-', "", false, false},  {V::Date, '3', "", false, true},
        {V::Date, ':', "", false, false},
        {V::Time, ':', "", false, true},    {V::Time, '/', "", false, false},  {V::Time, '0', "", false, true},
        {V::Time, 'P', "", false, false},  {V::Time, ' ', "", false, false}, {V::Time, 'h', "", false, false},
        {V::Money, '.', "12", false, true}, {V::Money, '.', "12.5", false, false},
        {V::Money, '-', "", false, false},  {V::Money, '-', "", true, true},   {V::Money, '-', "-5", true, true},
        {V::Money, '-', "12", true, true},  {V::Money, '9', "12.55", false, true}, {V::Money, ',', "12", false, false},
        {V::Money, '$', "", true, false},   {V::Money, '\b', "1.2", false, true},
    };
    Common c;
    for (const auto& t : cases) {
        int key = t.key;
        const bool passed = RunValidator(c, t.v, key, t.current, t.negatives);
        EXPECT_EQ(passed, t.passes) << int(t.v) << " '" << t.key << "' on " << t.current.toStdString();
        EXPECT_EQ(key, t.passes ? int(t.key) : 0) << int(t.v) << " '" << t.key << "'";
    }
}

TEST(KeyPressValidators, FollowTheRegionalSymbols)
{
    LocaleScope scope(DeDe());
    Common c;
    int key = ',';
    EXPECT_TRUE(c.ValidateCurrencyKeyPress(key, "12", false));
    key = ',';
    EXPECT_FALSE(c.ValidateCurrencyKeyPress(key, "12,5", false));
    key = '.';
    EXPECT_FALSE(c.ValidateCurrencyKeyPress(key, "12", false));
    key = '.';
    EXPECT_TRUE(c.ValidateDateKeyPress(key));
    key = '/';
    EXPECT_FALSE(c.ValidateDateKeyPress(key));
}

// A "." or "," that is neither the locale's decimal nor its grouping mark can
// only be meant as the decimal mark: it is handed back as the locale's own. A
// grouping mark stays swallowed; a second decimal mark too.
TEST(KeyPressValidators, AStrayPointOrCommaIsTheLocalesDecimalMark)
{
    struct Case { const char* locale; char key; const char* current; int becomes; };
    const Case cases[] = {
        {"sv_SE", '.', "12", ','},  {"sv_SE", ',', "12", ','},  {"sv_SE", '.', "12,5", 0},
        {"fr_FR", '.', "12", ','},  {"pl_PL", '.', "12", ','},  {"de_CH", ',', "12", '.'},
        {"de_DE", '.', "12", 0},    {"es_ES", '.', "12", 0},    {"nl_NL", '.', "12", 0},
        {"en_US", ',', "12", 0},    {"en_US", '.', "12", '.'},  {"de_CH", '.', "12.5", 0},
    };
    for (const auto& t : cases) {
        LocaleScope scope{QLocale(QString::fromLatin1(t.locale))};
        Common c;
        int key = t.key;
        EXPECT_EQ(c.ValidateCurrencyKeyPress(key, QString::fromLatin1(t.current), false), t.becomes != 0)
            << t.locale << " '" << t.key << "' on " << t.current;
        EXPECT_EQ(key, t.becomes) << t.locale << " '" << t.key << "' on " << t.current;
    }
}

// The keypad's decimal key is told apart from the main keys' "." and ",",
// whichever of the two the keyboard layout gives it.
TEST(KeyPressValidators, TheKeypadsDecimalKeyIsKnownByItsModifier)
{
    const auto keypad = [](Qt::Key key, const char* text, Qt::KeyboardModifiers modifiers) {
        return zxcommon::IsKeypadDecimalKey(QKeyEvent(QEvent::KeyPress, key, modifiers, QString::fromLatin1(text)));
    };
    EXPECT_TRUE(keypad(Qt::Key_Period, ".", Qt::KeypadModifier));
    EXPECT_TRUE(keypad(Qt::Key_Comma, ",", Qt::KeypadModifier));
    EXPECT_FALSE(keypad(Qt::Key_Period, ".", Qt::NoModifier));
    EXPECT_FALSE(keypad(Qt::Key_Comma, ",", Qt::NoModifier));
    EXPECT_FALSE(keypad(Qt::Key_5, "5", Qt::KeypadModifier));
}

TEST(KeyPressValidators, FilterRealKeyEventsOfALineEdit)
{
    LocaleScope scope(EnUs());
    Common c;
    QLineEdit edit;
    ValidatingFilter filter([&](int& key) { return c.ValidateCurrencyKeyPress(key, edit.text(), false); });
    edit.installEventFilter(&filter);
    QTest::keyClicks(&edit, "12a.5.3-x");
    EXPECT_EQ(edit.text(), "12.53");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "12.5");
    QTest::keyClick(&edit, Qt::Key_Left);  // keys that type nothing are the control's own
    QTest::keyClick(&edit, '7');
    EXPECT_EQ(edit.text(), "12.75");
}

// The separator a locale's own short time sets between the hours and the
// minutes, as it shows 1:30 (native digits and all): " h " in Québec French.
QString OwnSeparatorShown(const QLocale& locale)
{
    // By code points: some locales' digits lie beyond 16 bits (Chakma).
    const QList<uint> shown = locale.toString(QTime(1, 30), QLocale::ShortFormat).toUcs4();
    const auto digit = [](uint c) { return QChar::isDigit(char32_t(c)); };
    qsizetype from = 0;
    while (from < shown.size() && !digit(shown.at(from)))
        ++from;
    while (from < shown.size() && digit(shown.at(from)))
        ++from;
    qsizetype to = from;
    while (to < shown.size() && !digit(shown.at(to)))
        ++to;
    const QList<uint> between = shown.mid(from, to - from);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(between.constData()), between.size());
}

// Each character sent to a line edit as a key of its own, through the time key
// filter, as a time box takes them.
QString TypedIntoATimeBox(const QString& keys)
{
    Common c;
    QLineEdit box;
    ValidatingFilter filter([&](int& key) { return c.ValidateTimeKeyPress(key); });
    box.installEventFilter(&filter);
    for (const QChar ch : keys) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(&box, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    return box.text();
}

// In every locale Qt knows, a duration typed key by key into a time box, with
// ":" or with the locale's own separator (with its blanks and without), comes
// through the key filter whole, is a time by the check and prices by the
// hourly price: 1:30 at 48.00 an hour is 72.00, 12:05 is 580.00.
TEST(TimeBoxes, ADurationTypedInAnyLocaleIsATimeAndPrices)
{
    const Currency rate = Currency::fromUnits(48);
    struct Duration { QString hours, minutes; qint64 priceRaw; };
    const Duration durations[] = {{"1", "30", 720000}, {"12", "05", 5800000}};
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales) {
        LocaleScope scope(locale);
        const QString own = OwnSeparatorShown(locale);
        ASSERT_FALSE(own.trimmed().isEmpty()) << locale.name().toStdString();
        for (const Duration& d : durations) {
            for (const QString& separator : {QStringLiteral(":"), own, own.trimmed()}) {
                const QString keys = d.hours + separator + d.minutes;
                SCOPED_TRACE((locale.name() + QStringLiteral(": ") + keys).toStdString());
                const QString typed = TypedIntoATimeBox(keys);
                EXPECT_EQ(typed, keys);
                Common c;
                EXPECT_TRUE(c.ValidateTime(typed));
                try {
                    EXPECT_EQ(c.CalculateHourlyRateMultipliedTime(rate, typed).raw(), d.priceRaw);
                } catch (const zx::ZXError& e) {
                    ADD_FAILURE() << "Error #" << e.number() << ": " << e.description().toStdString();
                }
            }
        }
    }
}

// In every locale, every text the time check takes prices, and a text it
// refuses is refused by the price too: one reader for both. A time stored by a
// desk of another locale reads alike.
TEST(TimeBoxes, EveryTimeTheCheckTakesPricesAndNoOther)
{
    const Currency rate = Currency::fromUnits(48);
    const QStringList fixed = {
        "1:30", "01:30", "1:5", "0:00", "23:59", "24:00", "1:60", "1:75", "130", ":30", "1:", "1 h", "h 30",
        "1.5:00", "1,5", "1:30:15", "10:30 PM", "10 pm", "3/14/2024", "14.03.2024", "2024-03-14", "1 h 30", "1h30",
        "1.30", "1 30", "1  30", "1 : 30", "", " ", "abc", "1::30", "1h:30", "-1:30", "+1:30", "1:30 h",
    };
    // A time the check takes and its price at 48.00 an hour.
    const QList<std::pair<QString, qint64>> priced = {
        {"1:30", 720000}, {"01:30", 720000}, {"1:5", 520000}, {"0:00", 0}, {"23:59", 11512000},
        {"1 h 30", 720000}, {"1h30", 720000}, {"1.30", 720000}, {"1 : 30", 720000},
    };
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        LocaleScope scope(locale);
        QStringList texts = fixed;
        // The locale's own forms of times and dates, as a paste or another
        // desk may bring them.
        texts << locale.toString(QTime(1, 30), QLocale::ShortFormat) << locale.toString(QTime(13, 45), QLocale::ShortFormat)
              << locale.toString(QTime(1, 30, 15), QLocale::LongFormat)
              << locale.toString(QDate(2024, 3, 14), QLocale::ShortFormat) << QStringLiteral("1") + OwnSeparatorShown(locale) + QStringLiteral("30");
        Common c;
        for (const QString& text : texts) {
            SCOPED_TRACE((locale.name() + QStringLiteral(": \"") + text + QLatin1Char('"')).toStdString());
            const bool taken = c.ValidateTime(text);
            std::optional<Currency> price;
            try {
                price = c.CalculateHourlyRateMultipliedTime(rate, text);
            } catch (const zx::ZXError&) {
            }
            EXPECT_EQ(price.has_value(), taken);
        }
        for (const auto& [text, raw] : priced) {
            SCOPED_TRACE((locale.name() + QStringLiteral(": ") + text).toStdString());
            EXPECT_TRUE(c.ValidateTime(text));
            try {
                EXPECT_EQ(c.CalculateHourlyRateMultipliedTime(rate, text).raw(), raw);
            } catch (const zx::ZXError& e) {
                ADD_FAILURE() << "Error #" << e.number() << ": " << e.description().toStdString();
            }
        }
    }
}

TEST(StripHelpers, KeepWhatTheyShould)
{
    LocaleScope scope(EnUs());
    Common c;
    struct Case { QString in, ch, out; };
    const Case strip[] = {
        {"a-b-c", "-", "abc"}, {"abc", "", "abc"}, {"a-b", "-b", "a-b"}, {"AaA", "a", "AA"}, {"", "x", ""},
    };
    for (const auto& t : strip)
        EXPECT_EQ(c.StripChar(t.in, t.ch), t.out) << t.in.toStdString() << " / " << t.ch.toStdString();
    const QString long_(40000, QLatin1Char('x'));
    EXPECT_EQ(c.StripChar(long_ + "-", "-"), long_);

    struct NumCase { QString in, out; };
    const NumCase numeric[] = {
        {"$1,234.50", "1234.50"}, {"(12)", "12"}, {"1.2.3", "1.2.3"}, {"5-3-", "5-3-"}, {"abc", ""}, {"1 2", "12"},
    };
    for (const auto& t : numeric)
        EXPECT_EQ(c.StripNonNumericChars(t.in), t.out) << t.in.toStdString();

    LocaleScope de(DeDe());
    Common g;
    EXPECT_EQ(g.StripNonNumericChars("1.234,50 €"), "1234,50");
    // Where "." is no mark of the locale at all, it was meant as the decimal mark.
    LocaleScope sv{QLocale(QStringLiteral("sv_SE"))};
    Common s;
    EXPECT_EQ(s.StripNonNumericChars("7.5%"), "7,5");
    EXPECT_EQ(s.StripNonNumericChars("7,5 %"), "7,5");
}

TEST(ConvertNull, GivesTheDefaultForNullEmptyAndBlank)
{
    Common c;
    const QVariant def("default");
    struct Case { QVariant in; bool isDefault; };
    const Case cases[] = {
        {QVariant(), true},
        {QVariant(QMetaType::fromType<QString>()), true},  // a database null
        {QVariant(QMetaType::fromType<int>()), true},
        {QVariant(QString()), true},
        {QVariant(QStringLiteral("")), true},
        {QVariant(QStringLiteral("   ")), true},
        {QVariant(0), false},
        {QVariant(false), false},
        {QVariant(QStringLiteral("  ab  ")), false},
        {QVariant::fromValue(zx::Currency()), false},
    };
    for (const auto& t : cases) {
        const QVariant out = c.ConvertNull(t.in, def);
        if (t.isDefault) {
            EXPECT_EQ(out, def) << t.in.typeName();
        } else {
            EXPECT_EQ(out.userType(), t.in.userType());
            EXPECT_EQ(out, t.in);
        }
    }
    EXPECT_EQ(c.ConvertNull(QVariant(0), def).toInt(), 0);
    EXPECT_EQ(c.ConvertNull(QVariant(" a "), def).toString(), " a ");
}

TEST(RegionalSymbols, ComeFromTheLocaleAndStayWithTheObject)
{
    struct Case { QLocale locale; QString date, time, point; };
    const Case cases[] = {
        {EnUs(), "/", ":", "."},
        {DeDe(), ".", ":", ","},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "/", ":", "."},
        {QLocale(QLocale::Finnish, QLocale::Finland), ".", ".", ","},
        {QLocale(QLocale::French, QLocale::Canada), "-", "h", ","},  // "HH 'h' mm"
        {QLocale(QLocale::Korean, QLocale::SouthKorea), ".", ":", "."},  // "AP h:mm"
        {QLocale::c(), "/", ":", "."},  // no regional settings read as American English
    };
    for (const auto& t : cases) {
        LocaleScope scope(t.locale);
        Common c;
        EXPECT_EQ(c.DateSeparatorSymbol(), t.date) << t.locale.name().toStdString();
        EXPECT_EQ(c.TimeSeparatorSymbol(), t.time) << t.locale.name().toStdString();
        EXPECT_EQ(c.DecimalPointSymbol(), t.point) << t.locale.name().toStdString();
    }
    Common early;
    {
        LocaleScope us(EnUs());
        EXPECT_EQ(early.DateSeparatorSymbol(), "/");
    }
    LocaleScope de(DeDe());
    EXPECT_EQ(early.DateSeparatorSymbol(), "/");  // read once per object
    EXPECT_EQ(Common().DateSeparatorSymbol(), ".");
}

TEST(RegionalSymbols, LocaleIdIsTheLanguageIdentifier)
{
    struct Case { QLocale locale; qint32 id; };
    const Case cases[] = {
        {EnUs(), 0x0409},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 0x0809},
        {QLocale(QLocale::English, QLocale::Australia), 0x0C09},
        {DeDe(), 0x0407},
        {QLocale(QLocale::Welsh, QLocale::UnitedKingdom), 0x0400},
    };
    for (const auto& t : cases) {
        LocaleScope scope(t.locale);
        EXPECT_EQ(Common().LocaleId(), t.id) << t.locale.name().toStdString();
    }
}

TEST(ValidateTimeAndCurrency, ReadTypedValuesInTheUsersSettings)
{
    LocaleScope scope(EnUs());
    Common c;
    struct Case { QString text; bool valid; };
    // A time box holds hours and minutes, as the hourly price reads them: no
    // date, no seconds, no AM or PM, which the price could not read.
    const Case times[] = {
        {"10:30", true},       {"", false},         {"abc", false},      {"25:00", false},    {"10:61", false},
        {"10:30 PM", false},   {"10 pm", false},    {"10", false},       {"9:05:30", false},  {"3/14/2024", false},
        {"3/14/24 10:30", false}, {"13/14/2024", false}, {"2024-03-14", false}, {"14 Mar 2024", false},
        {"2/30/2024", false},  {"1:5", true},       {"1.30", true},      {"1 h 30", true},
    };
    for (const auto& t : times)
        EXPECT_EQ(c.ValidateTime(t.text), t.valid) << t.text.toStdString();

    const Case amounts[] = {
        {"", false}, {"12.50", true}, {"abc", false}, {"1,234.5", true}, {"-3", true}, {"12.5.1", false},
        {"99999999999999999999", false}, {"$7", true},
        // The money range's ends, and just past them.
        {"99,999,999,999.9999", true}, {"-99,999,999,999.9999", true}, {"100,000,000,000", false},
        {"-100000000000", false}, {"99,999,999,999,999.9999", false},
    };
    for (const auto& t : amounts)
        EXPECT_EQ(c.ValidateCurrency(t.text), t.valid) << t.text.toStdString();

    LocaleScope de(DeDe());
    Common g;
    EXPECT_FALSE(g.ValidateTime("14.03.2024 18:45"));
    EXPECT_TRUE(g.ValidateTime("18:45"));
    EXPECT_TRUE(g.ValidateCurrency("1.234,50"));
}

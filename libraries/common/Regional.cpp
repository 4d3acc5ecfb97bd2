/*
 * Turns values into text by a locale's rules, and maps a locale to a Windows language number.
 * GeneralText chooses the form by the type stored in the value and builds dates and times from
 * DateFormat and TimeFormat. Reading typed dates and times is passed on to zx::UserDates.
 * UserLocale starts from the application's default locale; the other functions work from the
 * locale they are given and keep no state between calls.
 */
#include "Regional.h"

#include "Clock.h"
#include "Currency.h"
#include "DbValue.h"
#include "UserDates.h"

#include <cmath>

namespace zxcommon::regional {

QLocale UserLocale()
{
    // QLocale() is the default in force at the time of the call, so a later QLocale::setDefault is
    // picked up.
    return zx::UserDates::ReadingLocale(QLocale());
}

QString DateSeparator(const QLocale& locale)
{
    return zx::UserDates::DateSeparator(locale);
}

QString TimeSeparator(const QLocale& locale)
{
    return zx::UserDates::TimeSeparator(locale);
}

QString DecimalSeparator(const QLocale& locale)
{
    return locale.decimalPoint();
}

qint32 LanguageId(const QLocale& locale)
{
    struct Entry { QLocale::Language language; QLocale::Territory territory; qint32 id; };
    static const Entry table[] = {
        {QLocale::English, QLocale::UnitedStates, 0x0409},
        {QLocale::English, QLocale::UnitedKingdom, 0x0809},
        {QLocale::English, QLocale::Australia, 0x0C09},
        {QLocale::English, QLocale::Canada, 0x1009},
        {QLocale::English, QLocale::NewZealand, 0x1409},
        {QLocale::English, QLocale::Ireland, 0x1809},
        {QLocale::English, QLocale::SouthAfrica, 0x1C09},
        {QLocale::French, QLocale::France, 0x040C},
        {QLocale::French, QLocale::Belgium, 0x080C},
        {QLocale::French, QLocale::Canada, 0x0C0C},
        {QLocale::French, QLocale::Switzerland, 0x100C},
        {QLocale::German, QLocale::Germany, 0x0407},
        {QLocale::German, QLocale::Switzerland, 0x0807},
        {QLocale::German, QLocale::Austria, 0x0C07},
        {QLocale::Spanish, QLocale::Spain, 0x0C0A},
        {QLocale::Spanish, QLocale::Mexico, 0x080A},
        {QLocale::Italian, QLocale::Italy, 0x0410},
        {QLocale::Dutch, QLocale::Netherlands, 0x0413},
        {QLocale::Dutch, QLocale::Belgium, 0x0813},
        {QLocale::Portuguese, QLocale::Brazil, 0x0416},
        {QLocale::Portuguese, QLocale::Portugal, 0x0816},
        {QLocale::Swedish, QLocale::Sweden, 0x041D},
        {QLocale::Danish, QLocale::Denmark, 0x0406},
        {QLocale::NorwegianBokmal, QLocale::Norway, 0x0414},
        {QLocale::Finnish, QLocale::Finland, 0x040B},
        {QLocale::Japanese, QLocale::Japan, 0x0411},
    };
    QLocale l = locale;
    // The C locale matches no row of the table, so it is looked up as American English and gives
    // 0x0409.
    if (l.language() == QLocale::C)
        l = QLocale(QLocale::English, QLocale::UnitedStates);
    // Language and territory must both match; German with a territory other than the three listed
    // falls through to 0x0400.
    for (const Entry& e : table)
        if (e.language == l.language() && e.territory == l.territory())
            return e.id;
    return 0x0400;
}

std::optional<QTime> ReadTime(const QString& text, const QLocale& locale)
{
    return zx::UserDates::ReadTime(text, locale);
}

std::optional<QDate> ReadDate(const QString& text, const QLocale& locale)
{
    return zx::UserDates::ReadDate(text, locale);
}

std::optional<QDateTime> ReadDateTime(const QString& text, const QLocale& locale)
{
    return zx::UserDates::ReadDateTime(text, locale);
}

QString DateFormat(const QLocale& locale)
{
    QString f = locale.dateFormat(QLocale::ShortFormat);
    // The test comes first because "yy" also occurs inside "yyyy", and replacing it there would
    // double the year to eight letters. "M/d/yy" becomes "M/d/yyyy".
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

QString TimeFormat(const QLocale& locale)
{
    // The long time form without its time zone.
    const QString f = locale.timeFormat(QLocale::LongFormat);
    QString out;
    // A "t" inside quotes is literal text and must survive; only an unquoted one stands for the
    // time zone. The quotes are copied too, so the result is still a valid format. "h:mm:ss AP t"
    // leaves a trailing blank, which the final trim removes.
    bool inQuote = false;
    for (const QChar ch : f) {
        if (ch == QLatin1Char('\''))
            inQuote = !inQuote;
        if (!inQuote && ch == QLatin1Char('t'))
            continue;
        out += ch;
    }
    return out.trimmed();
}

QString GeneralText(const QVariant& value, const QLocale& locale)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString point = locale.decimalPoint();
    // Currency is a registered custom type, so it is recognised by its id before the switch over
    // the built-in ones.
    if (value.userType() == qMetaTypeId<zx::Currency>()) {
        QString s = value.value<zx::Currency>().toString();
        // Zeros go first, then a bare point: "12.5000" becomes "12.5", and "12.0000" becomes "12."
        // and then "12". This relies on the text having a decimal part, since the loop would also
        // strip the zeros of a plain "100".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s.replace(QLatin1Char('.'), point);
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // QVariant's conversion ignores the locale, so 5000000000 gets no grouping marks.
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3. Very large or
        // small numbers take an exponent, such as 1E+20.
        QString s = QString::number(d, 'g', 15);
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
        return s.replace(QLatin1Char('.'), point);
    }
    case QMetaType::QDate:
        return locale.toString(value.toDate(), DateFormat(locale));
    case QMetaType::QTime:
        return locale.toString(value.toTime(), TimeFormat(locale));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // The base day marks a time without a date, so midnight on that day prints as a time and
        // not as a date.
        if (dt.date() == zx::DbValue::TimeBaseDate())
            return locale.toString(dt.time(), TimeFormat(locale));
        QString s = locale.toString(dt.date(), DateFormat(locale));
        // A midnight time is left out, which makes such a value read the same as a plain date.
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + locale.toString(dt.time(), TimeFormat(locale));
        return s;
    }
    default:
        return value.toString();
    }
}

}  // namespace zxcommon::regional

#include "Regional.h"

#include "Clock.h"
#include "Currency.h"
#include "DbValue.h"

#include <QRegularExpression>
#include <cmath>

namespace zxcommon::regional {
namespace {

// The separator of a date or time pattern: the first run of characters between two
// fields that is not a letter or a quoted literal; surrounding blanks are dropped
// unless the separator is a blank.
QString SeparatorIn(const QString& format)
{
    QString run;
    bool inQuote = false;
    bool seenField = false;
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if (ch.isLetter()) {
            if (!run.isEmpty())
                break;
            seenField = true;
            continue;
        }
        if (seenField)
            run += ch;
    }
    const QString trimmed = run.trimmed();
    return trimmed.isEmpty() ? run : trimmed;
}

// Day, month and year order of the locale's short date: e.g. "dMy".
QString DateOrder(const QLocale& locale)
{
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    struct P { qsizetype at; QChar c; };
    P parts[] = {{f.indexOf(QLatin1Char('d')), QLatin1Char('d')},
                 {f.indexOf(QLatin1Char('M')), QLatin1Char('M')},
                 {f.indexOf(QLatin1Char('y')), QLatin1Char('y')}};
    for (auto& p : parts)
        if (p.at < 0)
            p.at = f.size() + 1;
    std::sort(std::begin(parts), std::end(parts), [](const P& a, const P& b) { return a.at < b.at; });
    return QString(parts[0].c) + parts[1].c + parts[2].c;
}

// A typed two-digit year falls between 1930 and 2029.
int WindowYear(const QString& digits)
{
    const int y = digits.toInt();
    if (digits.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

QString Alternatives(const QStringList& texts)
{
    QStringList escaped;
    for (const QString& t : texts)
        if (!t.isEmpty() && !escaped.contains(QRegularExpression::escape(t)))
            escaped << QRegularExpression::escape(t);
    // Longer alternatives first, so "a.m." is not taken for "a".
    std::sort(escaped.begin(), escaped.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return escaped.join(QLatin1Char('|'));
}

}  // namespace

QLocale UserLocale()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString DateSeparator(const QLocale& locale)
{
    return SeparatorIn(locale.dateFormat(QLocale::ShortFormat));
}

QString TimeSeparator(const QLocale& locale)
{
    return SeparatorIn(locale.timeFormat(QLocale::ShortFormat));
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
    if (l.language() == QLocale::C)
        l = QLocale(QLocale::English, QLocale::UnitedStates);
    for (const Entry& e : table)
        if (e.language == l.language() && e.territory == l.territory())
            return e.id;
    return 0x0400;
}

std::optional<QTime> ReadTime(const QString& input, const QLocale& locale)
{
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;
    const QString seps = Alternatives({TimeSeparator(locale), QStringLiteral(":")});
    const QString ampm = Alternatives({locale.amText(), locale.pmText(), QStringLiteral("AM"), QStringLiteral("PM"),
                                       QStringLiteral("A"), QStringLiteral("P")});
    const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})(?:(?:%1)(\\d{1,2})(?:(?:%1)(\\d{1,2}))?)?\\s*(%2)?$").arg(seps, ampm),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool hasMinutes = m.capturedLength(2) > 0;
    const QString designator = m.captured(4);
    if (!hasMinutes && designator.isEmpty())
        return std::nullopt;  // a bare number is no time
    int h = m.captured(1).toInt();
    const int mi = hasMinutes ? m.captured(2).toInt() : 0;
    const int s = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
    if (!designator.isEmpty()) {
        if (h > 12)
            return std::nullopt;
        const bool pm = designator.compare(locale.pmText(), Qt::CaseInsensitive) == 0
            || designator.compare(QStringLiteral("PM"), Qt::CaseInsensitive) == 0
            || designator.compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0;
        if (pm && h < 12)
            h += 12;
        else if (!pm && h == 12)
            h = 0;
    }
    const QTime t(h, mi, s);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDate> ReadDate(const QString& input, const QLocale& locale)
{
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;

    const QString seps = Alternatives({DateSeparator(locale).trimmed(), QStringLiteral("/"), QStringLiteral("-"),
                                       QStringLiteral(".")});
    const QRegularExpression numeric(
        QStringLiteral("^(\\d{1,4})\\s*(%1)\\s*(\\d{1,4})(?:\\s*\\2\\s*(\\d{1,4}))?\\s*\\.?$").arg(seps));
    const auto m = numeric.match(text);
    if (m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
        QDate date;
        if (!c.isEmpty()) {
            if (a.size() > 2) {  // a year first: year, month, day
                if (a.size() != 4 || b.size() > 2 || c.size() > 2)
                    return std::nullopt;
                date = QDate(a.toInt(), b.toInt(), c.toInt());
            } else {
                const QString order = DateOrder(locale);
                const QString parts[] = {a, b, c};
                int d = 0, mo = 0, y = 0;
                for (int i = 0; i < 3; ++i) {
                    const QString& p = parts[i];
                    if (order[i] == QLatin1Char('y')) {
                        if (p.size() == 3)
                            return std::nullopt;
                        y = WindowYear(p);
                    } else {
                        if (p.size() > 2)
                            return std::nullopt;
                        (order[i] == QLatin1Char('d') ? d : mo) = p.toInt();
                    }
                }
                date = QDate(y, mo, d);
            }
        } else {
            if (a.size() > 2 || b.size() > 2)
                return std::nullopt;
            const bool dayFirst = DateOrder(locale).indexOf(QLatin1Char('d')) < DateOrder(locale).indexOf(QLatin1Char('M'));
            const int d = (dayFirst ? a : b).toInt();
            const int mo = (dayFirst ? b : a).toInt();
            date = QDate(zx::Clock::Today().year(), mo, d);
        }
        if (!date.isValid())
            return std::nullopt;
        return date;
    }

    // Dates with month names, in the locale's own forms and the common orders.
    const QStringList formats = {
        locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
        QStringLiteral("d MMM yyyy"), QStringLiteral("d MMMM yyyy"), QStringLiteral("MMM d yyyy"),
        QStringLiteral("MMMM d yyyy"), QStringLiteral("MMM d, yyyy"), QStringLiteral("MMMM d, yyyy"),
        QStringLiteral("d-MMM-yyyy"), QStringLiteral("d-MMM-yy"), QStringLiteral("d MMM yy"),
    };
    for (const QString& f : formats) {
        QDate date = locale.toDate(text, f);
        if (!date.isValid())
            continue;
        if (!f.contains(QStringLiteral("yyyy")) && date.year() < 1930)
            date = date.addYears(100);
        return date;
    }
    return std::nullopt;
}

std::optional<QDateTime> ReadDateTime(const QString& input, const QLocale& locale)
{
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;
    if (auto t = ReadTime(text, locale))
        return QDateTime(zx::DbValue::TimeBaseDate(), *t);
    if (auto d = ReadDate(text, locale))
        return QDateTime(*d, QTime(0, 0));
    // A date, a blank, a time: try every blank as the split.
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i > 0; i = text.indexOf(QLatin1Char(' '), i + 1)) {
        const auto d = ReadDate(text.left(i), locale);
        if (!d)
            continue;
        if (const auto t = ReadTime(text.mid(i + 1), locale))
            return QDateTime(*d, *t);
    }
    return std::nullopt;
}

QString DateFormat(const QLocale& locale)
{
    QString f = locale.dateFormat(QLocale::ShortFormat);
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

QString TimeFormat(const QLocale& locale)
{
    // The long time form without its time zone.
    const QString f = locale.timeFormat(QLocale::LongFormat);
    QString out;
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
    if (value.userType() == qMetaTypeId<zx::Currency>()) {
        QString s = value.value<zx::Currency>().toString();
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
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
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
        if (dt.date() == zx::DbValue::TimeBaseDate())
            return locale.toString(dt.time(), TimeFormat(locale));
        QString s = locale.toString(dt.date(), DateFormat(locale));
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + locale.toString(dt.time(), TimeFormat(locale));
        return s;
    }
    default:
        return value.toString();
    }
}

}  // namespace zxcommon::regional

#include "UserDates.h"

#include "Clock.h"
#include "DbValue.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <algorithm>

namespace zx::UserDates {
namespace {

// A pattern built for a locale, compiled once: a grid may read many texts.
QRegularExpression Compiled(const QString& pattern,
                           QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption)
{
    thread_local QHash<QPair<QString, int>, QRegularExpression> cache;
    const QPair<QString, int> key(pattern, int(options.toInt()));
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(key, QRegularExpression(pattern, options));
    }
    return it.value();
}

// The separator of a date pattern: the first run of characters between two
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

// What a time form sets between its hours and its minutes, quoted literals
// read as their text ("HH 'h' mm" gives " h "); ":" for a form without both.
QString BetweenHoursAndMinutes(const QString& format)
{
    QString between;
    bool inQuote = false;
    bool afterHours = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('\'')) {
            // Two quotes in a row are a quote of the text.
            if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'')) {
                if (afterHours)
                    between += ch;
                ++i;
            } else {
                inQuote = !inQuote;
            }
            continue;
        }
        if (!inQuote && (ch == QLatin1Char('h') || ch == QLatin1Char('H'))) {
            if (afterHours && !between.isEmpty())
                break;
            afterHours = true;
            between.clear();
            continue;
        }
        if (!inQuote && ch == QLatin1Char('m') && afterHours)
            return between;
        if (afterHours)
            between += ch;
    }
    return QStringLiteral(":");
}

// The locale's own separator of hours and minutes as written, blanks included.
QString OwnTimeSeparator(const QLocale& locale)
{
    const QString between = BetweenHoursAndMinutes(ReadingLocale(locale).timeFormat(QLocale::ShortFormat));
    return between.trimmed().isEmpty() ? QStringLiteral(":") : between;
}

// The separators a duration reads with: ":" and every separator a locale's own
// time form uses, so that a time a desk of another locale stored reads too.
const QString& DurationPattern()
{
    static const QString pattern = [] {
        QStringList separators{QStringLiteral(":")};
        for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
            separators << OwnTimeSeparator(l).trimmed();
        // Hours, a separator with or without a blank each side, or a blank
        // alone, and minutes; the text comes with its blanks made single.
        return QStringLiteral("^(\\d{1,2})(?: ?(?:%1) ?| )(\\d{1,2})$").arg(Alternatives(separators));
    }();
    return pattern;
}

}  // namespace

QLocale ReadingLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString LongDateAndTime(const QDateTime& moment, const QLocale& locale)
{
    const QLocale l = ReadingLocale(locale);
    return l.toString(moment.date(), QLocale::LongFormat) + QLatin1Char(' ') + l.toString(moment.time(), QLocale::ShortFormat);
}

QString DateSeparator(const QLocale& locale)
{
    return SeparatorIn(ReadingLocale(locale).dateFormat(QLocale::ShortFormat));
}

QString TimeSeparator(const QLocale& locale)
{
    return OwnTimeSeparator(locale).trimmed();
}

std::optional<QTime> ReadDuration(const QString& input)
{
    const auto m = Compiled(DurationPattern(), QRegularExpression::CaseInsensitiveOption).match(input.simplified());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QString DurationText(const QTime& duration)
{
    return QStringLiteral("%1:%2").arg(duration.hour()).arg(duration.minute(), 2, 10, QLatin1Char('0'));
}

QString DurationKeys(const QLocale& locale)
{
    const QString own = OwnTimeSeparator(locale);
    QString keys = QStringLiteral(":") + own.trimmed();
    if (own.trimmed() != own)
        keys += QLatin1Char(' ');
    return keys;
}

std::optional<QTime> ReadTime(const QString& input, const QLocale& userLocale)
{
    const QLocale locale = ReadingLocale(userLocale);
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;
    // ":" and the locale's own separator ("8 h 30" or "8h30" in Québec French).
    const QString seps = QStringLiteral(" ?(?:%1) ?").arg(Alternatives({TimeSeparator(locale), QStringLiteral(":")}));
    // The locale's own designators, and "AM", "a.m.", "A" and the like.
    const QString ampm = Alternatives({locale.amText(), locale.pmText()});
    const QRegularExpression re = Compiled(
        QStringLiteral("^(\\d{1,2})(?:%1(\\d{1,2})(?:%1(\\d{1,2}))?)?\\s*(%2%3[AP]\\.?(?:M\\.?)?)?$")
            .arg(seps, ampm, ampm.isEmpty() ? QString() : QStringLiteral("|")),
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
            || (designator.compare(locale.amText(), Qt::CaseInsensitive) != 0
                && designator.startsWith(QLatin1Char('p'), Qt::CaseInsensitive));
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

std::optional<QDate> ReadDate(const QString& input, const QLocale& userLocale)
{
    const QLocale locale = ReadingLocale(userLocale);
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;

    const QString seps = Alternatives({DateSeparator(locale).trimmed(), QStringLiteral("/"), QStringLiteral("-"),
                                       QStringLiteral(".")});
    const QRegularExpression numeric = Compiled(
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

std::optional<QDateTime> ReadDateTime(const QString& input, const QLocale& userLocale)
{
    const QLocale locale = ReadingLocale(userLocale);
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;
    if (auto t = ReadTime(text, locale))
        return QDateTime(zx::DbValue::TimeBaseDate(), *t);
    if (auto d = ReadDate(text, locale))
        return zx::DbValue::WallTime(*d);
    // A date, a blank, a time: try every blank as the split.
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i > 0; i = text.indexOf(QLatin1Char(' '), i + 1)) {
        const auto d = ReadDate(text.left(i), locale);
        if (!d)
            continue;
        if (const auto t = ReadTime(text.mid(i + 1), locale))
            return zx::DbValue::WallTime(*d, *t);
    }
    return std::nullopt;
}

}  // namespace zx::UserDates

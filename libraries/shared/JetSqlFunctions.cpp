#include "JetSqlFunctions.h"

#include "Clock.h"
#include "Currency.h"
#include "DbValue.h"
#include "InvoiceTaxRule.h"
#include "TextOrder.h"
#include "ZXError.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <optional>
#include <sqlite3.h>

#include <string>

namespace zx {

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

namespace {

const char* const kMismatch = "Data type mismatch in criteria expression.";

// Date arithmetic runs on plain wall-clock values: no time zone, no daylight saving.
QDateTime naive(const QDate& d, const QTime& t)
{
    return QDateTime(d, t, Qt::UTC);
}

QDateTime naive(const QDateTime& dt)
{
    return naive(dt.date(), dt.time());
}

QString dbText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

QString argText(sqlite3_value* v)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(t, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void fail(sqlite3_context* ctx, const QString& what)
{
    const QByteArray u = what.toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

// A day serial: whole days since 1899-12-30, the fraction the time of day.
QDateTime fromSerial(double serial)
{
    const double days = std::trunc(serial);
    const qint64 secs = std::llround(std::fabs(serial - days) * 86400.0);
    return naive(QDate(1899, 12, 30), QTime(0, 0)).addDays(qint64(days)).addSecs(secs);
}

// Whether a text has the shape of a database date ("2024-02-29 13:05:00", "2024-02-29").
bool isDateShaped(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}([ T]\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    return re.match(s).hasMatch();
}

std::optional<QDateTime> argDate(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return fromSerial(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const QString s = argText(v).trimmed();
        QDateTime dt = DbValue::ReadUserDate(s);
        if (dt.isValid())
            return naive(dt);
        const QTime t = DbValue::ReadUserTime(s);
        if (t.isValid())
            return naive(DbValue::TimeBaseDate(), t);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> argNumber(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        bool ok = false;
        const double d = argText(v).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// ---- now(), today() ----

// A statement that stamps many rows calls now() for each: the text is made
// once per second of the clock (or setting of a fixed one) and kept.
void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    struct Made {
        std::optional<Clock::NowKey> key;
        QByteArray text;
    };
    thread_local Made last;
    const Clock::NowKey key = Clock::KeyOfNow();
    if (last.key != key) {
        const QDateTime n = Clock::Now();
        last.text = dbText(naive(n.date(), QTime(n.time().hour(), n.time().minute(), n.time().second()))).toUtf8();
        last.key = key;
    }
    sqlite3_result_text(ctx, last.text.constData(), int(last.text.size()), SQLITE_TRANSIENT);
}

void fnToday(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, DbValue::FromDate(Clock::Today()));
}

// ---- format() ----

QString readShortDateFormat(const QLocale& loc)
{
    QString f = loc.dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))  // four-digit years: no century to guess
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString readLongTimeFormat(const QLocale& loc)
{
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    QString f = loc.timeFormat(QLocale::LongFormat);
    f.remove(zone);  // no time zone
    return f.trimmed();
}

// The locale's date and time patterns, read once per locale: format() runs for
// every row of a list, and the locale only changes when the user changes it.
struct LocaleFormats {
    QLocale locale;
    QString shortDate;
    QString longTime;
};

const LocaleFormats& formatsOf(const QLocale& loc)
{
    thread_local std::optional<LocaleFormats> cached;
    if (!cached || !(cached->locale == loc))
        cached = LocaleFormats{loc, readShortDateFormat(loc), readLongTimeFormat(loc)};
    return *cached;
}

const QString& shortDateFormat(const QLocale& loc)
{
    return formatsOf(loc).shortDate;
}

const QString& longTimeFormat(const QLocale& loc)
{
    return formatsOf(loc).longTime;
}

QString applyPattern(const QDateTime& dt, const QString& pat, const QLocale& loc)
{
    struct Token {
        QChar kind;   // 'd','m','y','h','n','s','a' (AM/PM), 0 literal
        int len = 0;
        QString text; // literal text, or the AM/PM form as written
    };
    QList<Token> tokens;
    const auto startsWithCI = [&](qsizetype i, QLatin1String w) {
        return pat.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0;
    };
    for (qsizetype i = 0; i < pat.size();) {
        const QChar c = pat[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = pat.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? pat.size() : end;
            tokens.append({QChar(), 0, pat.mid(i + 1, stop - i - 1)});
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < pat.size())
                tokens.append({QChar(), 0, QString(pat[i + 1])});
            i += 2;
            continue;
        }
        if (startsWithCI(i, QLatin1String("am/pm"))) {
            tokens.append({QLatin1Char('a'), 5, pat.mid(i, 5)});
            i += 5;
            continue;
        }
        if (startsWithCI(i, QLatin1String("a/p"))) {
            tokens.append({QLatin1Char('a'), 3, pat.mid(i, 3)});
            i += 3;
            continue;
        }
        const QChar lc = c.toLower();
        if (QStringLiteral("dmyhns").contains(lc)) {
            qsizetype j = i;
            while (j < pat.size() && pat[j].toLower() == lc)
                ++j;
            tokens.append({lc, int(j - i), QString()});
            i = j;
            continue;
        }
        tokens.append({QChar(), 0, QString(c)});
        ++i;
    }

    bool twelveHour = false;
    for (const Token& t : tokens)
        twelveHour |= t.kind == QLatin1Char('a');

    const QDate d = dt.date();
    const QTime t = dt.time();
    const auto pad = [](int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
    QString out;
    QChar lastField;
    for (const Token& tok : tokens) {
        const QChar k = tok.kind;
        if (k.isNull()) {
            out += tok.text;
            continue;
        }
        if (k == QLatin1Char('d')) {
            if (tok.len <= 2) out += pad(d.day(), tok.len);
            else if (tok.len == 3) out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
        } else if (k == QLatin1Char('m')) {
            if (tok.len <= 2 && lastField == QLatin1Char('h')) out += pad(t.minute(), tok.len);  // "hh:mm"
            else if (tok.len <= 2) out += pad(d.month(), tok.len);
            else if (tok.len == 3) out += loc.monthName(d.month(), QLocale::ShortFormat);
            else out += loc.monthName(d.month(), QLocale::LongFormat);
        } else if (k == QLatin1Char('y')) {
            if (tok.len == 1) out += QString::number(d.dayOfYear());
            else if (tok.len <= 3) out += pad(d.year() % 100, 2);
            else out += pad(d.year(), 4);
        } else if (k == QLatin1Char('h')) {
            int h = t.hour();
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += pad(h, qMin(tok.len, 2));
        } else if (k == QLatin1Char('n')) {
            out += pad(t.minute(), qMin(tok.len, 2));
        } else if (k == QLatin1Char('s')) {
            out += pad(t.second(), qMin(tok.len, 2));
        } else if (k == QLatin1Char('a')) {
            const bool pm = t.hour() >= 12;
            const bool upper = tok.text[0].isUpper();
            QString s = tok.len == 5 ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                     : (pm ? QStringLiteral("P") : QStringLiteral("A"));
            out += upper ? s : s.toLower();
        }
        lastField = k;
    }
    return out;
}

QString plainNumber(double x)
{
    if (std::trunc(x) == x && std::fabs(x) < 1e15)
        return QString::number(qint64(x));
    return QString::number(x, 'g', 15);
}

QString currencyText(double x, const QLocale& loc)
{
    // Four places as the database keeps money, then shown as every amount is.
    return Currency::fromDouble(x).toCurrencyText(loc, loc.currencySymbol());
}

// The stored forms "yyyy-MM-dd hh:mm:ss" and "yyyy-MM-dd", read in place; false
// for anything else (spaces, other forms, no such day), which the general
// reading below then takes.
bool readStoredBytes(const unsigned char* p, int n, QDate& date, QTime& time)
{
    if (!p || (n != 19 && n != 10) || p[4] != '-' || p[7] != '-')
        return false;
    if (n == 19 && (p[10] != ' ' || p[13] != ':' || p[16] != ':'))
        return false;
    bool ok = true;
    const auto number = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            ok = ok && p[i] >= '0' && p[i] <= '9';
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    date = QDate(number(0, 4), number(5, 2), number(8, 2));
    time = n == 19 ? QTime(number(11, 2), number(14, 2), number(17, 2)) : QTime(0, 0);
    return ok && date.isValid() && time.isValid();
}

enum class Named { None, Currency, GeneralDate, ShortDate, LongTime, MediumTime, ShortTime, Pattern };

// What one format() call site needs for every row: the locale read once, the
// pattern named once, and the texts of the dates and times already formatted
// (a list repeats the same few days and times over thousands of rows).
struct Formatter {
    QLocale locale;
    QByteArray patternBytes;
    QString pattern;
    Named named = Named::None;
    QHash<qint64, QByteArray> dates;
    QHash<int, QByteArray> times;

    Formatter(const QByteArray& bytes, bool hasPattern) : patternBytes(bytes)
    {
        if (!hasPattern)
            return;
        pattern = QString::fromUtf8(bytes);
        const QString n = pattern.trimmed().toLower();
        named = n.isEmpty()                          ? Named::None
              : n == QLatin1String("currency")     ? Named::Currency
              : n == QLatin1String("general date") ? Named::GeneralDate
              : n == QLatin1String("short date")   ? Named::ShortDate
              : n == QLatin1String("long time")    ? Named::LongTime
              : n == QLatin1String("medium time")  ? Named::MediumTime
              : n == QLatin1String("short time")   ? Named::ShortTime
                                                   : Named::Pattern;
    }

    static constexpr qsizetype Kept = 4096;  // texts kept of each kind

    // The text kept under key, made once; the store starts again when full.
    template <typename Map, typename Make>
    static const QByteArray& kept(Map& texts, typename Map::key_type key, Make make)
    {
        const auto it = texts.constFind(key);
        if (it != texts.constEnd())
            return *it;
        if (texts.size() >= Kept)
            texts.clear();
        return *texts.insert(key, make());
    }
    const QByteArray& date(const QDate& d)
    {
        return kept(dates, d.toJulianDay(), [&] { return locale.toString(d, shortDateFormat(locale)).toUtf8(); });
    }
    const QByteArray& time(const QTime& t)
    {
        return kept(times, t.msecsSinceStartOfDay(),
                    [&] { return locale.toString(t, longTimeFormat(locale)).toUtf8(); });
    }
    // General Date: the time alone on the time base day, the date alone at midnight.
    void general(sqlite3_context* ctx, const QDateTime& dt)
    {
        if (dt.date() == DbValue::TimeBaseDate())
            return resultBytes(ctx, time(dt.time()));
        const QByteArray& d = date(dt.date());
        if (dt.time() == QTime(0, 0))
            return resultBytes(ctx, d);
        const QByteArray& t = time(dt.time());
        QByteArray both;
        both.reserve(d.size() + 1 + t.size());
        both.append(d).append(' ').append(t);
        resultBytes(ctx, both);
    }
    static void resultBytes(sqlite3_context* ctx, const QByteArray& u)
    {
        sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
};

// The call site's formatter: with a pattern, kept by SQLite with the pattern
// for the statement's run (a locale change takes effect at the next statement);
// without one, kept for the thread while the locale stays the same.
struct FormatterOf {
    Formatter* formatter = nullptr;
    bool made = false;
    sqlite3_context* ctx;
    FormatterOf(sqlite3_context* c, int argc, sqlite3_value** argv) : ctx(c)
    {
        if (argc < 2) {
            thread_local std::optional<Formatter> plain;
            const QLocale now;
            if (!plain || !(plain->locale == now))
                plain.emplace(QByteArray(), false);
            formatter = &*plain;
            return;
        }
        const bool hasPattern = !isNull(argv[1]);
        const char* bytes = hasPattern ? reinterpret_cast<const char*>(sqlite3_value_text(argv[1])) : "";
        const int size = hasPattern ? sqlite3_value_bytes(argv[1]) : 0;
        formatter = static_cast<Formatter*>(sqlite3_get_auxdata(ctx, 1));
        if (formatter && formatter->patternBytes.size() == size && (hasPattern || formatter->named == Named::None)
            && std::memcmp(formatter->patternBytes.constData(), bytes, size_t(size)) == 0)
            return;
        formatter = new Formatter(QByteArray(bytes, size), hasPattern);
        made = true;
    }
    // Handed to SQLite once this call is done with it (SQLite may free it at once).
    ~FormatterOf()
    {
        if (made)
            sqlite3_set_auxdata(ctx, 1, formatter, [](void* p) { delete static_cast<Formatter*>(p); });
    }
};

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    FormatterOf of(ctx, argc, argv);
    Formatter& f = *of.formatter;
    const QLocale& loc = f.locale;

    // What the value is: a date, a number or a plain text.
    std::optional<QDateTime> date;
    std::optional<double> number;
    QString text;
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        number = sqlite3_value_double(argv[0]);
    } else {
        QDate d;
        QTime t;
        if (readStoredBytes(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), d, t)) {
            // The wall time as stored, as the general reading below gives it.
            date = naive(d, t);
        } else {
            text = argText(argv[0]);
            const QString trimmed = text.trimmed();
            if (isDateShaped(trimmed)) {
                const QDateTime dt = DbValue::ToDateTime(trimmed);
                if (dt.isValid())
                    date = naive(dt);
            }
            if (!date)
                number = argNumber(argv[0]);
        }
    }

    if (f.named == Named::None) {
        if (date) f.general(ctx, *date);
        else if (number && type != SQLITE_TEXT) resultText(ctx, plainNumber(*number));
        else resultText(ctx, text);
        return;
    }
    if (f.named == Named::Currency) {
        if (number) resultText(ctx, currencyText(*number, loc));
        else resultText(ctx, date ? dbText(*date) : text);
        return;
    }
    // Every other pattern formats a date; a number is read as a day serial, and a
    // text that is neither comes back as it was.
    if (!date && number)
        date = fromSerial(*number);
    if (!date) {
        resultText(ctx, text);
        return;
    }
    switch (f.named) {
    case Named::GeneralDate: f.general(ctx, *date); break;
    case Named::ShortDate: Formatter::resultBytes(ctx, f.date(date->date())); break;
    case Named::LongTime: Formatter::resultBytes(ctx, f.time(date->time())); break;
    case Named::MediumTime: resultText(ctx, applyPattern(*date, QStringLiteral("hh:nn AM/PM"), loc)); break;
    case Named::ShortTime: resultText(ctx, applyPattern(*date, QStringLiteral("hh:nn"), loc)); break;
    default: resultText(ctx, applyPattern(*date, f.pattern, loc)); break;
    }
}

// ---- timevalue(), timeseconds() ----

// The time of day timevalue() reads from v: none for NULL and blank text, an
// invalid time when v holds no time.
std::optional<QTime> argTimeValue(sqlite3_value* v)
{
    if (isNull(v))
        return std::nullopt;
    QTime t;
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_TEXT) {
        const QString s = argText(v).trimmed();
        if (s.isEmpty())  // times kept as text may be blank: no time, not a failure
            return std::nullopt;
        t = DbValue::ReadUserTime(s);
        if (!t.isValid()) {
            const QDateTime dt = DbValue::ReadUserDate(s);
            if (dt.isValid())
                t = dt.time();
        }
    } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        t = fromSerial(sqlite3_value_double(v)).time();
    }
    return t;
}

// The time argTimeValue reads; none once NULL or the failure is the result.
std::optional<QTime> timeOrResult(sqlite3_context* ctx, sqlite3_value* v)
{
    const std::optional<QTime> t = argTimeValue(v);
    if (!t)
        sqlite3_result_null(ctx);
    else if (!t->isValid())
        fail(ctx, QString::fromLatin1(kMismatch));
    else
        return t;
    return std::nullopt;
}

void fnTimeValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (const std::optional<QTime> t = timeOrResult(ctx, argv[0]))
        resultText(ctx, DbValue::FromTime(*t));
}

void fnTimeSeconds(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Two digits each way, as the calendar's own times are kept, read in place.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const unsigned char* c = sqlite3_value_text(argv[0]);
        const auto digit = [](unsigned char d, char last) { return d >= '0' && d <= last; };
        if (c && sqlite3_value_bytes(argv[0]) == 5 && digit(c[0], '2') && digit(c[1], '9') && c[2] == ':'
            && digit(c[3], '5') && digit(c[4], '9')) {
            const int hours = (c[0] - '0') * 10 + (c[1] - '0');
            if (hours < 24) {
                sqlite3_result_int64(ctx, hours * 3600 + ((c[3] - '0') * 10 + (c[4] - '0')) * 60);
                return;
            }
        }
    }
    if (const std::optional<QTime> t = timeOrResult(ctx, argv[0]))
        sqlite3_result_int64(ctx, t->hour() * 3600 + t->minute() * 60 + t->second());
}

// ---- dateadd(), datediff() ----

enum class Interval { Year, Quarter, Month, Day, Week, Hour, Minute, Second, CalendarWeek };

std::optional<Interval> readInterval(sqlite3_value* v, bool forDiff)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const QString s = argText(v).trimmed().toLower();
    if (s == QLatin1String("yyyy")) return Interval::Year;
    if (s == QLatin1String("q")) return Interval::Quarter;
    if (s == QLatin1String("m")) return Interval::Month;
    if (s == QLatin1String("y") || s == QLatin1String("d")) return Interval::Day;
    // Adding weekdays adds days; counting them counts whole weeks.
    if (s == QLatin1String("w")) return forDiff ? Interval::Week : Interval::Day;
    if (s == QLatin1String("ww")) return forDiff ? Interval::CalendarWeek : Interval::Week;
    if (s == QLatin1String("h")) return Interval::Hour;
    if (s == QLatin1String("n")) return Interval::Minute;
    if (s == QLatin1String("s")) return Interval::Second;
    return std::nullopt;
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto interval = readInterval(argv[0], false);
    if (!interval) {
        fail(ctx, QStringLiteral("dateadd: invalid interval '%1'").arg(argText(argv[0])));
        return;
    }
    if (isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto num = argNumber(argv[1]);
    const auto date = argDate(argv[2]);
    if (!num || !date) {
        fail(ctx, QString::fromLatin1(kMismatch));
        return;
    }
    const qint64 n = qint64(std::trunc(*num));
    QDateTime r = *date;
    switch (*interval) {
    case Interval::Year: r = naive(r.date().addYears(int(n)), r.time()); break;
    case Interval::Quarter: r = naive(r.date().addMonths(int(n * 3)), r.time()); break;
    case Interval::Month: r = naive(r.date().addMonths(int(n)), r.time()); break;
    case Interval::Day: r = r.addDays(n); break;
    case Interval::Week:
    case Interval::CalendarWeek: r = r.addDays(n * 7); break;
    case Interval::Hour: r = r.addSecs(n * 3600); break;
    case Interval::Minute: r = r.addSecs(n * 60); break;
    case Interval::Second: r = r.addSecs(n); break;
    }
    if (!r.isValid() || r.date().year() < 100 || r.date().year() > 9999) {
        fail(ctx, QStringLiteral("dateadd: the result is out of range"));
        return;
    }
    resultText(ctx, dbText(r));
}

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto interval = readInterval(argv[0], true);
    if (!interval) {
        fail(ctx, QStringLiteral("datediff: invalid interval '%1'").arg(argText(argv[0])));
        return;
    }
    if (isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto a = argDate(argv[1]);
    const auto b = argDate(argv[2]);
    if (!a || !b) {
        fail(ctx, QString::fromLatin1(kMismatch));
        return;
    }
    const QDate da = a->date(), db = b->date();
    const auto months = [](const QDate& d) { return qint64(d.year()) * 12 + d.month() - 1; };
    const qint64 secsA = naive(DbValue::TimeBaseDate(), QTime(0, 0)).secsTo(*a);
    const qint64 secsB = naive(DbValue::TimeBaseDate(), QTime(0, 0)).secsTo(*b);
    qint64 r = 0;
    switch (*interval) {
    case Interval::Year: r = db.year() - da.year(); break;
    case Interval::Quarter: r = floorDiv(months(db), 3) - floorDiv(months(da), 3); break;
    case Interval::Month: r = months(db) - months(da); break;
    case Interval::Day: r = da.daysTo(db); break;
    case Interval::Week: r = da.daysTo(db) / 7; break;  // whole weeks, toward zero
    case Interval::CalendarWeek: {
        // Week starts (Sundays) crossed.
        const QDate wa = da.addDays(-(da.dayOfWeek() % 7));
        const QDate wb = db.addDays(-(db.dayOfWeek() % 7));
        r = wa.daysTo(wb) / 7;
        break;
    }
    case Interval::Hour: r = floorDiv(secsB, 3600) - floorDiv(secsA, 3600); break;
    case Interval::Minute: r = floorDiv(secsB, 60) - floorDiv(secsA, 60); break;
    case Interval::Second: r = secsB - secsA; break;
    }
    sqlite3_result_int64(ctx, r);
}

// ---- cint(), round_even() ----

void fnCInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    const auto x = argNumber(argv[0]);
    if (!x || std::fabs(*x) > 9.2e18) {
        fail(ctx, QString::fromLatin1(kMismatch));
        return;
    }
    sqlite3_result_int64(ctx, qint64(std::nearbyint(*x)));  // the default rounding mode: halves to even
}

// Rounds the shortest decimal text of x, so that a value such as 2.675 (kept as
// 2.67499999...) rounds as the decimal it stands for.
double roundDecimalHalfEven(double x, int places)
{
    if (!std::isfinite(x))
        return x;
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (res.ec != std::errc())
        return x;
    std::string s(buf, res.ptr);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const size_t dot = s.find('.');
    std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    if (int(frac.size()) <= places)
        return x;
    std::string digits = intPart + frac.substr(0, size_t(places));
    const char next = frac[size_t(places)];
    const bool restNonZero = frac.find_first_not_of('0', size_t(places) + 1) != std::string::npos;
    const int last = digits.empty() ? 0 : digits.back() - '0';
    const bool up = next > '5' || (next == '5' && (restNonZero || last % 2 == 1));
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') {
            digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) digits.insert(digits.begin(), '1');
        else digits[size_t(i)] = char(digits[size_t(i)] + 1);
    }
    std::string out = digits.substr(0, digits.size() - size_t(places));
    if (out.empty())
        out = "0";
    if (places > 0)
        out += "." + digits.substr(digits.size() - size_t(places));
    double r = 0;
    std::from_chars(out.data(), out.data() + out.size(), r);
    return negative ? -r : r;
}

void fnRoundEven(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 places = 0;
    if (argc > 1) {
        const auto p = argNumber(argv[1]);
        if (!p || *p < 0 || *p > 15) {
            fail(ctx, QStringLiteral("round_even: invalid number of places"));
            return;
        }
        places = qint64(std::trunc(*p));
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    const auto x = argNumber(argv[0]);
    if (!x) {
        fail(ctx, QString::fromLatin1(kMismatch));
        return;
    }
    sqlite3_result_double(ctx, roundDecimalHalfEven(*x, int(places)));
}

// A text folded for a comparison without case, as code points into out: every
// letter, not only the ASCII ones that LIKE folds. scratch holds the text on
// the way: a search folds thousands of names, each without a text made anew.
void foldInto(QByteArrayView utf8, QString& scratch, std::u32string& out)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    scratch.resize(utf8.size());  // UTF-16 never needs more units than UTF-8 has bytes
    const QChar* end = decoder.appendToBuffer(scratch.data(), utf8);
    scratch.truncate(end - scratch.constData());
    scratch = std::move(scratch).toCaseFolded();
    out.clear();
    for (qsizetype i = 0; i < scratch.size(); ++i) {
        const QChar c = scratch.at(i);
        if (c.isHighSurrogate() && i + 1 < scratch.size() && scratch.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, scratch.at(i + 1)));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
}

std::u32string folded(const QString& text)
{
    const QList<uint> points = text.toCaseFolded().toUcs4();
    return std::u32string(points.cbegin(), points.cend());
}

// Whether value matches the LIKE pattern ("%" any run, "_" any one character,
// "\" making the next character ordinary), both already folded.
bool likeMatch(const std::u32string& p, const std::u32string& v)
{
    size_t pi = 0, vi = 0;
    size_t starP = std::u32string::npos, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size() && p[pi] == U'%') {
            starP = ++pi;
            starV = vi;
            continue;
        }
        if (pi < p.size()) {
            const bool escaped = p[pi] == U'\\' && pi + 1 < p.size();
            const char32_t want = escaped ? p[pi + 1] : p[pi];
            if ((!escaped && want == U'_') || want == v[vi]) {
                pi += escaped ? 2 : 1;
                ++vi;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        pi = starP;
        vi = ++starV;
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

// foldlike(pattern, value): value LIKE pattern ESCAPE '\' with every letter's
// case ignored. NULL when either is NULL, as LIKE gives. The folded pattern is
// kept with the statement, so a search folds it once, not once a row.
void fnFoldLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    struct Pattern {
        std::u32string folded;
        // A character beyond ASCII that the value must hold (not a wildcard):
        // a value all in ASCII folds to ASCII and cannot match.
        bool needsBeyondAscii = false;
        // The character the value must begin with, when the pattern begins
        // with a plain one; 0 when it does not.
        char32_t first = 0;
    };
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new Pattern{folded(argText(argv[0]))};
        const std::u32string& p = pattern->folded;
        for (size_t i = 0; i < p.size(); ++i) {
            const bool escaped = p[i] == U'\\' && i + 1 < p.size();
            const char32_t c = escaped ? p[++i] : p[i];
            if (c >= 0x80 && (escaped || (c != U'%' && c != U'_')))
                pattern->needsBeyondAscii = true;
        }
        if (!p.empty() && p[0] != U'%' && p[0] != U'_' && p[0] != U'\\')
            pattern->first = p[0];
        sqlite3_set_auxdata(ctx, 0, pattern, [](void* p) { delete static_cast<Pattern*>(p); });
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const auto* bytes = sqlite3_value_text(argv[1]);
    const int size = sqlite3_value_bytes(argv[1]);
    // A first character in ASCII folds alone, to itself in lower case: most
    // names are told from the pattern by it.
    if (pattern->first != 0 && size > 0 && bytes[0] < 0x80) {
        const unsigned char c = bytes[0];
        if (char32_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != pattern->first) {
            sqlite3_result_int(ctx, 0);
            return;
        }
    }
    const bool ascii = std::all_of(bytes, bytes + size, [](unsigned char c) { return c < 0x80; });
    if (ascii && pattern->needsBeyondAscii) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // Most values are ASCII: folded into a buffer kept for the thread, as
    // toCaseFolded folds ASCII (A-Z to a-z), without a text made per row.
    thread_local std::u32string value;
    if (ascii) {
        value.resize(size_t(size));
        for (int i = 0; i < size; ++i) {
            const unsigned char c = bytes[i];
            value[size_t(i)] = c >= 'A' && c <= 'Z' ? char32_t(c + ('a' - 'A')) : char32_t(c);
        }
    } else {
        thread_local QString scratch;
        foldInto(QByteArrayView(reinterpret_cast<const char*>(bytes), size), scratch, value);
    }
    sqlite3_result_int(ctx, likeMatch(pattern->folded, value) ? 1 : 0);
}

// upper(t): t with every letter in capitals ("Münster" -> "MÜNSTER"), where
// SQLite's own upper() changes only the ASCII ones ("MüNSTER"). It takes the
// built-in's place on the program's connections only, so the views that call
// it stay plain SQL that every other SQLite tool reads (with its own upper()).
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, argText(argv[0]).toUpper());
}

// An amount of an invoice's figures or lines; a NULL counts as 0. Nothing
// (and the statement failed) for a value that is no number.
std::optional<Currency> argMoney(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isNull(v))
        return Currency();
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return Currency::fromUnits(sqlite3_value_int64(v));
    const auto x = argNumber(v);
    if (!x) {
        fail(ctx, QString::fromLatin1(kMismatch));
        return std::nullopt;
    }
    return Currency::fromDouble(*x);
}

std::optional<InvoiceLine> argLine(sqlite3_context* ctx, sqlite3_value** argv)
{
    InvoiceLine line;
    Currency* into[] = {&line.total, &line.subTotal, &line.tax1, &line.tax2};
    for (int i = 0; i < 4; ++i) {
        const auto m = argMoney(ctx, argv[i]);
        if (!m)
            return std::nullopt;
        *into[i] = *m;
    }
    return line;
}

std::optional<int> argRule(sqlite3_value* v)
{
    if (isNull(v))
        return std::nullopt;
    return int(sqlite3_value_int64(v));
}

// invoice_lines(total, sub-total, tax 1, tax 2, part), an aggregate over an
// invoice's lines (InvoiceTaxRule.h's InvoiceLines): what they tell, as bytes
// for invoice_figure. part names what the row is: 'booking' (its amounts),
// 'service' (a booking's service line: its rule) or 'product' (both). No
// lines give the bytes of none.
void fnInvoiceLinesStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* part = reinterpret_cast<const char*>(sqlite3_value_text(argv[4]));
    void (InvoiceLines::*add)(const InvoiceLine&) = nullptr;
    if (part && std::strcmp(part, "booking") == 0)
        add = &InvoiceLines::addBooking;
    else if (part && std::strcmp(part, "service") == 0)
        add = &InvoiceLines::addServiceLine;
    else if (part && std::strcmp(part, "product") == 0)
        add = &InvoiceLines::add;
    if (!add) {
        fail(ctx, QStringLiteral("invoice_lines: no part %1").arg(QString::fromUtf8(part ? part : "")));
        return;
    }
    // Kept by value in the context's bytes (which start zeroed, the state of no
    // line, and need not be aligned for the sums).
    void* state = sqlite3_aggregate_context(ctx, int(sizeof(InvoiceLines)));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const auto line = argLine(ctx, argv);
    if (!line)
        return;
    InvoiceLines lines;
    std::memcpy(static_cast<void*>(&lines), state, sizeof lines);
    (lines.*add)(*line);
    std::memcpy(state, static_cast<const void*>(&lines), sizeof lines);
}

void fnInvoiceLinesFinal(sqlite3_context* ctx)
{
    InvoiceLines lines;
    if (const void* state = sqlite3_aggregate_context(ctx, 0))
        std::memcpy(static_cast<void*>(&lines), state, sizeof lines);
    char bytes[InvoiceLines::Bytes];
    lines.toBytes(bytes);
    sqlite3_result_blob(ctx, bytes, InvoiceLines::Bytes, SQLITE_TRANSIENT);
}

// invoice_figure(which, total, sub-total, tax 1, tax 2, rule, lines): what an
// invoice shows by its form (InvoiceTaxForm): which is 'rule', 'subtotal',
// 'tax1', 'tax2', 'total' or 'lines' (what its lines add up to: the sub-total
// on the exclusive form, the total on the inclusive); rule is the business's
// rule now, lines invoice_lines over the invoice's lines.
void fnInvoiceFigure(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* which = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto is = [which](const char* name) { return which && std::strcmp(which, name) == 0; };
    const auto stored = argLine(ctx, argv + 1);
    if (!stored)
        return;
    std::optional<InvoiceLines> lines = InvoiceLines();
    if (!isNull(argv[6]))
        lines = InvoiceLines::fromBytes(sqlite3_value_blob(argv[6]), sqlite3_value_bytes(argv[6]));
    if (!lines) {
        fail(ctx, QString::fromLatin1(kMismatch));
        return;
    }
    const InvoiceForm form = InvoiceTaxForm({stored->subTotal, stored->tax1, stored->tax2, stored->total}, *lines,
                                            argRule(argv[5]));
    if (is("rule")) {
        if (form.rule)
            sqlite3_result_int(ctx, *form.rule);
        else
            sqlite3_result_null(ctx);
        return;
    }
    std::optional<Currency> figure;
    if (is("subtotal"))
        figure = form.figures.subTotal;
    else if (is("tax1"))
        figure = form.figures.tax1;
    else if (is("tax2"))
        figure = form.figures.tax2;
    else if (is("total"))
        figure = form.figures.total;
    else if (is("lines"))
        figure = form.rule == 1 ? form.figures.subTotal : form.figures.total;
    if (!figure) {
        fail(ctx, QStringLiteral("invoice_figure: no figure %1").arg(QString::fromUtf8(which ? which : "")));
        return;
    }
    sqlite3_result_double(ctx, figure->toDouble());
}

// invoice_line_amount(rule, total, sub-total, tax 1, tax 2): the amount a line
// shows on an invoice of that form (LineAmountShown).
void fnInvoiceLineAmount(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto line = argLine(ctx, argv + 1);
    if (!line)
        return;
    sqlite3_result_double(ctx, LineAmountShown(argRule(argv[0]), *line).toDouble());
}

}  // namespace

void RegisterJetFunctions(QSqlDatabase& db)
{
    sqlite3* h = SqliteHandle(db);
    if (!h)
        Raise(err::InvalidProcedureCall, QStringLiteral("The connection is not an open SQLite connection."),
              QStringLiteral("RegisterJetFunctions"));
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    const Fn fns[] = {
        {"now", 0, fnNow, false},
        {"today", 0, fnToday, false},
        {"format", 1, fnFormat, false},  // follows the locale
        {"format", 2, fnFormat, false},
        {"timevalue", 1, fnTimeValue, true},
        {"timeseconds", 1, fnTimeSeconds, true},
        {"dateadd", 3, fnDateAdd, true},
        {"datediff", 3, fnDateDiff, true},
        {"cint", 1, fnCInt, true},
        {"round_even", 1, fnRoundEven, true},
        {"round_even", 2, fnRoundEven, true},
        {"foldlike", 2, fnFoldLike, true},
        {"upper", 1, fnUpper, true},
        {"invoice_figure", 7, fnInvoiceFigure, true},
        {"invoice_line_amount", 5, fnInvoiceLineAmount, true},
    };
    for (const Fn& f : fns) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(h, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
            Raise(err::InvalidProcedureCall,
                  QStringLiteral("Cannot register the SQL function %1: %2").arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(h))),
                  QStringLiteral("RegisterJetFunctions"));
    }
    if (sqlite3_create_function_v2(h, "invoice_lines", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   fnInvoiceLinesStep, fnInvoiceLinesFinal, nullptr) != SQLITE_OK)
        Raise(err::InvalidProcedureCall,
              QStringLiteral("Cannot register the SQL function invoice_lines: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))),
              QStringLiteral("RegisterJetFunctions"));
    if (RegisterDeskCollation(h) != SQLITE_OK)
        Raise(err::InvalidProcedureCall,
              QStringLiteral("Cannot register the collation %1: %2").arg(DeskCollation, QString::fromUtf8(sqlite3_errmsg(h))),
              QStringLiteral("RegisterJetFunctions"));
}

}  // namespace zx

/*
 * Converts dates, times and booleans between Qt values, the text and numbers kept in the database,
 * and what a user types. ToDateTime is the central reader: ToDate, ToTime, IsDateText and the
 * fallback of DateToDb go through it, and it tries the fixed 19-character form before the slower
 * parsers. Writing goes through the From functions, whose callers check validity first. Nulls and
 * unreadable dates come back as null or invalid values, not as errors.
 */
#include "DbValue.h"

#include "UserDates.h"

#include <QRegularExpression>
#include <algorithm>

namespace zx::DbValue {

// The day that stands for "no date" when a time is kept alone. FromTime spells the same day out as
// text, so the two must change together.
QDate TimeBaseDate()
{
    return QDate(1899, 12, 30);
}

// Expects a valid date: an invalid one formats as empty text and would leave only " 00:00:00".
// DateToDb checks before calling.
QString FromDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString FromDateTime(const QDateTime& dt)
{
    return dt.toString(QString::fromLatin1(DateTimeFormat));
}

QString FromTime(const QTime& time)
{
    return QStringLiteral("1899-12-30 ") + time.toString(QStringLiteral("HH:mm:ss"));
}

QVariant DateToDb(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(FromDate(d)) : QVariant();
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(FromDateTime(dt)) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.isValid() ? QVariant(FromTime(t)) : QVariant();
    }
    // Text and other types are parsed and written again in the stored form, so text that names no
    // date becomes null.
    default: {
        const QDateTime dt = ToDateTime(value);
        return dt.isValid() ? QVariant(FromDateTime(dt)) : QVariant();
    }
    }
}

QDateTime WallTime(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time);
    // Where the clocks go forward, an hour such as 02:30 may not exist in local time, and the
    // local value can be invalid. UTC has no such gap, so it carries the same date and time
    // digits. Use the result for its digits, not as an instant.
    return local.isValid() || !date.isValid() || !time.isValid() ? local : QDateTime(date, time, Qt::UTC);
}

namespace {

// The stored form "yyyy-MM-dd hh:mm:ss", read without the general parser (grids
// read thousands); false when the text is not of that form or names no date.
bool readStoredForm(QStringView t, QDate& date, QTime& time)
{
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return false;
    // Takes ASCII digits only, so a sign or a space inside a field fails the whole form.
    const auto number = [&](int from, int count, int& out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) || !number(14, 2, mi)
        || !number(17, 2, s))
        return false;
    date = QDate(y, mo, d);
    time = QTime(h, mi, s);
    // The shape alone is not enough: 2023-02-30 has the right form but is no date. The outputs
    // have then already been overwritten with invalid values.
    return date.isValid() && time.isValid();
}

}  // namespace

QDateTime ToDateTime(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QDateTime();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return WallTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QTime:
        return WallTime(TimeBaseDate(), value.toTime());
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDateTime();
    QDate storedDate;
    QTime storedTime;
    if (readStoredForm(text, storedDate, storedTime))
        return WallTime(storedDate, storedTime);
    // Every form below has a "-": a number such as "123.9" or a long real is
    // none of them (grids ask this of every amount).
    if (!text.contains(QLatin1Char('-')))
        return QDateTime();
    QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(DateTimeFormat));
    if (dt.isValid())
        return dt;
    // A bare date, or the ISO form with a "T" that other tools write.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return WallTime(d, QTime(0, 0));
    dt = QDateTime::fromString(text, Qt::ISODate);
    // Only the digits are kept and any offset is dropped: "2024-03-05T14:30:00Z" becomes 14:30
    // wall time, not converted to the local zone.
    if (dt.isValid())
        return WallTime(dt.date(), dt.time());
    return QDateTime();
}

QDate ToDate(const QVariant& value)
{
    return ToDateTime(value).date();
}

QTime ToTime(const QVariant& value)
{
    return ToDateTime(value).time();
}

bool ReadStoredForm(QStringView text, QDate& date, QTime& time)
{
    return readStoredForm(text.trimmed(), date, time);
}

bool IsDateText(const QString& text)
{
    QDate date;
    QTime time;
    if (readStoredForm(QStringView(text).trimmed(), date, time))
        return true;
    return ToDateTime(QVariant(text)).isValid();
}

QTime ReadUserTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2}))?)?\\s*(?:([AaPp])\\.?(?:[Mm]\\.?)?)?$"));
    const auto m = re.match(text.trimmed());
    // A bare number is refused as ambiguous: "9" is no time, while "9:00" and "9p" are.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(4).isEmpty()))
        return QTime();
    int h = m.captured(1).toInt();
    const int n = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        if (h > 12)
            return QTime();
        // 12 counts as hour 0 of its half-day: "12 am" gives 0:00, and "12 pm" gives 0 + 12 =
        // 12:00.
        if (h == 12)
            h = 0;
        if (ampm == QLatin1String("P"))
            h += 12;
    }
    return QTime(h, n, s);  // invalid for 24:00, 10:60 and the like
}

QDateTime ReadUserDate(const QString& input, const QLocale& locale)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return QDateTime();
    static const QRegularExpression dbForm(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}([ T].*)?$"));
    // Year-first text is tried before the locale's reader; if ToDateTime cannot read it, it still
    // goes on to that reader.
    if (dbForm.match(text).hasMatch()) {
        const QDateTime dt = ToDateTime(text);
        if (dt.isValid())
            return dt;
    }
    // The same reader as the validators', so a date typed into any field means
    // the same day everywhere.
    if (const auto dt = UserDates::ReadDateTime(text, locale))
        return *dt;
    return QDateTime();
}

int FromBool(bool value)
{
    return value ? -1 : 0;
}

// Keeps null apart from false, which ToBool alone would merge.
QVariant BoolToDb(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    return QVariant(FromBool(ToBool(value)));
}

bool ToBool(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text.isEmpty())
        return false;
    bool ok = false;
    const double d = text.toDouble(&ok);
    // Any nonzero number is true, so both -1 and 1 count; text that is no number, such as "yes",
    // is false.
    return ok && d != 0.0;
}

}  // namespace zx::DbValue

#include "LetterMerge.h"

#include "DbValue.h"
#include "Regional.h"

#include <QDateTime>

namespace LetterMerge {

namespace {

QList<Param> Read(zx::Recordset& rs, const QString& sourceColumn)
{
    QList<Param> params;
    if (!rs.isOpen())
        return params;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        params.append({rs.value(QStringLiteral("lprName")).toString(), rs.value(sourceColumn).toString()});
    return params;
}

// The parts of a stored "yyyy-MM-dd HH:mm:ss" text; invalid when it is none.
int Digits(const QString& text, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

bool StoredShape(const QString& text)
{
    return text.size() == 19 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
           && text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':');
}

QDate StoredDate(const QString& text)
{
    if (!StoredShape(text))
        return QDate();
    const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

QTime StoredTime(const QString& text)
{
    if (!StoredShape(text))
        return QTime();
    const int h = Digits(text, 11, 2), m = Digits(text, 14, 2), sec = Digits(text, 17, 2);
    return h < 0 || m < 0 || sec < 0 ? QTime() : QTime(h, m, sec);
}

}  // namespace

QList<Param> ReadParams(zx::Recordset& rs)
{
    return Read(rs, QStringLiteral("lprFieldName"));
}

QList<Param> ReadSampleParams(zx::Recordset& rs)
{
    return Read(rs, QStringLiteral("lprSampleValue"));
}

QString ValueText(const QVariant& value)
{
    QVariant v = value;
    // The database keeps dates as "yyyy-MM-dd HH:mm:ss" text; a letter shows
    // them as dates. They are read as a date and a time of day, never as a
    // moment in the local zone: a zone look-up per value cost more than the
    // rest of a letter, and a date at midnight must not move where the clocks
    // skip that hour.
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        const QDate date = StoredDate(text);
        const QTime time = StoredTime(text);
        if (date.isValid() && time.isValid()) {
            if (date == zx::DbValue::TimeBaseDate())
                v = time;
            else if (time == QTime(0, 0))
                v = date;
            else
                v = QDateTime(date, time, Qt::UTC);
        }
    }
    return zxcommon::regional::GeneralText(v, zxcommon::regional::UserLocale());
}

QStringList RecipientValues(const QList<Param>& params, const zx::Recordset& recipient, const QString& companyName)
{
    QStringList values;
    values.reserve(params.size());
    for (const Param& p : params)
        values << (p.name == BusinessName ? companyName : ValueText(recipient.value(p.source)));
    return values;
}

QStringList SampleValues(const QList<Param>& params, const QString& companyName)
{
    QStringList values;
    values.reserve(params.size());
    for (const Param& p : params)
        values << (p.name == BusinessName ? companyName : p.source);
    return values;
}

QString Merge(const QString& text, const QList<Param>& params, const QStringList& values, bool bCloseGaps)
{
    static const QString open = QStringLiteral("<<");
    static const QString close = QStringLiteral(">>");
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = text.indexOf(open, pos);
        if (start < 0)
            break;
        out += QStringView(text).mid(pos, start - pos);
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0) {
            pos = start;
            break;
        }
        const QStringView name = QStringView(text).mid(start + open.size(), end - start - open.size());
        qsizetype found = -1;
        for (qsizetype i = 0; i < params.size() && found < 0; ++i)
            if (name.compare(params.at(i).name, Qt::CaseInsensitive) == 0)
                found = i;
        if (found >= 0) {
            const QString value = values.value(found);
            out += value;
            pos = end + close.size();
            // An empty value between two blanks ("Dear <<Title>> <<Last Name>>"
            // without a title) leaves one blank, as the printed letter shows it.
            if (bCloseGaps && value.isEmpty() && out.endsWith(QLatin1Char(' ')) && pos < text.size()
                && text.at(pos) == QLatin1Char(' '))
                ++pos;
        } else {
            // Not a placeholder of ours: keep one character and look again, so
            // "<<<<Pet Name>>" still finds its placeholder.
            out += text.at(start);
            pos = start + 1;
        }
    }
    out += QStringView(text).mid(pos);
    return out;
}

}  // namespace LetterMerge

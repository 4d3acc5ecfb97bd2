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
    // them as dates.
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        if (text.size() == 19) {
            const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(zx::DbValue::DateTimeFormat));
            if (dt.isValid())
                v = dt;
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

QString Merge(const QString& text, const QList<Param>& params, const QStringList& values)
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
            out += values.value(found);
            pos = end + close.size();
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

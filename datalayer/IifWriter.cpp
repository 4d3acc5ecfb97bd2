#include "IifWriter.h"

#include "ZXError.h"

#include <QIODevice>
#include <algorithm>

namespace quorveldbsql::iif {

namespace {

// Code points of the bytes 0x80 to 0x9F of code page 1252; 0 where the byte is unused.
constexpr char32_t kHighBytes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char EncodeOne(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighBytes[i] != 0 && kHighBytes[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QByteArray EncodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // By code point, so a character outside the basic plane gives one "?", not two;
    // an unpaired surrogate gives "?" too.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            out.append('?');
            ++i;
        } else if (QChar::isSurrogate(c)) {
            out.append('?');
        } else {
            out.append(EncodeOne(c));
        }
    }
    return out;
}

QString CleanValue(const QString& value)
{
    const auto breaks = [](QChar ch) {
        return ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
    };
    if (std::none_of(value.begin(), value.end(), breaks))
        return value;  // shared, not copied
    QString out = value;
    for (QChar& ch : out)
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    return out;
}

void ParseAddress(const QString& address, std::array<QString, 5>& lines)
{
    for (QString& line : lines)
        line.clear();
    std::size_t current = 0;
    for (qsizetype i = 0; i < address.size(); ++i) {
        const QChar ch = address.at(i);
        if (ch == QLatin1Char('\r')) {
            ++current;
            ++i;  // the LF of the pair, not looked at
            continue;
        }
        if (current >= lines.size())
            zx::Raise(9, QStringLiteral("Subscript out of range"), QStringLiteral("QuorvelDbSql - ParseAddress"));
        lines[current] += ch;
    }
}

QString MoneyText(zx::Currency value, const QString& decimalPoint)
{
    const qint64 raw = value.raw();
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    QString text = QString::number(magnitude / zx::Currency::Scale);
    const quint64 fraction = magnitude % zx::Currency::Scale;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += decimalPoint + digits;
    }
    if (raw < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString DateText(const QDate& date, const QString& separator)
{
    if (!date.isValid())
        return QString();
    const auto digits = [](int n, int width) { return QString::number(n).rightJustified(width, QLatin1Char('0')); };
    return digits(date.month(), 2) + separator + digits(date.day(), 2) + separator + digits(date.year(), 4);
}

IifWriter::IifWriter(QIODevice& device) : m_device(device) {}

void IifWriter::WriteLine(const QStringList& fields)
{
    QStringList cleaned;
    cleaned.reserve(fields.size());
    for (const QString& f : fields)
        cleaned << CleanValue(f);
    QByteArray bytes = EncodeWindows1252(cleaned.join(QLatin1Char('\t')));
    bytes.append("\r\n", 2);
    if (m_device.write(bytes) != bytes.size())
        zx::Raise(75, QStringLiteral("Path/File access error: %1").arg(m_device.errorString()),
                  QStringLiteral("QuorvelDbSql - DataExport"));
}

}  // namespace quorveldbsql::iif

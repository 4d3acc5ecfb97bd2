#include "IifWriter.h"

#include "ZXError.h"

#include <QIODevice>
#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>

namespace quorveldbsql::iif {

namespace {

// The converter's name of each code page.
QByteArray CodecName(int codePage)
{
    switch (codePage) {
    case 932: return QByteArrayLiteral("windows-31j");
    case 936: return QByteArrayLiteral("windows-936");
    case 949: return QByteArrayLiteral("windows-949");
    case 950: return QByteArrayLiteral("windows-950");
    default: return "windows-" + QByteArray::number(codePage);
    }
}

bool IsC1Control(char32_t cp)
{
    return cp >= 0x80 && cp <= 0x9F;
}

}  // namespace

int AnsiCodePage(const QLocale& locale)
{
    const QLocale::Script script = locale.script();
    switch (locale.language()) {
    case QLocale::Albanian:
    case QLocale::Croatian:
    case QLocale::Czech:
    case QLocale::Hungarian:
    case QLocale::Polish:
    case QLocale::Romanian:
    case QLocale::Slovak:
    case QLocale::Slovenian:
    case QLocale::Turkmen:
        return 1250;
    case QLocale::Bosnian:
    case QLocale::Serbian:
        return script == QLocale::CyrillicScript ? 1251 : 1250;
    case QLocale::Bashkir:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Macedonian:
    case QLocale::Mongolian:
    case QLocale::Russian:
    case QLocale::Sakha:
    case QLocale::Tajik:
    case QLocale::Tatar:
    case QLocale::Ukrainian:
        return 1251;
    case QLocale::Greek:
        return 1253;
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return script == QLocale::CyrillicScript ? 1251 : script == QLocale::ArabicScript ? 1256 : 1254;
    case QLocale::Turkish:
        return 1254;
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Pashto:
    case QLocale::Sindhi:
    case QLocale::Urdu:
    case QLocale::Uyghur:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Vietnamese:
        return 1258;
    case QLocale::Thai:
        return 874;
    case QLocale::Japanese:
        return 932;
    case QLocale::Chinese:
        return script == QLocale::TraditionalHanScript ? 950 : 936;
    case QLocale::Korean:
        return 949;
    default:
        return 1252;
    }
}

AnsiEncoder::AnsiEncoder(int codePage) : m_codePage(codePage)
{
    m_encoder.emplace(CodecName(codePage).constData());
    if (!m_encoder->isValid())
        zx::Raise(5, QStringLiteral("Invalid procedure call or argument: no converter for code page %1").arg(codePage),
                  QStringLiteral("QuorvelDbSql - AnsiEncoder"));
    // Whether the converter gives printable ASCII and the tab as they are (the
    // Windows code pages all do), so that they need not pass through it.
    QString ascii(QLatin1Char('\t'));
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii += QChar(c);
    const QByteArray bytes = m_encoder->encode(ascii);
    m_asciiAsIs = !m_encoder->hasError() && bytes == ascii.toLatin1();
    m_encoder.emplace(CodecName(codePage).constData());
}

bool AnsiEncoder::encodeKnown(QStringView text, QByteArray& out, bool& whole) const
{
    if (!m_asciiAsIs)
        return false;
    out.clear();
    out.reserve(text.size());
    bool replaced = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if ((c >= 0x20 && c < 0x7F) || c == u'\t') {
            out.append(char(c));
            continue;
        }
        const auto known = m_known.constFind(c);
        if (known == m_known.cend())
            return false;
        if (known->isEmpty()) {
            out.append('?');
            replaced = true;
        } else {
            out.append(*known);
        }
    }
    if (replaced)
        whole = false;
    return true;
}

QByteArray AnsiEncoder::encode(QStringView text, bool& whole)
{
    // Printable ASCII is the same bytes in every code page; a character met
    // before gives what the converter gave it then (the code pages keep no
    // state from one character to the next).
    QByteArray out;
    if (encodeKnown(text, out, whole))
        return out;
    // A converter that met a character it lacks keeps saying so (a reset of its
    // state does not clear that): a fresh one after each, made in place (one
    // moved into place no longer tells).
    const auto renew = [&] { m_encoder.emplace(CodecName(m_codePage).constData()); };
    const auto anyC1 = [&] {
        return std::any_of(text.begin(), text.end(), [](QChar ch) { return IsC1Control(ch.unicode()); });
    };
    const auto anySurrogate = [&] {
        return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isSurrogate(); });
    };
    m_encoder->resetState();
    out = m_encoder->encode(text);
    if (!m_encoder->hasError() && !anyC1()) {
        // One byte for each character: each character's own byte, kept.
        if (out.size() == text.size() && !anySurrogate())
            for (qsizetype i = 0; i < text.size(); ++i)
                if (const char16_t c = text.at(i).unicode(); c < 0x20 || c >= 0x7F)
                    m_known.insert(c, QByteArray(1, out.at(i)));
        return out;
    }
    // Character by character, so each one the code page lacks is one "?" (the
    // converter's own replacement differs by code page, and in the Western pages
    // is the end-of-file control). The C1 controls are no text of any kind.
    whole = false;
    if (m_encoder->hasError())
        renew();
    out.clear();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        qsizetype len = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            len = 2;
        else if (QChar::isSurrogate(c) || IsC1Control(c)) {
            out.append('?');
            continue;
        }
        if (len == 1 && m_asciiAsIs && ((c >= 0x20 && c < 0x7F) || c == u'\t')) {
            out.append(char(c));
            continue;
        }
        if (len == 1) {
            if (const auto known = m_known.constFind(c); known != m_known.cend()) {
                out.append(known->isEmpty() ? QByteArray("?") : *known);
                continue;
            }
        }
        m_encoder->resetState();
        const QByteArray one = m_encoder->encode(text.mid(i, len));
        if (m_encoder->hasError()) {
            out.append('?');
            renew();
            if (len == 1)
                m_known.insert(c, QByteArray());
        } else {
            out.append(one);
            if (len == 1)
                m_known.insert(c, one);
        }
        i += len - 1;
    }
    return out;
}

QByteArray EncodeWindows1252(const QString& text)
{
    AnsiEncoder encoder(1252);
    bool whole = true;
    return encoder.encode(text, whole);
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
    QString text;
    AppendMoneyText(text, value, decimalPoint);
    return text;
}

void AppendMoneyText(QString& out, zx::Currency value, QStringView decimalPoint)
{
    const qint64 raw = value.raw();
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    if (raw < 0)
        out.append(QLatin1Char('-'));
    char16_t digits[24];
    char16_t* end = digits + 24;
    char16_t* at = end;
    quint64 units = magnitude / zx::Currency::Scale;
    do {
        *--at = char16_t(u'0' + units % 10);
        units /= 10;
    } while (units != 0);
    out.append(QStringView(at, end));
    quint64 fraction = magnitude % zx::Currency::Scale;
    if (fraction != 0) {
        out.append(decimalPoint);
        // Four places, less the trailing zeros.
        char16_t places[4];
        for (int i = 3; i >= 0; --i) {
            places[i] = char16_t(u'0' + fraction % 10);
            fraction /= 10;
        }
        qsizetype n = 4;
        while (places[n - 1] == u'0')
            --n;
        out.append(QStringView(places, n));
    }
}

QString DateText(const QDate& date, const QString& separator)
{
    if (!date.isValid())
        return QString();
    // Written digit by digit: the export writes one per invoice.
    QString text;
    text.reserve(8 + 2 * separator.size());
    const auto digits = [&](int n, int width) {
        char16_t d[12];
        int count = 0;
        const bool negative = n < 0;
        unsigned u = negative ? 0u - unsigned(n) : unsigned(n);
        do {
            d[count++] = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u != 0);
        // As rightJustified pads a number's text: zeros before its sign too.
        for (int pad = width - count - (negative ? 1 : 0); pad > 0; --pad)
            text.append(QLatin1Char('0'));
        if (negative)
            text.append(QLatin1Char('-'));
        while (count > 0)
            text.append(QChar(d[--count]));
    };
    digits(date.month(), 2);
    text.append(separator);
    digits(date.day(), 2);
    text.append(separator);
    digits(date.year(), 4);
    return text;
}

IifWriter::IifWriter(QIODevice& device, int codePage) : m_device(device), m_encoder(codePage) {}

bool IifWriter::WriteLine(const QStringList& fields)
{
    QVarLengthArray<QStringView, 32> views;
    for (const QString& f : fields)
        views.append(f);
    return writeLine(views.constData(), views.size());
}

bool IifWriter::WriteLine(std::initializer_list<QStringView> fields)
{
    return writeLine(fields.begin(), qsizetype(fields.size()));
}

bool IifWriter::writeLine(const QStringView* fields, qsizetype count)
{
    // A line of printable ASCII alone (most are) is the same bytes in every code
    // page: it is written as it is, without the converter.
    qsizetype size = count == 0 ? 0 : count - 1;
    for (qsizetype i = 0; i < count; ++i)
        size += fields[i].size();
    m_bytes.resize(size + 2);
    char* out = m_bytes.data();
    bool plain = true;
    for (qsizetype i = 0; plain && i < count; ++i) {
        if (i > 0)
            *out++ = '\t';
        for (const QChar ch : fields[i]) {
            const char16_t c = ch.unicode();
            if (c == u'\t' || c == u'\r' || c == u'\n') {
                *out++ = ' ';
            } else if (c >= 0x20 && c < 0x7F) {
                *out++ = char(c);
            } else {
                plain = false;
                break;
            }
        }
    }
    bool whole = true;
    if (plain) {
        out[0] = '\r';
        out[1] = '\n';
    } else {
        // Each field cleaned as CleanValue does, joined by tabs.
        QString joined;
        joined.reserve(size);
        for (qsizetype i = 0; i < count; ++i) {
            if (i > 0)
                joined.append(QLatin1Char('\t'));
            for (const QChar ch : fields[i])
                joined.append(ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n')
                                  ? QChar(u' ')
                                  : ch);
        }
        m_bytes = m_encoder.encode(joined, whole);
        m_bytes.append("\r\n", 2);
    }
    if (m_device.write(m_bytes) != m_bytes.size())
        zx::Raise(75, QStringLiteral("Path/File access error: %1").arg(m_device.errorString()),
                  QStringLiteral("QuorvelDbSql - DataExport"));
    return whole;
}

}  // namespace quorveldbsql::iif

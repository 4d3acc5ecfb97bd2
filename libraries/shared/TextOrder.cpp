#include "TextOrder.h"

#include <QLocale>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace zx {

namespace {

struct Held {
    QLocale locale = QLocale::c();
    std::optional<QCollator> collator;
};

// The C locale's collator compares code points, which puts every accented
// letter after "z": it takes the common order (English has no tailoring).
QCollator collatorFor(const QLocale& locale)
{
    QCollator c(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    c.setCaseSensitivity(Qt::CaseSensitive);  // case only breaks ties of otherwise equal texts
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

// A UTF-8 text as UTF-16 in buf.
QStringView utf16(const void* text, int bytes, QVarLengthArray<QChar, 256>& buf)
{
    buf.resize(bytes);
    return QStringView(buf.data(), DeskUtf16(QByteArrayView(static_cast<const char*>(text), bytes), buf.data()));
}

// The collator a DeskOrderPinned holds on this thread; none outside one.
thread_local const QCollator* pinned = nullptr;

int compareUtf8(void*, int na, const void* a, int nb, const void* b)
{
    // The same bytes are the same text: a sort meets many a repeated name, and
    // the collator need not be asked about them.
    if (na == nb && std::memcmp(a, b, size_t(na)) == 0)
        return 0;
    thread_local QVarLengthArray<QChar, 256> bufA, bufB;
    const QCollator& collator = pinned ? *pinned : DeskCollator();
    return collator.compare(utf16(a, na, bufA), utf16(b, nb, bufB));
}

}  // namespace

const QCollator& DeskCollator()
{
    thread_local Held held;
    const QLocale now;
    if (!held.collator || now != held.locale) {
        held.collator.emplace(collatorFor(now));
        held.locale = now;
    }
    return *held.collator;
}

int CompareDeskText(QStringView a, QStringView b)
{
    return DeskCollator().compare(a, b);
}

qsizetype DeskUtf16(QByteArrayView text, QChar* out)
{
    // ASCII (most names) is widened as it stands.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    qsizetype i = 0;
    for (; i < text.size() && p[i] < 0x80; ++i)
        out[i] = QLatin1Char(char(p[i]));
    if (i == text.size())
        return i;
    thread_local QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decoder.appendToBuffer(out + i, text.sliced(i)) - out;
}

DeskOrderPinned::DeskOrderPinned() : m_previous(pinned)
{
    pinned = &DeskCollator();
}

DeskOrderPinned::~DeskOrderPinned()
{
    pinned = m_previous;
}

int RegisterDeskCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, DeskCollation.data(), SQLITE_UTF8, nullptr, compareUtf8, nullptr);
}

}  // namespace zx

#pragma once
// The pieces of the accounting interchange (IIF) file: tab-separated lines of
// 8-bit Windows text in the ANSI code page of the desk's language (1252 for
// English and Western European languages), each ending in CR LF, and the value
// forms the accounting package reads. Internal to the library (and its tests).
#include "Currency.h"

#include <QByteArray>
#include <QHash>
#include <QDate>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <optional>

class QIODevice;
class QLocale;

namespace quorveldbsql::iif {

// The Windows ANSI code page of the locale's language: the one a Windows system
// set to that language writes 8-bit text in (1250 Central European, 1251
// Cyrillic, 932 Japanese, ...); 1252 for Western languages and any language
// that has none of its own.
int AnsiCodePage(const QLocale& locale);

// Text in one Windows code page, through the system's converter. A character the
// code page cannot hold is written as "?" (the code pages' default character):
// one "?" per character, whatever its length in UTF-16.
class AnsiEncoder {
public:
    explicit AnsiEncoder(int codePage);
    int codePage() const { return m_codePage; }
    // whole is cleared when some character became "?"; it is never set.
    QByteArray encode(QStringView text, bool& whole);

private:
    // Text whose every character is printable ASCII or one met before, in the
    // bytes each gave; false (out unfinished) at the first other character.
    bool encodeKnown(QStringView text, QByteArray& out, bool& whole) const;

    int m_codePage;
    std::optional<QStringEncoder> m_encoder;
    bool m_asciiAsIs = false;
    // What each character outside printable ASCII gave the converter alone,
    // once met: its bytes, or none for "?". A file repeats few of them.
    QHash<char32_t, QByteArray> m_known;
};

// Text in code page 1252; a character the code page lacks becomes "?".
QByteArray EncodeWindows1252(const QString& text);

// A value as one column: a tab, CR or LF inside it would start another column or
// line, so each becomes a blank.
QString CleanValue(const QString& value);

// Splits a stored address at its CRs into five lines: a CR ends a line and the
// character after it (the LF of a CR LF) is skipped; a lone LF stays in its line;
// a trailing CR is ignored. Text on a sixth line raises error 9 (source
// "QuorvelDbSql - ParseAddress").
void ParseAddress(const QString& address, std::array<QString, 5>& lines);

// Money in the general form: no grouping, no trailing zeros in the fraction, the
// given decimal separator, "-" when negative (12.5, 30, -4.75).
QString MoneyText(zx::Currency value, const QString& decimalPoint);
// The same text, appended to out.
void AppendMoneyText(QString& out, zx::Currency value, QStringView decimalPoint);
// "mm/dd/yyyy" with the given separator in place of "/"; empty for an invalid date.
QString DateText(const QDate& date, const QString& separator);

// Writes the lines of the file, in the code page given, to a device opened for
// writing.
class IifWriter {
public:
    IifWriter(QIODevice& device, int codePage);
    int codePage() const { return m_encoder.codePage(); }
    // One line: the fields, each cleaned, joined by tabs, then CR LF. False when
    // some character was written as "?". A failed write raises error 75.
    bool WriteLine(const QStringList& fields);
    bool WriteLine(std::initializer_list<QStringView> fields);

private:
    bool writeLine(const QStringView* fields, qsizetype count);

    QIODevice& m_device;
    AnsiEncoder m_encoder;
    QByteArray m_bytes;  // the line being written, its room kept for the next
};

}  // namespace quorveldbsql::iif

#pragma once
// The pieces of the accounting interchange (IIF) file: tab-separated lines of
// 8-bit Western Windows text (code page 1252), each ending in CR LF, and the
// value forms the accounting package reads. Internal to the library (and its
// tests).
#include "Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

class QIODevice;

namespace quorveldbsql::iif {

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
// "mm/dd/yyyy" with the given separator in place of "/"; empty for an invalid date.
QString DateText(const QDate& date, const QString& separator);

// Writes the lines of the file to a device opened for writing.
class IifWriter {
public:
    explicit IifWriter(QIODevice& device);
    // One line: the fields, each cleaned, joined by tabs, then CR LF. A failed
    // write raises error 75.
    void WriteLine(const QStringList& fields);

private:
    QIODevice& m_device;
};

}  // namespace quorveldbsql::iif

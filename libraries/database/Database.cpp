/*
 * Turns values as users type them into SQL literals, and those literals into search conditions. A
 * value passes through FormatValueForDb first, and its result is what BuildValueAsSearchCriteria
 * expects for texts and dates. Both pick a branch by the data type code, rewrite the caller's
 * string in place and share checkedNumber and isQuotedLiteral-style checks kept in the unnamed
 * namespace. The string is assigned only after its check has passed, so a raised error leaves it
 * as it was.
 */
#include "Database.h"

#include "Common.h"

#include "Currency.h"
#include "DbValue.h"
#include "UserDates.h"
#include "ZXDatabaseStrings.h"
#include "ZXError.h"

#include <QRegularExpression>

namespace {

// Library-wide: how many Database objects live. The library's message helper
// object is held while any does.
int g_instances = 0;

const QString kFormat = QStringLiteral("ZXDatabase - FormatValueForDb");
const QString kCriteria = QStringLiteral("ZXDatabase - BuildValueAsSearchCriteria");

// Fills "~1" to "~3" of a message. (Stands in for the shared message-parameter
// routine until this library holds its own helper object.)
QString fill(const QString& text, const QStringList& values)
{
    Common common;
    // QStringList::value gives an empty string past the end, so callers may pass fewer than three
    // values.
    return common.ParseMessageParameters(text, values.value(0), values.value(1), values.value(2));
}

[[noreturn]] void raiseString(qint32 id, const QStringList& values, const QString& source)
{
    zx::Raise(id, fill(zxdatabase::GetResourceString(id), values), source);
}

bool isNumberCode(const QString& c)
{
    return c == QLatin1String("N") || c == QLatin1String("A") || c == QLatin1String("K")
           || c == QLatin1String("U") || c == QLatin1String("C");
}

bool isTextCode(const QString& c)
{
    return c == QLatin1String("S") || c == QLatin1String("T") || c == QLatin1String("M");
}

bool isPlainNumber(const QString& v)
{
    // Takes "-.5", "12." and "1e3", with blanks around them; an empty text or "1,234" does not
    // match.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return re.match(v).hasMatch();
}

// A number, or for "B" also "True"/"False" (as -1/0). Fails with 10204.
QString checkedNumber(const QString& code, const QString& value, const QString& source)
{
    if (code == QLatin1String("B")) {
        const QString t = value.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("-1");
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("0");
    }
    // Tested before the locale's forms, so "1.234" keeps its point even where the user's locale
    // groups thousands with one.
    if (isPlainNumber(value))
        return value;
    // Money and whole numbers take every form the money validator takes in the
    // user's locale ("12,50", "1,234.50", "$7"), as a plain number.
    if (code == QLatin1String("C") || code == QLatin1String("N")) {
        if (const auto amount = zx::Currency::parse(value, zx::UserDates::ReadingLocale())) {
            QString plain = amount->toString();
            // The loop stops at the decimal point, so "12.5000" becomes "12.5" and "100.0000"
            // becomes "100." and then "100".
            while (plain.endsWith(QLatin1Char('0')))
                plain.chop(1);
            if (plain.endsWith(QLatin1Char('.')))
                plain.chop(1);
            return plain;
        }
    }
    raiseString(10204, {value, code}, source);
}

QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Whether the text is exactly one single-quoted literal.
bool isQuotedLiteral(const QString& v)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() < 2 || !v.startsWith(QLatin1Char('\'')) || !v.endsWith(QLatin1Char('\'')))
        return false;
    for (qsizetype i = 1; i < v.size() - 1; ++i) {
        if (v[i] == QLatin1Char('\'')) {
            // An inner quote must have its twin before the closing quote: 'it''s' passes, while
            // 'a' OR 'b' fails at the quote after a.
            if (i + 1 >= v.size() - 1 || v[i + 1] != QLatin1Char('\''))
                return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

Database::Database()
{
    zx::Guard(QStringLiteral("ZXDatabase - Class Initialize"), [] { ++g_instances; });
}

Database::~Database()
{
    --g_instances;
}

bool Database::FormatValueForDb(const QString& sDataType, QString& sValueToFormat)
{
    return zx::Guard(kFormat, [&] {
        const QString& code = sDataType;
        if (isNumberCode(code) || code == QLatin1String("B")) {
            sValueToFormat = checkedNumber(code, sValueToFormat, kFormat);
        } else if (isTextCode(code)) {
            sValueToFormat = quoted(sValueToFormat);
        } else if (code == QLatin1String("D")) {
            const QDateTime dt = zx::DbValue::ReadUserDate(sValueToFormat);
            if (!dt.isValid())
                raiseString(10205, {sValueToFormat}, kFormat);
            // Only the date part goes on, so a time typed with it is dropped.
            sValueToFormat = quoted(zx::DbValue::FromDate(dt.date()));
        } else {
            raiseString(10200, {code}, kFormat);
        }
        return true;
    });
}

bool Database::BuildValueAsSearchCriteria(const QString& sDataType, QString& sValueToFormat)
{
    return zx::Guard(kCriteria, [&] {
        const QString& code = sDataType;
        if (isNumberCode(code) || code == QLatin1String("B")) {
            sValueToFormat = QStringLiteral(" = ") + checkedNumber(code, sValueToFormat, kCriteria);
        } else if (code == QLatin1String("D")) {
            // The quotes are checked first, as mid() strips one character from each end without
            // looking at it.
            if (!isQuotedLiteral(sValueToFormat)
                || !zx::DbValue::IsDateText(sValueToFormat.mid(1, sValueToFormat.size() - 2)))
                raiseString(10205, {sValueToFormat}, kCriteria);
            sValueToFormat = QStringLiteral(" = ") + sValueToFormat;
        } else if (isTextCode(code)) {
            if (!isQuotedLiteral(sValueToFormat))
                raiseString(10206, {sValueToFormat}, kCriteria);
            QString v = sValueToFormat;
            // The character before the closing quote decides: 'abc' becomes 'abc%' and 'abc*'
            // stays. For the empty literal '' this index is the opening quote, so it becomes '%'.
            if (v[v.size() - 2] != QLatin1Char('*'))
                v.insert(v.size() - 1, QLatin1Char('%'));
            sValueToFormat = QStringLiteral(" LIKE ") + v;
        } else {
            raiseString(10200, {code}, kCriteria);
        }
        return true;
    });
}

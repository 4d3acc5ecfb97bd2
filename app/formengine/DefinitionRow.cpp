/*
 * Converts the values of one database row to text, whole numbers and flags, raising an error where
 * a value cannot serve. The typed readers fetch through raw, test for null or blank, and only then
 * convert, numbers through ToWhole. A row holds just a reference to its recordset, which must
 * outlive it.
 */
#include "DefinitionRow.h"

#include "DbValue.h"
#include "QuorvelStrings.h"
#include "ZXError.h"

#include <cmath>

namespace defread {

namespace {

[[noreturn]] void invalidNull()
{
    zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
}

}  // namespace

qint64 ToWhole(const QVariant& v)
{
    // Numbers as the database hands them need no trip through text: a double's
    // text reads back as the same double, and a whole number up to 2^53 too.
    constexpr qint64 exact = qint64(1) << 53;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 n = v.toLongLong();
        // A number beyond 2^53 either way goes on to the text path and is rounded to a double:
        // 9007199254740993 comes back as 9007199254740992.
        if (n >= -exact && n <= exact)
            return n;
        break;
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
        // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
        return qint64(std::nearbyint(d));
    }
    default:
        break;
    }
    bool ok = false;
    // Empty text fails here too.
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return qint64(std::nearbyint(d));
}

QVariant Row::raw(const char* column) const
{
    return m_rs.value(QString::fromLatin1(column));
}

namespace {

// Null, empty or only blanks; a number is never blank.
bool blank(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return false;
    default:
        return v.toString().trimmed().isEmpty();
    }
}

}  // namespace

bool Row::missing(const char* column) const
{
    return blank(raw(column));
}

QString Row::text(const char* column) const
{
    const QVariant v = raw(column);
    if (v.isNull())
        invalidNull();
    return v.toString();
}

QString Row::text(const char* column, const QString& dflt) const
{
    const QVariant v = raw(column);
    // Only the test trims: other text keeps its outer blanks.
    return blank(v) ? dflt : v.toString();
}

qint64 Row::id(const char* column) const
{
    const QVariant v = raw(column);
    // ToWhole has no null test: an untyped null would raise a type mismatch instead.
    if (v.isNull())
        invalidNull();
    return ToWhole(v);
}

qint64 Row::id(const char* column, qint64 dflt) const
{
    const QVariant v = raw(column);
    return blank(v) ? dflt : ToWhole(v);
}

bool Row::flag(const char* column) const
{
    const QVariant v = raw(column);
    if (v.isNull())
        invalidNull();
    return zx::DbValue::ToBool(v);
}

}  // namespace defread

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
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return qint64(std::nearbyint(d));
}

QVariant Row::raw(const char* column) const
{
    return m_rs.value(QString::fromLatin1(column));
}

bool Row::missing(const char* column) const
{
    const QVariant v = raw(column);
    return v.isNull() || v.toString().trimmed().isEmpty();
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
    return missing(column) ? dflt : raw(column).toString();
}

qint64 Row::id(const char* column) const
{
    const QVariant v = raw(column);
    if (v.isNull())
        invalidNull();
    return ToWhole(v);
}

qint64 Row::id(const char* column, qint64 dflt) const
{
    return missing(column) ? dflt : ToWhole(raw(column));
}

bool Row::flag(const char* column) const
{
    const QVariant v = raw(column);
    if (v.isNull())
        invalidNull();
    return zx::DbValue::ToBool(v);
}

}  // namespace defread

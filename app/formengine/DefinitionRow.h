#pragma once
// Reading one definition row into the typed tables. A column read without a
// default must not be null ("Invalid use of Null", 94); a column read with one
// takes it when null, empty or only blanks. Numbers must be numbers (13).
#include "Recordset.h"

#include <QString>
#include <QVariant>

namespace defread {

class Row {
public:
    explicit Row(const zx::Recordset& rs) : m_rs(rs) {}

    QVariant raw(const char* column) const;
    bool missing(const char* column) const;  // null, empty or blank

    QString text(const char* column) const;
    QString text(const char* column, const QString& dflt) const;
    qint64 id(const char* column) const;
    qint64 id(const char* column, qint64 dflt) const;
    bool flag(const char* column) const;

private:
    const zx::Recordset& m_rs;
};

// A whole number from a definition value; raises 13 when it is none.
qint64 ToWhole(const QVariant& v);

}  // namespace defread

#pragma once
// Small helpers shared by the member files of AppDbSql; internal to the library.
#include "Currency.h"
#include "DataEnv.h"
#include "cmnDbExecute.h"

#include <QString>
#include <QVariant>

namespace quorveldbsql {

// The library's named commands on its one connection.
inline cmnDbExecute::Catalogue& Commands()
{
    return DataEnv::instance().commands();
}

// The error source of a published member.
inline QString Source(const char* member)
{
    return QStringLiteral("QuorvelDbSql - ") + QLatin1String(member);
}

// A write that must touch exactly one row: raises the given message otherwise.
inline bool ExpectOneRow(qint64 rows, qint32 messageId)
{
    if (rows != 1)
        RaiseString(messageId, {QString::number(rows)}, QString());
    return true;
}

// Money as a bound value.
inline QVariant Money(zx::Currency c)
{
    return QVariant::fromValue(c);
}

// An invoice's sums over its appointments and its product lines.
struct InvoiceSums {
    zx::Currency total;
    zx::Currency subTotal;
    zx::Currency tax1;
    zx::Currency tax2;
};
InvoiceSums SelectInvoiceTotal(qint64 invoiceId);
// Stores the invoice's sums on it; runs inside the caller's transaction.
InvoiceSums UpdateInvoiceTotal(qint64 invoiceId);

}  // namespace quorveldbsql

#pragma once
// Small helpers shared by the member files of AppDbSql; internal to the library.
#include "Currency.h"
#include "InvoiceTaxRule.h"
#include "DataEnv.h"
#include "cmnDbExecute.h"

class DbTransaction;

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

// An amount worked out wider than money holds, as money to be stored: a result
// outside the money range (zx::Currency::LimitRaw) raises 6 (Overflow) naming
// the column it was meant for, so a figure that would not read back as it was
// worked out is never stored.
zx::Currency CheckedMoney(__int128 raw, const char* column);
// A REAL read back (a sum, say) as money. Figures stored when the range was
// wider read as they are; only one that no money can hold raises 6 as above.
zx::Currency ReadMoney(const QVariant& value, const char* column);

// An invoice's figures over its appointments and its product lines, in whole
// cents that add up (the one working of them, whichever path stores them).
struct InvoiceSums {
    zx::Currency total;
    zx::Currency subTotal;
    zx::Currency tax1;
    zx::Currency tax2;
};
InvoiceSums SelectInvoiceTotal(qint64 invoiceId);
// What the invoice's lines tell of the tax rule they were made under.
zx::InvoiceLines SelectInvoiceLines(qint64 invoiceId);

// Deletes leave printed and exported invoices as they stand. The number of such
// invoices a delete would change, as the count command finds them.
qint64 PrintedOrExportedInvoices(const char* countCommand, const QVariantList& params);
// True, the user told (11024) and nothing changed, when there is any: the
// delete's transaction, when given, is rolled back before the message shows, so
// no other workstation waits on the question.
bool RefusedForPrintedOrExportedInvoices(const char* countCommand, const QVariantList& params,
                                         DbTransaction* tx = nullptr);
// Stores the invoice's figures on it; runs inside the caller's transaction.
InvoiceSums UpdateInvoiceTotal(qint64 invoiceId);

}  // namespace quorveldbsql

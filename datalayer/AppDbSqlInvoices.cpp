// Invoices: the appointments and product lines on an invoice, its stored totals,
// the next invoice number and product prices.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "DataEnv.h"
#include "DbTransaction.h"
#include "DbValue.h"
#include "LineTax.h"
#include "ZXError.h"

using quorveldbsql::DataEnv;
using namespace quorveldbsql;
using zx::Currency;

namespace {

void HandBack(const InvoiceSums& sums, Currency& subTotal, Currency& tax1, Currency& tax2)
{
    subTotal = sums.subTotal;
    tax1 = sums.tax1;
    tax2 = sums.tax2;
}

struct ProductInfo {
    QVariant retail;
    bool useInventory = false;
    bool useTax1 = false;
    bool useTax2 = false;
};

// A missing product fails the read (no current row).
ProductInfo GetProductInfo(qint64 productId)
{
    zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetProductInfo"), {productId});
    ProductInfo info;
    info.retail = rs.value(QStringLiteral("prdRetail"));
    info.useInventory = zx::DbValue::ToBool(rs.value(QStringLiteral("prdUseInventory")));
    info.useTax1 = zx::DbValue::ToBool(rs.value(QStringLiteral("prdUseTax1")));
    info.useTax2 = zx::DbValue::ToBool(rs.value(QStringLiteral("prdUseTax2")));
    rs.close();
    return info;
}

}  // namespace

namespace quorveldbsql {

// The invoice's sums over its appointments and its product lines; no rows sum to 0.
InvoiceSums SelectInvoiceTotal(qint64 invoiceId)
{
    InvoiceSums sums;
    for (const char* command : {"SumInvoicesAppts", "SumInvoicesProducts"}) {
        zx::Recordset rs = Commands().ExecuteRecordset(QLatin1String(command), {invoiceId});
        if (!rs.eof()) {
            sums.total += Currency::fromVariant(rs.value(QStringLiteral("InvSum")));
            sums.subTotal += Currency::fromVariant(rs.value(QStringLiteral("InvSubSum")));
            sums.tax1 += Currency::fromVariant(rs.value(QStringLiteral("InvTax1Sum")));
            sums.tax2 += Currency::fromVariant(rs.value(QStringLiteral("InvTax2Sum")));
        }
        rs.close();
    }
    return sums;
}

// Stores the invoice's sums on it; runs inside the caller's transaction.
InvoiceSums UpdateInvoiceTotal(qint64 invoiceId)
{
    const InvoiceSums sums = SelectInvoiceTotal(invoiceId);
    ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateInvoiceTotal"),
                                          {Money(sums.total), Money(sums.subTotal), Money(sums.tax1),
                                           Money(sums.tax2), invoiceId}),
                 11007);
    return sums;
}

}  // namespace quorveldbsql

zx::Recordset AppDbSql::SelectCustomersUnpaidAppts(qint64 lCustomerId)
{
    return zx::Guard(Source("SelectCustomersUnpaidAppts"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectCustomersUnpaidAppts"), {lCustomerId});
    });
}

zx::Recordset AppDbSql::SelectInvoicesAppts(qint64 lInvoiceId)
{
    return zx::Guard(Source("SelectInvoicesAppts"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectInvoicesAppts"), {QString::number(lInvoiceId)});
    });
}

Currency AppDbSql::AddApptToInvoice(qint64 lInvoiceId, qint64 lApptId)
{
    return zx::Guard(Source("AddApptToInvoice"), [&] {
        DbTransaction tx;
        // An appointment moved from another invoice leaves that one's totals to be
        // stored again as well.
        zx::Recordset appt = Commands().ExecuteSqlRecordset(
            QStringLiteral("SELECT aptInvoiceId FROM Appointment WHERE aptId = ?"), {lApptId});
        const QVariant previous = appt.eof() ? QVariant() : appt.value(0);
        appt.close();
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddApptToInvoice"), {lInvoiceId, lApptId}), 11005);
        if (!previous.isNull() && previous.toLongLong() != lInvoiceId)
            UpdateInvoiceTotal(previous.toLongLong());
        const InvoiceSums sums = UpdateInvoiceTotal(lInvoiceId);
        tx.Commit();
        return sums.total;
    });
}

Currency AppDbSql::RemoveApptFromInvoice(qint64 lApptId, qint64 lInvoiceId, Currency& cSubTotal, Currency& cTax1,
                                         Currency& cTax2)
{
    return zx::Guard(Source("RemoveApptFromInvoice"), [&] {
        DbTransaction tx;
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("RemoveApptFromInvoice"), {lApptId}), 11002);
        const InvoiceSums sums = UpdateInvoiceTotal(lInvoiceId);
        tx.Commit();
        HandBack(sums, cSubTotal, cTax1, cTax2);
        return sums.total;
    });
}

zx::Recordset AppDbSql::SelectInvoicesProducts(qint64 lInvoiceId)
{
    return zx::Guard(Source("SelectInvoicesProducts"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectInvoicesProducts"), {QString::number(lInvoiceId)});
    });
}

qint64 AppDbSql::GetNextInvoiceNbr()
{
    return zx::Guard(Source("GetNextInvoiceNbr"), [&] {
        DbTransaction step;
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetNextInvoiceNbr"));
        const QVariant next = rs.value(0);
        rs.close();
        if (next.isNull())
            zx::Raise(94, QStringLiteral("Invalid use of Null"), QString());
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("SetNextInvoiceNbr")), 11005);
        step.Commit();
        return next.toLongLong();
    });
}

Currency AppDbSql::AddProductToInvoice(qint64 lInvoiceId, qint64 lProductId, int iQuantity, Currency cRetail,
                                       int iTaxRuleType, Currency& cSubTotal, Currency cTaxRate1, Currency cTaxRate2,
                                       bool bCompoundTax, Currency& cTax1, Currency& cTax2)
{
    return zx::Guard(Source("AddProductToInvoice"), [&] {
        DbTransaction tx;
        const ProductInfo product = GetProductInfo(lProductId);
        const quorveldbsql::LineTax line = quorveldbsql::ComputeLineTax(
            cRetail * iQuantity, iTaxRuleType, cTaxRate1, cTaxRate2, bCompoundTax, product.useTax1, product.useTax2);
        if (product.useInventory)
            ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateProductInventory"),
                                                  {iQuantity, iQuantity, lProductId}),
                         11005);
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddProductToInvoice"),
                                              {lInvoiceId, lProductId, iQuantity, Money(cRetail), Money(line.total),
                                               Money(line.taxRate1), Money(line.tax1), Money(line.taxRate2),
                                               Money(line.tax2), bCompoundTax}),
                     11005);
        const InvoiceSums sums = UpdateInvoiceTotal(lInvoiceId);
        tx.Commit();
        HandBack(sums, cSubTotal, cTax1, cTax2);
        return sums.total;
    });
}

Currency AppDbSql::GetProductRetail(qint64 lProductId)
{
    return zx::Guard(Source("GetProductRetail"), [&] {
        const ProductInfo product = GetProductInfo(lProductId);
        if (product.retail.isNull())
            zx::Raise(94, QStringLiteral("Invalid use of Null"), QString());
        return Currency::fromVariant(product.retail);
    });
}

Currency AppDbSql::RemoveProductFromInvoice(qint64 lInvoiceProductId, qint64 lProductId, int iQuantity,
                                            qint64 lInvoiceId, Currency& cSubTotal, Currency& cTax1, Currency& cTax2)
{
    return zx::Guard(Source("RemoveProductFromInvoice"), [&] {
        DbTransaction tx;
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("RemoveProductFromInvoice"), {lInvoiceProductId}),
                     11002);
        if (GetProductInfo(lProductId).useInventory)
            ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateProductInventory"),
                                                  {-iQuantity, -iQuantity, lProductId}),
                         11005);
        const InvoiceSums sums = UpdateInvoiceTotal(lInvoiceId);
        tx.Commit();
        HandBack(sums, cSubTotal, cTax1, cTax2);
        return sums.total;
    });
}

Currency AppDbSql::GetInvoiceTotal(qint64 lInvoiceId, Currency& cSubTotal, Currency& cTax1, Currency& cTax2)
{
    return zx::Guard(Source("GetInvoiceTotal"), [&] {
        const InvoiceSums sums = SelectInvoiceTotal(lInvoiceId);
        HandBack(sums, cSubTotal, cTax1, cTax2);
        return sums.total;
    });
}

qint64 AppDbSql::GetProductInfoFromSerial(const QString& sSerialNbr, Currency& curRetail, bool& bObsolete)
{
    return zx::Guard(Source("GetProductInfoFromSerial"), [&] {
        curRetail = Currency();
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetProductInfoFromSerial"), {sSerialNbr});
        qint64 productId = 0;
        if (!rs.eof()) {
            curRetail = Currency::fromVariant(rs.value(QStringLiteral("prdRetail")));
            bObsolete = zx::DbValue::ToBool(rs.value(QStringLiteral("prdObsolete")));
            productId = rs.value(QStringLiteral("prdId")).toLongLong();
        }
        rs.close();
        return productId;
    });
}

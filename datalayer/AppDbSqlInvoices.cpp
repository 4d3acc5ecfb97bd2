// Invoices: the appointments and product lines on an invoice, its stored totals,
// the next invoice number and product prices.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "DataEnv.h"
#include "DbTransaction.h"
#include "StoredRules.h"
#include "DbValue.h"
#include "LineTax.h"
#include "ZXError.h"

#include <cmath>
#include <limits>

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

// A missing product (deleted at another desk since the screen listed it)
// raises ProductDeletedError.
ProductInfo GetProductInfo(qint64 productId)
{
    zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetProductInfo"), {productId});
    if (rs.eof())
        RaiseString(AppDbSql::ProductDeletedError, {}, QString());
    ProductInfo info;
    info.retail = rs.value(QStringLiteral("prdRetail"));
    info.useInventory = zx::DbValue::ToBool(rs.value(QStringLiteral("prdUseInventory")));
    info.useTax1 = zx::DbValue::ToBool(rs.value(QStringLiteral("prdUseTax1")));
    info.useTax2 = zx::DbValue::ToBool(rs.value(QStringLiteral("prdUseTax2")));
    rs.close();
    return info;
}

// Every line write of an invoice asks the invoice's stored-state rules (a
// printed invoice changes only when the user confirmed 5022), inside its own
// transaction before anything is written.
// values: the line's columns the rules read (the product added, the line taken off).
void CheckPrintedInvoiceChange(qint64 invoiceId, bool confirmed, storedrules::WriteKind kind, const char* lineTable,
                               const QVariantHash& values = {})
{
    storedrules::CheckStoredRules(QStringLiteral("Invoice"), kind, invoiceId, QString(), QLatin1String(lineTable),
                                  confirmed ? QSet<qint32>{storedrules::AskPrintedInvoice} : QSet<qint32>{}, values);
}

}  // namespace

namespace quorveldbsql {

namespace {

// What a 64-bit count of ten-thousandths holds, with room for a few sums.
constexpr __int128 HeldRaw = std::numeric_limits<qint64>::max() / 4;

Currency Within(__int128 raw, __int128 limit, const char* column)
{
    if (raw > limit || raw < -limit)
        zx::Raise(6, QLatin1String(column), QString());
    return Currency::fromRaw(static_cast<qint64>(raw));
}

}  // namespace

Currency CheckedMoney(__int128 raw, const char* column)
{
    return Within(raw, Currency::LimitRaw, column);
}

Currency ReadMoney(const QVariant& value, const char* column)
{
    if (value.isNull())
        return Currency();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && !(std::fabs(d) * Currency::Scale <= double(HeldRaw)))
        zx::Raise(6, QLatin1String(column), QString());
    return Currency::fromVariant(value);
}

namespace {

// To the cent, halves to the even cent, as a line's taxes are rounded.
__int128 ToCents(__int128 raw)
{
    constexpr __int128 cent = Currency::Scale / 100;
    return zx::DivRoundHalfEven(raw, cent) * cent;
}

}  // namespace

zx::InvoiceLines SelectInvoiceLines(qint64 invoiceId)
{
    zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("SelectInvoiceLines"), {invoiceId});
    std::optional<zx::InvoiceLines> lines;
    if (!rs.eof())
        lines = zx::InvoiceLines::fromBytes(rs.value(0).toByteArray());
    rs.close();
    return lines.value_or(zx::InvoiceLines());
}

// The invoice's figures from its lines' exact sums (a product priced to a
// fraction of a cent leaves a fraction in them): the sub-total and each tax in
// whole cents, and a total that adds up to them, the sub-total with the taxes
// where the lines carry them on top, the sub-total alone where the prices hold
// them. Lines made under both rules (the rule changed while the invoice was
// open) give the figures of the exclusive form, so that they tell the rule: each
// line's amount before tax summed, the taxes on top. Every line keeps its own
// amounts. No rows sum to 0. A sum that no money holds raises 6 naming the
// invoice's column.
InvoiceSums SelectInvoiceTotal(qint64 invoiceId)
{
    __int128 total = 0, subTotal = 0, tax1 = 0, tax2 = 0;
    for (const char* command : {"SumInvoicesAppts", "SumInvoicesProducts"}) {
        zx::Recordset rs = Commands().ExecuteRecordset(QLatin1String(command), {invoiceId});
        if (!rs.eof()) {
            total += ReadMoney(rs.value(QStringLiteral("InvSum")), "invTotal").raw();
            subTotal += ReadMoney(rs.value(QStringLiteral("InvSubSum")), "invSubTotal").raw();
            tax1 += ReadMoney(rs.value(QStringLiteral("InvTax1Sum")), "invTax").raw();
            tax2 += ReadMoney(rs.value(QStringLiteral("InvTax2Sum")), "invTax2").raw();
        }
        rs.close();
    }
    Within(total, HeldRaw, "invTotal");
    Within(subTotal, HeldRaw, "invSubTotal");
    Within(tax1, HeldRaw, "invTax");
    Within(tax2, HeldRaw, "invTax2");
    InvoiceSums sums;
    if (const zx::InvoiceLines lines = SelectInvoiceLines(invoiceId); lines.mixed()) {
        const std::optional<zx::InvoiceFigures> figures = lines.exclusiveFigures();
        if (!figures)
            zx::Raise(6, QStringLiteral("invTotal"), QString());
        sums.total = figures->total;
        sums.subTotal = figures->subTotal;
        sums.tax1 = figures->tax1;
        sums.tax2 = figures->tax2;
        return sums;
    }
    const __int128 onTop = total - subTotal;
    const __int128 subCents = ToCents(subTotal), tax1Cents = ToCents(tax1), tax2Cents = ToCents(tax2);
    __int128 totalCents = subCents;
    if (onTop == tax1 + tax2)
        totalCents += tax1Cents + tax2Cents;
    else if (onTop != 0)
        totalCents += ToCents(onTop);
    sums.total = Within(totalCents, HeldRaw, "invTotal");
    sums.subTotal = Within(subCents, HeldRaw, "invSubTotal");
    sums.tax1 = Within(tax1Cents, HeldRaw, "invTax");
    sums.tax2 = Within(tax2Cents, HeldRaw, "invTax2");
    return sums;
}

qint64 PrintedOrExportedInvoices(const char* countCommand, const QVariantList& params)
{
    return Commands().ExecuteScalar(QLatin1String(countCommand), params).toLongLong();
}

bool RefusedForPrintedOrExportedInvoices(const char* countCommand, const QVariantList& params, DbTransaction* tx)
{
    const qint64 count = PrintedOrExportedInvoices(countCommand, params);
    if (count <= 0)
        return false;
    if (tx)
        tx->Rollback();
    Warn(Message(11024, {QString::number(count)}));
    return true;
}

// Stores the invoice's sums on it; runs inside the caller's transaction. A sum
// outside the money range raises 6 naming its column and stores nothing.
InvoiceSums UpdateInvoiceTotal(qint64 invoiceId)
{
    const InvoiceSums sums = SelectInvoiceTotal(invoiceId);
    CheckedMoney(sums.total.raw(), "invTotal");
    CheckedMoney(sums.subTotal.raw(), "invSubTotal");
    CheckedMoney(sums.tax1.raw(), "invTax");
    CheckedMoney(sums.tax2.raw(), "invTax2");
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

Currency AppDbSql::AddApptToInvoice(qint64 lInvoiceId, qint64 lApptId, bool bPrintedConfirmed)
{
    return zx::Guard(Source("AddApptToInvoice"), [&] {
        DbTransaction tx;
        // An appointment another desk put on its invoice since the list was
        // read (and may have printed and exported) stays there, and neither
        // invoice changes.
        CheckPrintedInvoiceChange(lInvoiceId, bPrintedConfirmed, storedrules::WriteKind::LineAdd, "Appointment",
                                  {{QStringLiteral("aptId"), lApptId}});
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddApptToInvoice"), {lInvoiceId, lApptId}), 11005);
        const InvoiceSums sums = UpdateInvoiceTotal(lInvoiceId);
        tx.Commit();
        return sums.total;
    });
}

Currency AppDbSql::RemoveApptFromInvoice(qint64 lApptId, qint64 lInvoiceId, Currency& cSubTotal, Currency& cTax1,
                                         Currency& cTax2, bool bPrintedConfirmed)
{
    return zx::Guard(Source("RemoveApptFromInvoice"), [&] {
        DbTransaction tx;
        // One another desk took off this invoice (and may have billed, printed
        // and exported elsewhere) stays where it is.
        CheckPrintedInvoiceChange(lInvoiceId, bPrintedConfirmed, storedrules::WriteKind::LineRemove, "Appointment",
                                  {{QStringLiteral("aptId"), lApptId}});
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
        storedrules::CheckStoredRules(storedrules::WriteOf(QStringLiteral("SystemOptions"), storedrules::WriteKind::Update,
                                                           1, {{QStringLiteral("sopNextInvoiceNbr"), next.toLongLong() + 1}}),
                                      Source("GetNextInvoiceNbr"));
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("SetNextInvoiceNbr")), 11005);
        step.Commit();
        return next.toLongLong();
    });
}

Currency AppDbSql::AddProductToInvoice(qint64 lInvoiceId, qint64 lProductId, int iQuantity, Currency cRetail,
                                       int iTaxRuleType, Currency& cSubTotal, Currency cTaxRate1, Currency cTaxRate2,
                                       bool bCompoundTax, Currency& cTax1, Currency& cTax2, bool bPrintedConfirmed)
{
    return zx::Guard(Source("AddProductToInvoice"), [&] {
        // Worked out wide before anything is written: a line beyond money is refused.
        const Currency amount = CheckedMoney(static_cast<__int128>(cRetail.raw()) * iQuantity, "ipdTotal");
        DbTransaction tx;
        CheckPrintedInvoiceChange(lInvoiceId, bPrintedConfirmed, storedrules::WriteKind::LineAdd, "InvoiceProducts",
                                  {{QStringLiteral("ipdProductId"), lProductId}});
        const ProductInfo product = GetProductInfo(lProductId);
        quorveldbsql::LineTax line = quorveldbsql::ComputeLineTax(amount, iTaxRuleType, cTaxRate1, cTaxRate2,
                                                                  bCompoundTax, product.useTax1, product.useTax2);
        line.total = CheckedMoney(static_cast<__int128>(line.subTotal.raw())
                                      + (iTaxRuleType == TaxRuleExclusive
                                             ? static_cast<__int128>(line.tax1.raw()) + line.tax2.raw()
                                             : 0),
                                  "ipdTotal");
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
                                            qint64 lInvoiceId, Currency& cSubTotal, Currency& cTax1, Currency& cTax2,
                                            bool bPrintedConfirmed)
{
    return zx::Guard(Source("RemoveProductFromInvoice"), [&] {
        DbTransaction tx;
        CheckPrintedInvoiceChange(lInvoiceId, bPrintedConfirmed, storedrules::WriteKind::LineRemove, "InvoiceProducts",
                                  {{QStringLiteral("ipdId"), lInvoiceProductId}});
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
        // The figures the invoice shows, as the printout, the Invoice List and
        // the export give them: those stored (every write of a line stores them
        // afresh, and an invoice no line of which changed keeps the figures it
        // was made with, an earlier build's half cents too), or, for one whose
        // lines were made under both rules, those of its lines. No row gives zeros.
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetStoredInvoiceTotal"), {lInvoiceId});
        zx::InvoiceFigures stored;
        const bool found = !rs.eof();
        if (found) {
            stored.total = ReadMoney(rs.value(QStringLiteral("invTotal")), "invTotal");
            stored.subTotal = ReadMoney(rs.value(QStringLiteral("invSubTotal")), "invSubTotal");
            stored.tax1 = ReadMoney(rs.value(QStringLiteral("invTax")), "invTax");
            stored.tax2 = ReadMoney(rs.value(QStringLiteral("invTax2")), "invTax2");
        }
        rs.close();
        const zx::InvoiceFigures shown =
            found ? zx::InvoiceTaxForm(stored, SelectInvoiceLines(lInvoiceId), std::nullopt).figures : stored;
        InvoiceSums sums;
        sums.total = shown.total;
        sums.subTotal = shown.subTotal;
        sums.tax1 = shown.tax1;
        sums.tax2 = shown.tax2;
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

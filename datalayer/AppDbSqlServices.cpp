// The service lines of an appointment. Every change of the lines stores the
// appointment's totals, and those of the invoice it is on, in the same
// transaction, so the stored totals are always those of their lines.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "DataEnv.h"
#include "DbTransaction.h"
#include "StoredRules.h"
#include "DbValue.h"
#include "LineTax.h"
#include "ZXError.h"

#include <optional>

using quorveldbsql::DataEnv;
using namespace quorveldbsql;
using zx::Currency;

namespace {

struct ServiceSums {
    Currency total;
    Currency tax1;
    Currency tax2;
};

// The sums over the appointment's lines; no lines sum to 0.
ServiceSums GetApptServiceTotal(qint64 apptId)
{
    zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetApptServiceTotal"), {apptId});
    ServiceSums sums;
    if (!rs.eof()) {
        sums.total = ReadMoney(rs.value(QStringLiteral("ApptTotal")), "aptServiceTotal");
        sums.tax1 = ReadMoney(rs.value(QStringLiteral("ApptTax1")), "aptServiceTax");
        sums.tax2 = ReadMoney(rs.value(QStringLiteral("ApptTax2")), "aptServiceTax2");
    }
    rs.close();
    return sums;
}

// The appointment's own totals from its service sums, worked as the appointment
// screens work them (zx::DiscountTotals), so the stored figures are those shown
// whichever came first, the lines or the discount.
zx::DiscountedTotals TotalsFromServices(const ServiceSums& sums, Currency discount, int taxRuleType)
{
    if (sums.total != Currency() && discount > Currency::fromUnits(100))
        quorveldbsql::RaiseString(5034, {}, QString());
    return zx::DiscountTotals(sums.total, sums.tax1, sums.tax2, discount,
                              taxRuleType == quorveldbsql::TaxRuleExclusive);
}

// Stores the appointment's totals from its lines, and the totals of its invoice
// when it is on one; a missing appointment fails with 11007. Without a tax rule
// the business's own is taken.
AppDbSql::ApptTotals StoreApptTotals(qint64 apptId, std::optional<int> taxRule)
{
    // What the totals are worked from besides the lines: the discount percent
    // and the business's tax rule.
    zx::Recordset basis = Commands().ExecuteSqlRecordset(
        QStringLiteral("SELECT aptDiscount, aptInvoiceId, (SELECT sopTaxRuleTypeSid FROM SystemOptions) AS TaxRuleType "
                       "FROM Appointment WHERE aptId = ?"),
        {apptId});
    if (basis.eof())
        quorveldbsql::RaiseString(11007, {QStringLiteral("0")}, QString());
    const Currency discount = Currency::fromVariant(basis.value(QStringLiteral("aptDiscount")));
    if (!taxRule) {
        const QVariant stored = basis.value(QStringLiteral("TaxRuleType"));
        taxRule = stored.isNull() ? quorveldbsql::TaxRuleExclusive : stored.toInt();
    }
    const QVariant invoiceId = basis.value(QStringLiteral("aptInvoiceId"));
    basis.close();

    const ServiceSums sums = GetApptServiceTotal(apptId);
    const zx::DiscountedTotals t = TotalsFromServices(sums, discount, *taxRule);
    // Sums past the money range are refused as an invoice's are: nothing of
    // them is stored (the caller's transaction rolls back).
    const std::pair<Currency, const char*> stored[] = {
        {sums.total, "aptServiceTotal"}, {sums.tax1, "aptServiceTax"}, {sums.tax2, "aptServiceTax2"},
        {t.subTotal, "aptSubTotal"},     {t.tax1, "aptTax"},           {t.tax2, "aptTax2"},
        {t.total, "aptTotalCost"}};
    for (const auto& [amount, column] : stored)
        CheckedMoney(amount.raw(), column);
    const storedrules::ProgramsOwnWrite own("a booking's totals computed again from its lines as stored");
    ExpectOneRow(Commands().ExecuteSqlAction(
                     QStringLiteral("UPDATE Appointment SET aptServiceTotal = ?, aptServiceTax = ?, aptServiceTax2 = ?, "
                                    "aptSubTotal = ?, aptTax = ?, aptTax2 = ?, aptTotalCost = ? WHERE aptId = ?"),
                     {Money(sums.total), Money(sums.tax1), Money(sums.tax2), Money(t.subTotal), Money(t.tax1),
                      Money(t.tax2), Money(t.total), apptId}),
                 11007);
    if (!invoiceId.isNull())
        UpdateInvoiceTotal(invoiceId.toLongLong());
    return {sums.total, sums.tax1, sums.tax2, t.subTotal, t.tax1, t.tax2, t.total, discount};
}

}  // namespace

Currency AppDbSql::GetServiceRate(qint64 lServiceId, int& iChargeType)
{
    return zx::Guard(Source("GetServiceRate"), [&] {
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetServiceInfo"), {lServiceId});
        // Deleted at another desk since the screen listed it.
        if (rs.eof())
            quorveldbsql::RaiseString(ServiceGoneError, {}, QString());
        const QVariant chargeType = rs.value(QStringLiteral("srvChargeTypeSid"));
        const Currency rate = Currency::fromVariant(rs.value(QStringLiteral("srvRate")));
        rs.close();
        iChargeType = chargeType.isNull() ? 1 : chargeType.toInt();
        return rate;
    });
}

Currency AppDbSql::AddServiceToAppt(qint64 lApptId, qint64 lServiceId, int iChargeType, Currency cRate,
                                    const QString& sTimeTaken, Currency cSubTotal, int iTaxRuleType,
                                    Currency cTaxRate1, Currency cTaxRate2, bool bCompoundTax, Currency& cTotalTax1,
                                    Currency& cTotalTax2)
{
    return zx::Guard(Source("AddServiceToAppt"), [&] {
        DbTransaction tx;
        // The booking's rules as stored: on no invoice, the service still there.
        storedrules::CheckStoredRules(QStringLiteral("Appointment"), storedrules::WriteKind::LineAdd, lApptId,
                                      Source("AddServiceToAppt"), QStringLiteral("AppointmentServices"), {},
                                      {{QStringLiteral("apsServiceLid"), lServiceId}});
        // One line per service: a service added again replaces its line.
        Commands().ExecuteAction(QStringLiteral("DeleteApptService"), {lApptId, lServiceId});

        zx::Recordset service = Commands().ExecuteRecordset(QStringLiteral("GetServiceInfo"), {lServiceId});
        const bool usesTax1 = zx::DbValue::ToBool(service.value(QStringLiteral("srvUseTax1")));
        const bool usesTax2 = zx::DbValue::ToBool(service.value(QStringLiteral("srvUseTax2")));
        service.close();

        const quorveldbsql::LineTax line = quorveldbsql::ComputeLineTax(cSubTotal, iTaxRuleType, cTaxRate1, cTaxRate2,
                                                                        bCompoundTax, usesTax1, usesTax2);
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddServiceToAppt"),
                                              {lApptId, lServiceId, iChargeType, Money(cRate), sTimeTaken,
                                               Money(cSubTotal), Money(line.taxRate1), Money(line.tax1),
                                               Money(line.taxRate2), Money(line.tax2), bCompoundTax,
                                               Money(line.total)}),
                     11005);
        const ApptTotals totals = StoreApptTotals(lApptId, iTaxRuleType);
        tx.Commit();
        cTotalTax1 = totals.servicesTax1;
        cTotalTax2 = totals.servicesTax2;
        return totals.services;
    });
}

Currency AppDbSql::RemoveServiceFromAppt(qint64 lId, qint64 lServiceId, qint64 lApptId, Currency& cTotalTax1,
                                         Currency& cTotalTax2)
{
    return zx::Guard(Source("RemoveServiceFromAppt"), [&] {
        DbTransaction tx;
        storedrules::CheckStoredRules(QStringLiteral("Appointment"), storedrules::WriteKind::LineRemove, lApptId,
                                      Source("RemoveServiceFromAppt"), QStringLiteral("AppointmentServices"), {},
                                      {{QStringLiteral("apsId"), lId}});
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("RemoveServiceFromAppt"), {lId}), 11002);
        const ApptTotals totals = StoreApptTotals(lApptId, std::nullopt);
        tx.Commit();
        cTotalTax1 = totals.servicesTax1;
        cTotalTax2 = totals.servicesTax2;
        return totals.services;
    });
}

AppDbSql::ApptTotals AppDbSql::StoreApptTotalsFromLines(qint64 lApptId, int iTaxRuleType)
{
    return zx::Guard(Source("StoreApptTotalsFromLines"), [&] {
        DbTransaction step;
        const ApptTotals totals = StoreApptTotals(lApptId, iTaxRuleType);
        step.Commit();
        return totals;
    });
}

zx::Recordset AppDbSql::SelectApptsServices(qint64 lApptId)
{
    return zx::Guard(Source("SelectApptsServices"), [&] {
        return Commands().ExecuteRecordset(QStringLiteral("SelectApptsServices"), {lApptId});
    });
}

// The line-tax rule, and invoices built on a real database: totals, stock,
// failures that leave nothing half done, and the next invoice number.
#include "BlankDbCopy.h"
#include "AppDbSqlInternal.h"
#include "InvoiceTaxRule.h"
#include "LineTax.h"
#include "Prompter.h"

#include <QScopeGuard>
#include <functional>
#include <future>
#include <sqlite3.h>
#include <thread>

using testsupport::Raised;
using zx::Currency;

namespace {

Currency M(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text), QLocale::c());
}

struct TaxCase {
    const char* name;
    const char* amount;
    int rule;
    const char* rate1;
    const char* rate2;
    bool compound;
    bool uses1, uses2;
    // expected
    const char* tax1;
    const char* tax2;
    const char* total;
    const char* keptRate1;
    const char* keptRate2;
};

}  // namespace

TEST(LineTax, RulesTaxesAndCompound)
{
    const TaxCase cases[] = {
        // Exclusive: the taxes go on top.
        {"excl two taxes", "100", 1, "10", "8", false, true, true, "10", "8", "118", "10", "8"},
        {"excl compound", "100", 1, "10", "8", true, true, true, "10", "8.80", "118.80", "10", "8"},
        {"excl compound odd cent", "100", 1, "5", "7.5", true, true, true, "5", "7.88", "112.88", "5", "7.5"},
        {"excl one tax, half to even", "1.25", 1, "10", "0", false, true, true, "0.12", "0", "1.37", "10", "0"},
        {"excl one tax, compound flag alone", "1.25", 1, "10", "0", true, true, true, "0.12", "0", "1.37", "10", "0"},
        {"excl half to even upwards", "1.35", 1, "10", "0", false, true, true, "0.14", "0", "1.49", "10", "0"},
        {"excl 10% of 0.25 is a half", "0.25", 1, "10", "0", false, true, true, "0.02", "0", "0.27", "10", "0"},
        {"excl refund line", "-1.25", 1, "10", "0", false, true, true, "-0.12", "0", "-1.37", "10", "0"},
        // Inclusive: the price holds the taxes, which are worked from the net.
        {"incl one tax", "110", 2, "10", "0", false, true, true, "10", "0", "110", "10", "0"},
        {"incl one tax, compound flag alone", "110", 2, "10", "0", true, true, true, "10", "0", "110", "10", "0"},
        {"incl two taxes", "100", 2, "5", "7", false, true, true, "4.46", "6.25", "100", "5", "7"},
        {"incl compound", "100", 2, "5", "7.5", true, true, true, "4.43", "6.98", "100", "5", "7.5"},
        {"any other rule is inclusive", "100", 3, "5", "7", false, true, true, "4.46", "6.25", "100", "5", "7"},
        // The item's own flags: a tax it does not use is kept as rate 0.
        {"excl no tax 1, compound", "100", 1, "10", "8", true, false, true, "0", "8", "108", "0", "8"},
        {"excl no tax 2", "100", 1, "10", "8", false, true, false, "10", "0", "110", "10", "0"},
        {"incl no tax 1", "108", 2, "10", "8", false, false, true, "0", "8", "108", "0", "8"},
        {"no taxes", "100", 1, "0", "0", true, false, false, "0", "0", "100", "0", "0"},
    };
    for (const TaxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const quorveldbsql::LineTax t = quorveldbsql::ComputeLineTax(M(c.amount), c.rule, M(c.rate1), M(c.rate2),
                                                                     c.compound, c.uses1, c.uses2);
        EXPECT_EQ(t.tax1.toString(), M(c.tax1).toString());
        EXPECT_EQ(t.tax2.toString(), M(c.tax2).toString());
        EXPECT_EQ(t.total.toString(), M(c.total).toString());
        EXPECT_EQ(t.subTotal.toString(), M(c.amount).toString());
        EXPECT_EQ(t.taxRate1.toString(), M(c.keptRate1).toString());
        EXPECT_EQ(t.taxRate2.toString(), M(c.keptRate2).toString());
    }
}

namespace {

// A customer with a pet, two appointments, a stocked and an unstocked product
// and an empty invoice.
class Invoices : public testsupport::BlankDbCopy {
protected:
    void SetUp() override
    {
        BlankDbCopy::SetUp();
        customer = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Hart')"));
        pet = exec(QStringLiteral("INSERT INTO Pet (petCustId, petName) VALUES (?, 'Rex')"), {customer});
        const QString appt = QStringLiteral(
            "INSERT INTO Appointment (aptPetId, aptDate, aptSubTotal, aptTax, aptTax2, aptTotalCost) "
            "VALUES (?, ?, ?, ?, ?, ?)");
        appt1 = exec(appt, {pet, QStringLiteral("2024-03-01 00:00:00"), 40.0, 4.0, 0.0, 44.0});
        appt2 = exec(appt, {pet, QStringLiteral("2024-03-08 00:00:00"), 20.0, 2.0, 1.6, 23.6});
        stocked = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdNbrSold, "
                                      "prdUseInventory, prdUseTax1, prdUseTax2) VALUES ('Shampoo', 'SH-1', 12.5, 10, "
                                      "0, -1, -1, -1)"));
        // Still sold: an obsolete product goes on no invoice.
        unstocked = exec(QStringLiteral("INSERT INTO Product (prdDescr, prdSerialNbr, prdRetail, prdOnHand, "
                                        "prdNbrSold, prdObsolete) VALUES ('Bow', 'BW-1', 3, 5, 1, 0)"));
        invoice = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr) VALUES (?, 1)"), {customer});
    }

    QString stock(qint64 product)
    {
        zx::Recordset rs = rows(QStringLiteral("SELECT prdOnHand, prdNbrSold FROM Product WHERE prdId = ?"), {product});
        return rs.value(0).toString() + QLatin1Char('/') + rs.value(1).toString();
    }

    // The invoice's stored totals: total, subtotal, tax 1, tax 2.
    QStringList stored()
    {
        zx::Recordset rs = rows(QStringLiteral("SELECT invTotal, invSubTotal, invTax, invTax2 FROM Invoice WHERE invId = ?"),
                                {invoice});
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << Currency::fromVariant(rs.value(i)).toString();
        return out;
    }

    // The invoice's figures as GetInvoiceTotal gives them.
    QStringList sums()
    {
        Currency sub, t1, t2;
        const Currency total = app.GetInvoiceTotal(invoice, sub, t1, t2);
        return {total.toString(), sub.toString(), t1.toString(), t2.toString()};
    }

    Currency addShampoo(int quantity, Currency& sub, Currency& t1, Currency& t2)
    {
        return app.AddProductToInvoice(invoice, stocked, quantity, M("12.50"), 1, sub, M("10"), M("8"), false, t1, t2);
    }

    qint64 customer = 0, pet = 0, appt1 = 0, appt2 = 0, stocked = 0, unstocked = 0, invoice = 0;
};

QStringList strings(std::initializer_list<const char*> values)
{
    QStringList out;
    for (const char* v : values)
        out << M(v).toString();
    return out;
}

}  // namespace

TEST_F(Invoices, TotalsFollowTheLinesAndStockFollowsTheProducts)
{
    EXPECT_EQ(sums(), strings({"0", "0", "0", "0"}));
    EXPECT_EQ(app.SelectCustomersUnpaidAppts(customer).recordCount(), 2);

    EXPECT_EQ(app.AddApptToInvoice(invoice, appt1), M("44"));
    EXPECT_EQ(stored(), strings({"44", "40", "4", "0"}));
    EXPECT_EQ(app.SelectCustomersUnpaidAppts(customer).recordCount(), 1);
    EXPECT_EQ(app.SelectInvoicesAppts(invoice).recordCount(), 1);

    // 2 x 12.50 under rule 1 at 10 % and 8 %: 25.00 + 2.50 + 2.00 = 29.50. The
    // in-out figures come back as the whole invoice's, not the line's.
    Currency sub = M("999"), t1 = M("999"), t2 = M("999");
    EXPECT_EQ(addShampoo(2, sub, t1, t2), M("73.50"));
    EXPECT_EQ(QStringList({sub.toString(), t1.toString(), t2.toString()}), strings({"65", "6.50", "2"}));
    EXPECT_EQ(stored(), strings({"73.50", "65", "6.50", "2"}));
    EXPECT_EQ(stock(stocked), QStringLiteral("8/2"));

    zx::Recordset line = rows(QStringLiteral("SELECT ipdId, ipdQuantity, ipdRetail, ipdTotal, ipdTaxRate, ipdTax, "
                                             "ipdTaxRate2, ipdTax2, ipdCompoundTax2 FROM InvoiceProducts"));
    ASSERT_EQ(line.recordCount(), 1);
    const qint64 shampooLine = line.value(0).toLongLong();
    QStringList kept;
    for (int i = 1; i < 9; ++i)
        kept << line.value(i).toString();
    EXPECT_EQ(kept, QStringList({"2", "12.5", "29.5", "10", "2.5", "8", "2", "0"}));

    // A product that keeps no stock: its counters stay.
    EXPECT_EQ(app.AddProductToInvoice(invoice, unstocked, 1, M("3"), 1, sub, M("10"), M("8"), true, t1, t2),
              M("76.50"));
    EXPECT_EQ(stock(unstocked), QStringLiteral("5/1"));
    const qint64 bowLine = scalar(QStringLiteral("SELECT ipdId FROM InvoiceProducts WHERE ipdProductId = ?"),
                                  {unstocked}).toLongLong();

    zx::Recordset listed = app.SelectInvoicesProducts(invoice);
    ASSERT_EQ(listed.recordCount(), 2);
    EXPECT_EQ(listed.value(QStringLiteral("prdDescr")).toString(), QStringLiteral("Bow"));  // by description
    EXPECT_EQ(listed.value(QStringLiteral("ipdQuantity")).toInt(), 1);

    app.AddApptToInvoice(invoice, appt2);
    EXPECT_EQ(stored(), sums());

    EXPECT_EQ(app.RemoveProductFromInvoice(shampooLine, stocked, 2, invoice, sub, t1, t2), M("70.60"));
    EXPECT_EQ(stock(stocked), QStringLiteral("10/0"));
    app.RemoveProductFromInvoice(bowLine, unstocked, 1, invoice, sub, t1, t2);
    EXPECT_EQ(stock(unstocked), QStringLiteral("5/1"));
    EXPECT_EQ(stored(), strings({"67.60", "60", "6", "1.60"}));

    EXPECT_EQ(app.RemoveApptFromInvoice(appt1, invoice, sub, t1, t2), M("23.60"));
    EXPECT_EQ(QStringList({sub.toString(), t1.toString(), t2.toString()}), strings({"20", "2", "1.60"}));
    EXPECT_EQ(app.SelectCustomersUnpaidAppts(customer).recordCount(), 1);
    EXPECT_EQ(stored(), sums());
}

TEST_F(Invoices, AFailedChangeLeavesLinesStockAndTotalsAsTheyWere)
{
    Currency sub, t1, t2;
    addShampoo(1, sub, t1, t2);
    EXPECT_EQ(stock(stocked), QStringLiteral("9/1"));
    const QStringList before = stored();

    // The invoice row is gone: its totals cannot be stored, so neither the line
    // nor the stock change stays.
    const qint64 ghost = invoice + 100;
    auto e = Raised([&] {
        app.AddProductToInvoice(ghost, stocked, 3, M("12.50"), 1, sub, M("10"), M("8"), false, t1, t2);
    });
    EXPECT_EQ(e.number(), 11086);
    EXPECT_EQ(e.description(),
              QStringLiteral("This invoice no longer exists; it was deleted after it was shown here. Nothing was stored."));
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - AddProductToInvoice"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceProducts WHERE ipdInvId = ?"), {ghost}).toInt(), 0);
    EXPECT_EQ(stock(stocked), QStringLiteral("9/1"));

    // Removed already by another workstation: said so, and the stock does not
    // come back twice.
    const qint64 lineId = scalar(QStringLiteral("SELECT ipdId FROM InvoiceProducts")).toLongLong();
    exec(QStringLiteral("DELETE FROM InvoiceProducts WHERE ipdId = ?"), {lineId});
    e = Raised([&] { app.RemoveProductFromInvoice(lineId, stocked, 1, invoice, sub, t1, t2); });
    EXPECT_EQ(e.number(), 11063);
    EXPECT_EQ(e.description(), QStringLiteral("This product line is no longer on this invoice; it was taken off after "
                                              "the invoice was shown here. Nothing was changed."));
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - RemoveProductFromInvoice"));
    EXPECT_EQ(stock(stocked), QStringLiteral("9/1"));

    e = Raised([&] { app.AddApptToInvoice(invoice, appt1 + 100); });
    EXPECT_EQ(e.number(), 11005);
    EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - AddApptToInvoice"));
    e = Raised([&] { app.RemoveApptFromInvoice(appt1 + 100, invoice, sub, t1, t2); });
    EXPECT_EQ(e.number(), 11002);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
}

// Lines priced to a fraction of a cent leave a fraction in their sums; the
// invoice stores whole cents that add up: the sub-total and the taxes to the
// cent (halves to the even cent), the total the sub-total with the taxes on top
// where prices exclude them, the sub-total itself where they include them. The
// lines keep their own amounts, and every path hands back what it stores.
TEST_F(Invoices, FiguresAreWholeCentsThatAddUpWhateverTheLines)
{
    struct Line {
        int rule;
        int quantity;
        const char* retail;
    };
    const struct {
        const char* what;
        bool compound;
        QList<Line> lines;
        bool booking;
        QStringList figures;  // total, sub-total, tax 1, tax 2
    } cases[] = {
        // 1.005 + 0.1005 + 0.0804: 1.00 + 0.10 + 0.08.
        {"taxes on top", false, {{1, 3, "0.335"}}, false, strings({"1.18", "1.00", "0.10", "0.08"})},
        {"returned", false, {{1, -3, "0.335"}}, false, strings({"-1.18", "-1.00", "-0.10", "-0.08"})},
        // The second tax on 1.005 + 0.10: 0.0884.
        {"compound", true, {{1, 3, "0.335"}}, false, strings({"1.19", "1.00", "0.10", "0.09"})},
        // 18 / 118 of 1.005 is 0.15; 10 % and 8 % of the 0.855 left.
        {"prices include tax", false, {{2, 3, "0.335"}}, false, strings({"1.00", "1.00", "0.09", "0.07"})},
        // 41.005 beside the booking's 44.00 with its 4.00 of tax.
        {"beside a booking", false, {{1, 3, "0.335"}}, true, strings({"45.18", "41.00", "4.10", "0.08"})},
        // The rule changed while the invoice was open: every line before tax
        // (1.005, and 0.125 less its 0.02), the taxes on top: 1.11 + 0.20.
        {"lines of both rules", false, {{1, 3, "0.335"}, {2, 1, "0.125"}}, false,
         strings({"1.31", "1.11", "0.11", "0.09"})},
        // 0.625 and its 0.0625 and 0.05 left.
        {"sold and returned", false, {{1, 3, "0.335"}, {1, 5, "0.125"}, {1, -3, "0.335"}}, false,
         strings({"0.73", "0.62", "0.06", "0.05"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM InvoiceProducts"));
        exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = NULL"));
        Currency total, sub, t1, t2;
        for (const Line& l : c.lines)
            total = app.AddProductToInvoice(invoice, stocked, l.quantity, M(l.retail), l.rule, sub, M("10"), M("8"),
                                            c.compound, t1, t2);
        if (c.booking) {
            total = app.AddApptToInvoice(invoice, appt1);
            app.GetInvoiceTotal(invoice, sub, t1, t2);
        }
        EXPECT_EQ(stored(), c.figures);
        EXPECT_EQ(QStringList({total.toString(), sub.toString(), t1.toString(), t2.toString()}), c.figures);
        EXPECT_EQ(sums(), c.figures);
        // The lines as they were entered: 3 x 0.335 is 1.005 still.
        zx::Recordset line = rows(QStringLiteral("SELECT ipdQuantity, ipdRetail FROM InvoiceProducts ORDER BY ipdId"));
        EXPECT_EQ(line.value(0).toInt(), c.lines.first().quantity);
        EXPECT_EQ(Currency::fromVariant(line.value(1)), M(c.lines.first().retail));
    }
    // Taking a line off stores the rest the same way: -0.38, less -0.04 and -0.03.
    const qint64 pin = scalar(QStringLiteral("SELECT ipdId FROM InvoiceProducts WHERE ipdQuantity = 3")).toLongLong();
    Currency sub, t1, t2;
    const Currency total = app.RemoveProductFromInvoice(pin, stocked, 3, invoice, sub, t1, t2);
    EXPECT_EQ(stored(), strings({"-0.45", "-0.38", "-0.04", "-0.03"}));
    EXPECT_EQ(QStringList({total.toString(), sub.toString(), t1.toString(), t2.toString()}), stored());
}

// A delete that would change what a printed or exported invoice says is refused,
// the user told, and nothing changes: the pet, its customer, its appointment
// (alone or with its series, before the series question) and its service lines.
TEST_F(Invoices, DeletesLeavePrintedAndExportedInvoicesAsTheyStand)
{
    auto script = std::make_shared<zx::ScriptedPrompter>();
    const auto restore = qScopeGuard([previous = zx::SetPrompter(script)] { zx::SetPrompter(previous); });
    const qint64 series = exec(QStringLiteral("INSERT INTO RecurringAppointment (rapActive, rapIntervalNbr, "
                                              "rapIntervalPeriod) VALUES (-1, 1, 2)"));
    exec(QStringLiteral("UPDATE Appointment SET aptRecurringAppt = ? WHERE aptId = ?"), {series, appt1});
    const qint64 line = exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRate, "
                                            "apsTotal) VALUES (?, 1, 40, 40)"),
                             {appt1});
    app.AddApptToInvoice(invoice, appt1);
    app.AddApptToInvoice(invoice, appt2);
    const QString everything = QStringLiteral(
        "SELECT (SELECT count(*) FROM Customer) || '/' || (SELECT count(*) FROM Pet) || '/' || "
        "(SELECT count(*) FROM Appointment WHERE aptInvoiceId IS NOT NULL) || '/' || "
        "(SELECT count(*) FROM AppointmentServices) || '/' || (SELECT rapActive FROM RecurringAppointment) || '/' || "
        "(SELECT invHasPrinted || ifnull(invFinExported, '') FROM Invoice)");
    const QString refusal = quorveldbsql::Message(11024, {QStringLiteral("1")});
    ASSERT_TRUE(refusal.contains(QLatin1String("printed or exported invoice(s)")));

    for (const char* mark : {"invHasPrinted = -1", "invFinExported = '2024-03-10 12:00:00'"}) {
        SCOPED_TRACE(mark);
        exec(QStringLiteral("UPDATE Invoice SET invHasPrinted = 0, invFinExported = NULL"));
        exec(QStringLiteral("UPDATE Invoice SET ") + QLatin1String(mark));
        const QStringList figures = stored();
        ASSERT_EQ(figures, strings({"67.60", "60", "6", "1.60"}));
        const QString before = scalar(everything).toString();
        const struct {
            const char* name;
            std::function<bool()> remove;
        } deletes[] = {
            {"pet", [&] { return app.DeletePet(pet); }},
            {"customer", [&] { return app.DeleteCustomer(customer); }},
            {"appointment of a series", [&] { return app.DeleteAppt(appt1); }},
            {"appointment", [&] { return app.DeleteAppt(appt2); }},
        };
        for (const auto& d : deletes) {
            SCOPED_TRACE(d.name);
            script->asked.clear();
            EXPECT_FALSE(d.remove());
            ASSERT_EQ(script->asked.size(), 1);
            EXPECT_EQ(script->asked[0].text, refusal);
            EXPECT_EQ(stored(), figures);
            EXPECT_EQ(scalar(everything).toString(), before);
        }
        Currency t1, t2;
        const auto e = Raised([&] { app.RemoveServiceFromAppt(line, 1, appt1, t1, t2); });
        EXPECT_EQ(e.number(), 11024);
        EXPECT_EQ(e.description(), refusal);
        EXPECT_EQ(stored(), figures);
        EXPECT_EQ(scalar(everything).toString(), before);
        EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
    }

    // Neither printed nor exported: the pet goes and the invoice follows its lines.
    exec(QStringLiteral("UPDATE Invoice SET invHasPrinted = 0, invFinExported = NULL"));
    script->asked.clear();
    EXPECT_TRUE(app.DeletePet(pet));
    EXPECT_TRUE(script->asked.isEmpty());
    EXPECT_EQ(stored(), strings({"0", "0", "0", "0"}));
}

// Lines at the money range's end are stored and read back as entered, a total
// just past it is refused with nothing stored, and a figure stored when the range
// was wider reads back without an error. The range's last ten-thousandth is no
// whole cent: an invoice that would round past the range is refused as well.
TEST_F(Invoices, AmountsAtTheMoneyLimitReadBackAsEnteredAndPastItAreRefused)
{
    const Currency limit = Currency::fromRaw(Currency::LimitRaw);
    const Currency nearly = M("99999999999.99");
    Currency sub, t1, t2;
    for (const Currency& retail : {-nearly, nearly}) {
        SCOPED_TRACE(retail.toString().toStdString());
        exec(QStringLiteral("DELETE FROM InvoiceProducts"));
        EXPECT_EQ(app.AddProductToInvoice(invoice, unstocked, 1, retail, 1, sub, M("10"), M("8"), false, t1, t2),
                  retail);
        EXPECT_EQ(Currency::fromVariant(scalar(QStringLiteral("SELECT ipdRetail FROM InvoiceProducts"))), retail);
        EXPECT_EQ(Currency::fromVariant(scalar(QStringLiteral("SELECT invTotal FROM Invoice WHERE invId = ?"),
                                               {invoice})),
                  retail);
        EXPECT_EQ(app.GetInvoiceTotal(invoice, sub, t1, t2), retail);
    }
    // One cent past the end, or a line at the end that rounds past it: refused,
    // naming the invoice's total.
    const QStringList before = stored();
    const struct {
        bool alone;
        Currency retail;
    } past[] = {{false, M("0.01")}, {true, limit}, {true, -limit}};
    for (const auto& p : past) {
        SCOPED_TRACE(p.retail.toString().toStdString());
        if (p.alone)
            exec(QStringLiteral("DELETE FROM InvoiceProducts"));
        const qint64 lines = scalar(QStringLiteral("SELECT count(*) FROM InvoiceProducts")).toLongLong();
        const auto e = Raised([&] {
            app.AddProductToInvoice(invoice, unstocked, 1, p.retail, 1, sub, M("10"), M("8"), false, t1, t2);
        });
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), QStringLiteral("invTotal"));
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM InvoiceProducts")).toLongLong(), lines);
    }

    // The old range's end, stored on an appointment of another invoice and on
    // the invoice's figures, reads back.
    const qint64 old = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr, invSubTotal, invTax, invTax2, "
                                           "invTotal) VALUES (?, 2, 99999999999999.9999, 0, 0, 99999999999999.9999)"),
                            {customer});
    exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = ?, aptSubTotal = 99999999999999.9999, aptTax = 0, "
                        "aptTax2 = 0, aptTotalCost = 99999999999999.9999 WHERE aptId = ?"),
         {old, appt1});
    EXPECT_EQ(app.GetInvoiceTotal(old, sub, t1, t2), Currency::fromDouble(99999999999999.9999));
    EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
}

TEST_F(Invoices, ProductLookUps)
{
    Currency price = M("7");
    bool obsolete = true;
    EXPECT_EQ(app.GetProductInfoFromSerial(QStringLiteral("NOPE"), price, obsolete), 0);
    EXPECT_EQ(price, Currency());
    EXPECT_TRUE(obsolete);  // as passed
    obsolete = false;
    exec(QStringLiteral("UPDATE Product SET prdObsolete = -1 WHERE prdId = ?"), {unstocked});
    EXPECT_EQ(app.GetProductInfoFromSerial(QStringLiteral("bw-1"), price, obsolete), unstocked);
    EXPECT_EQ(price, M("3"));
    EXPECT_TRUE(obsolete);
    // A serial number is a value, never SQL.
    EXPECT_EQ(app.GetProductInfoFromSerial(QStringLiteral("x' OR '1'='1"), price, obsolete), 0);

    EXPECT_EQ(app.GetProductRetail(stocked), M("12.50"));
    EXPECT_EQ(Raised([&] { app.GetProductRetail(stocked + 100); }).source(),
              QStringLiteral("QuorvelDbSql - GetProductRetail"));
}

TEST_F(Invoices, NextInvoiceNumberIsTakenOnce)
{
    exec(QStringLiteral("UPDATE SystemOptions SET sopNextInvoiceNbr = 1001"));
    EXPECT_EQ(app.GetNextInvoiceNbr(), 1001);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sopNextInvoiceNbr FROM SystemOptions")).toLongLong(), 1002);

    // Another workstation is half-way through taking a number: this one waits for
    // it and then takes the next, instead of reading the same number meanwhile.
    std::promise<void> locked;
    std::thread other([&, file = path.toUtf8()] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 8000);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(db, "UPDATE SystemOptions SET sopNextInvoiceNbr = sopNextInvoiceNbr + 1", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    locked.get_future().wait();
    const qint64 mine = app.GetNextInvoiceNbr();
    other.join();
    EXPECT_EQ(mine, 1003);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sopNextInvoiceNbr FROM SystemOptions")).toLongLong(), 1004);
}

namespace {

// Another desk's write, on a connection of its own.
void OtherDesk(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 8000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

}  // namespace

// Another desk prints the invoice after this desk read it as not printed: each
// line write (a product or an appointment, added or removed) unconfirmed is
// refused inside its own transaction with nothing changed, stock included; the
// same write confirmed goes through. An invoice not printed takes it unasked.
TEST_F(Invoices, ALineChangeOfAnInvoicePrintedAsStoredNeedsTheUsersYes)
{
    Currency sub, t1, t2;
    app.AddApptToInvoice(invoice, appt1);
    addShampoo(2, sub, t1, t2);
    const qint64 shampooLine = scalar(QStringLiteral("SELECT ipdId FROM InvoiceProducts")).toLongLong();
    const QString everything = QStringLiteral(
        "SELECT (SELECT group_concat(aptId || ':' || ifnull(aptInvoiceId, '-'), ',') FROM Appointment) || '/' || "
        "(SELECT group_concat(ipdId || ':' || ipdProductId || ':' || ipdQuantity, ',') FROM InvoiceProducts) || '/' || "
        "(SELECT group_concat(prdOnHand || ':' || prdNbrSold, ',') FROM Product) || '/' || "
        "(SELECT invTotal || ':' || invSubTotal || ':' || invTax || ':' || invTax2 || ':' || invHasPrinted || ':' || "
        "ifnull(invFinExported, '') FROM Invoice)");
    const struct {
        const char* name;
        std::function<Currency(bool confirmed)> write;
        const char* member;
    } writes[] = {
        {"product added",
         [&](bool yes) {
             return app.AddProductToInvoice(invoice, stocked, 1, M("12.50"), 1, sub, M("10"), M("8"), false, t1, t2,
                                            yes);
         },
         "AddProductToInvoice"},
        {"product removed",
         [&](bool yes) { return app.RemoveProductFromInvoice(shampooLine, stocked, 2, invoice, sub, t1, t2, yes); },
         "RemoveProductFromInvoice"},
        {"appointment added", [&](bool yes) { return app.AddApptToInvoice(invoice, appt2, yes); }, "AddApptToInvoice"},
        {"appointment removed",
         [&](bool yes) { return app.RemoveApptFromInvoice(appt1, invoice, sub, t1, t2, yes); },
         "RemoveApptFromInvoice"},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        // Desk B prints it (and exports it) after this desk read it.
        OtherDesk(path, "UPDATE Invoice SET invHasPrinted = -1, invFinExported = '2024-03-15 09:00:00'");
        const QString before = scalar(everything).toString();
        const zx::ZXError e = Raised([&] { w.write(false); });
        EXPECT_EQ(e.number(), quorveldbsql::PrintedNotConfirmedError);
        EXPECT_EQ(e.description(), quorveldbsql::Message(quorveldbsql::PrintedNotConfirmedError));
        EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - ") + QLatin1String(w.member));
        EXPECT_EQ(scalar(everything).toString(), before);
        EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
        // Confirmed by the user: written, and the invoice follows its lines.
        w.write(true);
        EXPECT_NE(scalar(everything).toString(), before);
        EXPECT_EQ(stored(), sums());
        // Not printed: no answer is needed.
        OtherDesk(path, "UPDATE Invoice SET invHasPrinted = 0, invFinExported = NULL");
    }
    const QString before = scalar(everything).toString();
    app.AddProductToInvoice(invoice, unstocked, 1, M("3"), 1, sub, M("10"), M("8"), false, t1, t2);
    EXPECT_NE(scalar(everything).toString(), before);
    EXPECT_EQ(stored(), sums());
}

// Another desk takes the appointment off this invoice (and bills it on its own
// invoice, printed and exported there, or leaves it unbilled) after this desk
// read it: taking it off this invoice is refused with nothing changed, neither
// invoice nor the appointment; a missing one still gives 11002.
TEST_F(Invoices, AnAppointmentIsTakenOffOnlyTheInvoiceItIsOnAsStored)
{
    Currency sub, t1, t2;
    app.AddApptToInvoice(invoice, appt1);
    const qint64 other = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr) VALUES (?, 2)"), {customer});
    const QString everything = QStringLiteral(
        "SELECT (SELECT group_concat(aptId || ':' || ifnull(aptInvoiceId, '-'), ',') FROM Appointment) || '/' || "
        "(SELECT group_concat(invId || ':' || invTotal || ':' || invSubTotal || ':' || invTax || ':' || invTax2 || "
        "':' || invHasPrinted || ':' || ifnull(invFinExported, ''), ',') FROM Invoice)");
    const struct {
        const char* name;
        QString deskB;
    } moves[] = {
        {"billed on another invoice, printed and exported",
         QStringLiteral("UPDATE Appointment SET aptInvoiceId = %1 WHERE aptId = %2; UPDATE Invoice SET invTotal = 44, "
                        "invSubTotal = 40, invTax = 4, invHasPrinted = -1, invFinExported = '2024-03-15 09:00:00' "
                        "WHERE invId = %1; UPDATE Invoice SET invTotal = 0, invSubTotal = 0, invTax = 0 WHERE invId = %3")
             .arg(other)
             .arg(appt1)
             .arg(invoice)},
        {"taken off, on no invoice",
         QStringLiteral("UPDATE Appointment SET aptInvoiceId = NULL WHERE aptId = %1; UPDATE Invoice SET invTotal = 0, "
                        "invSubTotal = 0, invTax = 0, invHasPrinted = 0, invFinExported = NULL")
             .arg(appt1)},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        OtherDesk(path, m.deskB.toUtf8().constData());
        const QString before = scalar(everything).toString();
        for (bool confirmed : {false, true}) {
            const zx::ZXError e = Raised([&] { app.RemoveApptFromInvoice(appt1, invoice, sub, t1, t2, confirmed); });
            EXPECT_EQ(e.number(), quorveldbsql::ApptOffInvoiceError);
            EXPECT_EQ(e.description(), quorveldbsql::Message(quorveldbsql::ApptOffInvoiceError));
            EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - RemoveApptFromInvoice"));
            EXPECT_EQ(scalar(everything).toString(), before);
            EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
        }
    }
    EXPECT_EQ(Raised([&] { app.RemoveApptFromInvoice(appt1 + 100, invoice, sub, t1, t2); }).number(), 11002);
    // On the invoice given: taken off.
    app.AddApptToInvoice(invoice, appt1);
    EXPECT_EQ(app.RemoveApptFromInvoice(appt1, invoice, sub, t1, t2), Currency());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT aptInvoiceId FROM Appointment WHERE aptId = ?"), {appt1}).isNull());
}

// A product or service another desk deleted after this desk listed it: its
// price, the line's add, say that it was deleted (not a raw read error), and
// nothing is stored: no line, no stock, no totals, the appointment's line of it
// kept.
TEST_F(Invoices, AProductOrServiceDeletedMeanwhileIsSaidSoAndNothingIsStored)
{
    const qint64 service = exec(QStringLiteral("INSERT INTO Service (srvDescr, srvChargeTypeSid, srvRate, srvUseTax1) "
                                               "VALUES ('Bath', 1, 30, -1)"));
    exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRate, apsTotal) VALUES (?, ?, "
                        "30, 30)"),
         {appt2, service});
    const QString everything = QStringLiteral(
        "SELECT (SELECT count(*) FROM InvoiceProducts) || '/' || "
        "(SELECT group_concat(prdId || ':' || prdOnHand || ':' || prdNbrSold, ',') FROM Product) || '/' || "
        "(SELECT group_concat(apsApptId || ':' || apsServiceLid || ':' || apsTotal, ',') FROM AppointmentServices) || "
        "'/' || (SELECT invTotal || ':' || invSubTotal FROM Invoice) || '/' || "
        "(SELECT group_concat(ifnull(aptServiceTotal, '') || ':' || ifnull(aptTotalCost, ''), ',') FROM Appointment)");
    OtherDesk(path, QStringLiteral("DELETE FROM Product WHERE prdId = %1; DELETE FROM Service WHERE srvId = %2")
                        .arg(stocked)
                        .arg(service)
                        .toUtf8()
                        .constData());
    const QString before = scalar(everything).toString();
    Currency sub, t1, t2;
    int chargeType = 0;
    const struct {
        const char* member;
        std::function<void()> call;
        qint32 error;
    } calls[] = {
        {"GetProductRetail", [&] { app.GetProductRetail(stocked); }, AppDbSql::ProductDeletedError},
        {"AddProductToInvoice",
         [&] { app.AddProductToInvoice(invoice, stocked, 1, M("12.50"), 1, sub, M("10"), M("8"), false, t1, t2); },
         AppDbSql::ProductDeletedError},
        {"GetServiceRate", [&] { app.GetServiceRate(service, chargeType); }, quorveldbsql::ServiceGoneError},
        {"AddServiceToAppt",
         [&] {
             app.AddServiceToAppt(appt2, service, 1, M("30"), QString(), M("30"), 1, M("10"), M("8"), false, t1, t2);
         },
         quorveldbsql::ServiceGoneError},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.member);
        const zx::ZXError e = Raised(c.call);
        EXPECT_EQ(e.number(), c.error);
        EXPECT_EQ(e.description(), quorveldbsql::Message(c.error));
        EXPECT_TRUE(e.description().contains(QLatin1String("no longer exists"))) << e.description().toStdString();
        EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - ") + QLatin1String(c.member));
        EXPECT_EQ(scalar(everything).toString(), before);
        EXPECT_EQ(quorveldbsql::DataEnv::instance().transLevel(), 0);
    }
}

namespace {

// A line of an invoice as made under a rule: its stored figures.
zx::InvoiceLine Made(const char* amount, int rule, const char* rate1, const char* rate2)
{
    const quorveldbsql::LineTax t = quorveldbsql::ComputeLineTax(M(amount), rule, M(rate1), M(rate2), false);
    return {t.total, t.subTotal, t.tax1, t.tax2};
}

}  // namespace

// The rule an invoice shows by (zx::InvoiceTaxForm), first over figures and
// lines laid out: invoices of one rule whose figures tell it, whose taxes
// cancel out (its lines tell), an earlier build's half cents (compared as
// stored), lines of both rules (the exclusive form, the figures its lines
// give), and lines that carry no tax (the rule now). A booking's service lines
// tell its rule, its own figures (worked again under the rule of the day)
// giving only its amounts: bookings whose lines' taxes cancel out, bookings
// beside products of the other rule, bookings whose own lines were priced
// under both rules, and bookings whose figures were worked again after the
// switch.
TEST(InvoiceTaxRule, TheFormOfAnInvoiceFromItsFiguresAndItsLines)
{
    struct Booking {
        zx::InvoiceLine figures;  // total, sub-total, tax 1, tax 2
        QList<zx::InvoiceLine> services;
    };
    struct Case {
        const char* name;
        QList<zx::InvoiceLine> lines;
        zx::InvoiceFigures stored;  // sub-total, tax 1, tax 2, total
        std::optional<int> rule[2];   // with the rule now 1, then 2
        zx::InvoiceFigures shown;
        QList<Booking> bookings = {};
    };
    const zx::InvoiceLine excl = Made("20", 1, "5", "9.975"), incl = Made("12.95", 2, "5", "9.975");
    const zx::InvoiceLine collar = Made("10", 1, "5", "0"), leash = Made("-5.01", 1, "0", "9.975");
    const zx::InvoiceLine collarIn = Made("10.50", 2, "5", "0"), leashIn = Made("-5.51", 2, "0", "9.975");
    const zx::InvoiceFigures cancelling{M("4.99"), M("0.50"), M("-0.50"), M("4.99")};
    const zx::InvoiceFigures halfCents{M("95.695"), M("4.79"), M("9.54"), M("110.025")};
    const zx::InvoiceFigures noTax{M("40"), M("0"), M("0"), M("40")};
    const zx::InvoiceFigures mixedAsStored{M("32.95"), M("1.56"), M("3.12"), M("35.95")};
    const zx::InvoiceLine cancellingBooking{M("4.99"), M("4.99"), M("0.50"), M("-0.50")};
    const zx::InvoiceLine shampoo = Made("8.59", 2, "22", "0");
    const zx::InvoiceFigures bothAsIncl{M("35.95"), M("1.56"), M("3.12"), M("35.95")};
    const Case cases[] = {
        {"exclusive, told by its figures", {excl}, {M("20"), M("1"), M("2"), M("23")}, {1, 1},
         {M("20"), M("1"), M("2"), M("23")}},
        {"inclusive, told by its figures", {incl}, {M("12.95"), M("0.56"), M("1.12"), M("12.95")}, {2, 2},
         {M("12.95"), M("0.56"), M("1.12"), M("12.95")}},
        {"exclusive, taxes cancelling", {collar, leash}, cancelling, {1, 1}, cancelling},
        {"inclusive, taxes cancelling", {collarIn, leashIn}, cancelling, {2, 2}, cancelling},
        {"half cents of an earlier build, exclusive", {}, halfCents, {1, 1}, halfCents},
        {"half cents of an earlier build, inclusive", {}, {M("95.695"), M("4.17"), M("8.30"), M("95.695")}, {2, 2},
         {M("95.695"), M("4.17"), M("8.30"), M("95.695")}},
        {"both rules, as the build before stored them", {excl, incl}, mixedAsStored, {1, 1},
         {M("31.27"), M("1.56"), M("3.12"), M("35.95")}},
        {"both rules, stored by their lines", {incl, excl}, {M("31.27"), M("1.56"), M("3.12"), M("35.95")}, {1, 1},
         {M("31.27"), M("1.56"), M("3.12"), M("35.95")}},
        {"no tax", {{M("40"), M("40"), M("0"), M("0")}}, noTax, {1, 2}, noTax},
        // Bookings: a grooming charged the TPS and a discount charged the TVQ.
        {"a booking whose lines' taxes cancel, exclusive", {}, cancelling, {1, 1}, cancelling,
         {{cancellingBooking, {collar, leash}}}},
        {"a booking whose lines' taxes cancel, inclusive", {}, cancelling, {2, 2}, cancelling,
         {{cancellingBooking, {collarIn, leashIn}}}},
        {"that booking, exclusive, with a product after the switch", {incl},
         {M("16.26"), M("1.06"), M("0.62"), M("17.94")}, {1, 1}, {M("16.26"), M("1.06"), M("0.62"), M("17.94")},
         {{cancellingBooking, {collar, leash}}}},
        {"that invoice as the build before stored it", {incl}, {M("17.94"), M("1.06"), M("0.62"), M("17.94")},
         {1, 1}, {M("16.26"), M("1.06"), M("0.62"), M("17.94")}, {{cancellingBooking, {collar, leash}}}},
        {"IVA: a booking of no tax in all, exclusive, with a product after the switch", {shampoo},
         {M("8.57"), M("1.55"), M("0"), M("8.57")}, {1, 1}, {M("7.02"), M("1.55"), M("0"), M("8.57")},
         {{{M("-0.02"), M("-0.02"), M("0"), M("0")}, {Made("10", 1, "22", "0"), Made("-10.02", 1, "22", "0")}}}},
        {"a booking whose own lines were priced under both rules, worked inclusive", {}, bothAsIncl, {1, 1},
         {M("31.27"), M("1.56"), M("3.12"), M("35.95")},
         {{{M("35.95"), M("35.95"), M("1.56"), M("3.12")}, {excl, incl}}}},
        {"that booking worked exclusive", {}, {M("31.27"), M("1.56"), M("3.12"), M("35.95")}, {1, 1},
         {M("31.27"), M("1.56"), M("3.12"), M("35.95")},
         {{{M("35.95"), M("31.27"), M("1.56"), M("3.12")}, {incl, excl}}}},
        {"a booking priced exclusive, its figures worked again after the switch", {},
         {M("23"), M("1"), M("2"), M("23")}, {1, 1}, {M("20"), M("1"), M("2"), M("23")},
         {{{M("23"), M("23"), M("1"), M("2")}, {excl}}}},
        {"a booking priced inclusive, its figures worked again after the switch back", {},
         {M("11.27"), M("0.56"), M("1.12"), M("12.95")}, {2, 2}, {M("12.95"), M("0.56"), M("1.12"), M("12.95")},
         {{{M("12.95"), M("11.27"), M("0.56"), M("1.12")}, {incl}}}},
        {"a booking of untaxed lines", {}, noTax, {1, 2}, noTax,
         {{{M("40"), M("40"), M("0"), M("0")}, {{M("40"), M("40"), M("0"), M("0")}}}}},
    };
    const auto text = [](const zx::InvoiceFigures& f) {
        return (f.subTotal.toString() + "/" + f.tax1.toString() + "/" + f.tax2.toString() + "/" + f.total.toString())
            .toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zx::InvoiceLines lines;
        for (const Booking& b : c.bookings) {
            lines.addBooking(b.figures);
            for (const zx::InvoiceLine& l : b.services)
                lines.addServiceLine(l);
        }
        for (const zx::InvoiceLine& l : c.lines)
            lines.add(l);
        const std::optional<zx::InvoiceLines> again = zx::InvoiceLines::fromBytes(lines.toBytes());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->toBytes(), lines.toBytes());
        for (const int now : {1, 2}) {
            const zx::InvoiceForm form = zx::InvoiceTaxForm(c.stored, *again, now);
            EXPECT_EQ(form.rule, c.rule[now - 1]) << "rule now " << now;
            EXPECT_EQ(text(form.figures), text(c.shown)) << "rule now " << now;
        }
    }
    // On the exclusive form a line made inclusive shows its amount less its taxes.
    EXPECT_EQ(zx::LineAmountShown(1, incl).toString(), M("11.27").toString());
    EXPECT_EQ(zx::LineAmountShown(1, excl).toString(), M("20").toString());
    EXPECT_EQ(zx::LineAmountShown(2, excl).toString(), M("23").toString());
    // A booking shows its amount before tax on the exclusive form whichever
    // rule its figures were worked under.
    EXPECT_EQ(zx::LineAmountShown(1, {M("23"), M("23"), M("1"), M("2")}).toString(), M("20").toString());
    EXPECT_EQ(zx::LineAmountShown(1, {M("23"), M("20"), M("1"), M("2")}).toString(), M("20").toString());
}

// en_CA, TPS 5 % and TVQ 9.975 %: two-line invoices made wholly under one rule
// by the real writes, a collar charged the TPS and a leash returned charged the
// TVQ, priced from 0.01 to 30.00, whose taxes cancel out (the collar's TPS is
// the leash's TVQ), and as many whose taxes do not. Whatever the rule now, each
// shows by the rule it was made under, with its stored figures.
TEST_F(Invoices, AnInvoiceMadeWhollyUnderOneRuleShowsByItWhateverTheRuleNowTaxesCancellingOrNot)
{
    const qint64 collar = exec(QStringLiteral(
        "INSERT INTO Product (prdDescr, prdRetail, prdUseTax1, prdUseTax2) VALUES ('Collier', 10, -1, 0)"));
    const qint64 leash = exec(QStringLiteral(
        "INSERT INTO Product (prdDescr, prdRetail, prdUseTax1, prdUseTax2) VALUES ('Laisse', 5, 0, -1)"));
    struct Made {
        int rule;
        Currency collar, leash;
        bool cancelling;
    };
    QList<Made> made;
    for (const int rule : {1, 2}) {
        int cancelling = 0, other = 0;
        for (qint64 a = 1; a <= 3000; a += 7)
            for (qint64 b = 1; b <= 3000; b += 13) {
                const Currency collarPrice = Currency::fromRaw(a * 100), leashPrice = Currency::fromRaw(b * 100);
                const quorveldbsql::LineTax c = quorveldbsql::ComputeLineTax(collarPrice, rule, M("5"), M("9.975"),
                                                                             false, true, false);
                const quorveldbsql::LineTax l = quorveldbsql::ComputeLineTax(-leashPrice, rule, M("5"), M("9.975"),
                                                                             false, false, true);
                const bool cancels = c.tax1 + l.tax2 == Currency() && c.tax1 != Currency();
                if ((cancels && cancelling < 60 && (a + b) % 3 == 0) || (!cancels && other < 20 && (a * b) % 997 == 0)) {
                    made.append({rule, collarPrice, leashPrice, cancels});
                    ++(cancels ? cancelling : other);
                }
            }
        ASSERT_EQ(cancelling, 60) << rule;
    }
    // The invoices of the trial: 1 x 10.00 and -1 x 5.01 made exclusive, 1 x
    // 10.50 and -1 x 5.51 made inclusive.
    made.append({1, M("10"), M("5.01"), true});
    made.append({2, M("10.50"), M("5.51"), true});
    int wrong = 0;
    for (const Made& m : made) {
        const qint64 inv = exec(QStringLiteral("INSERT INTO Invoice (invCustId, invNbr) VALUES (?, 2)"), {customer});
        Currency sub, t1, t2;
        app.AddProductToInvoice(inv, collar, 1, m.collar, m.rule, sub, M("5"), M("9.975"), false, t1, t2);
        app.AddProductToInvoice(inv, leash, -1, m.leash, m.rule, sub, M("5"), M("9.975"), false, t1, t2);
        zx::Recordset rs = rows(QStringLiteral("SELECT invSubTotal, invTax, invTax2, invTotal FROM Invoice WHERE invId = ?"),
                                {inv});
        const zx::InvoiceFigures stored{Currency::fromVariant(rs.value(0)), Currency::fromVariant(rs.value(1)),
                                        Currency::fromVariant(rs.value(2)), Currency::fromVariant(rs.value(3))};
        rs.close();
        ASSERT_EQ(stored.tax1 + stored.tax2 == Currency(), m.cancelling);
        const zx::InvoiceLines lines = quorveldbsql::SelectInvoiceLines(inv);
        for (const int now : {1, 2}) {
            const zx::InvoiceForm form = zx::InvoiceTaxForm(stored, lines, now);
            if (form.rule != m.rule || form.figures.total != stored.total || form.figures.subTotal != stored.subTotal) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "made under " << m.rule << ", rule now " << now << ": " << m.collar.toString().toStdString()
                              << " and -" << m.leash.toString().toStdString() << " shows by " << form.rule.value_or(0);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << made.size() * 2;
}

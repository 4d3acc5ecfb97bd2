// The accounting export: the interchange file of customers, products, services,
// vendors and invoices, the export stamps and the log line.
#include "AppDbSql.h"

#include "Common.h"
#include "CentsOfOwnParts.h"
#include "Currency.h"
#include "DataEnv.h"
#include "DbTransaction.h"
#include "DbValue.h"
#include "IifWriter.h"
#include "InvoiceTaxRule.h"
#include "QuorvelDbSqlStrings.h"
#include "ZXError.h"

#include <QLocale>
#include <QSaveFile>
#include <cstdlib>
#include <optional>
#include <vector>

using quorveldbsql::DataEnv;
using namespace quorveldbsql::iif;
using zx::Currency;

namespace {

const QString kSource = QStringLiteral("QuorvelDbSql - DataExport");

// Countries whose edition carries the goods and services tax on each line, and
// the one whose invoices end in a GST and a PST line.
enum class Edition { Gst, Can, Other };

Edition EditionOf(int countryId)
{
    if (countryId == 9 || countryId == 141)
        return Edition::Gst;
    if (countryId == 36)
        return Edition::Can;
    return Edition::Other;
}

// A stored date: the database's own text is read digit by digit (the export
// reads one per invoice, and the general reader goes through the local time
// zone); anything else goes through the general reader.
QDate StoredDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        const auto digits = [&](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                const char16_t c = t.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')) {
            const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
            if (y >= 0 && m >= 0 && d >= 0 && (t.size() == 10 || t.at(10) == QLatin1Char(' '))) {
                const QDate date(y, m, d);
                if (date.isValid())
                    return date;
            }
        }
    }
    return zx::DbValue::ToDate(v);
}

// Reads values of a Recordset's current row in the forms of the file. Each
// column is looked up by name once, for every row the Row reads.
class Row {
public:
    Row(const zx::Recordset& rs, Common& common, const QString& point, const QString& dateSep)
        : m_rs(&rs), m_common(common), m_point(point), m_dateSep(dateSep) {}
    QVariant value(const char* column) const
    {
        for (const auto& [name, index] : m_columns)
            if (name == column)
                return read(index);
        const QLatin1String wanted(column);
        const int index = m_rs->fieldIndex(wanted);
        if (index < 0)
            return m_rs->value(wanted);  // raises the missing column's error
        m_columns.emplace_back(column, index);
        return read(index);
    }
    // The stored text; nothing for null.
    QString text(const char* column) const
    {
        const QVariant v = value(column);
        return v.isNull() ? QString() : v.toString();
    }
    // The stored text, or nothing when it is null or blank.
    QString orEmpty(const char* column) const
    {
        return m_common.ConvertNull(value(column), QString()).toString();
    }
    QString number(const char* column) const { return QString::number(whole(column)); }
    qint64 whole(const char* column) const
    {
        const QVariant v = value(column);
        return v.typeId() == QMetaType::LongLong ? v.toLongLong() : qRound64(v.toDouble());
    }
    bool blank(const char* column) const
    {
        const QVariant v = value(column);
        return v.isNull() || v.toString().trimmed().isEmpty();
    }
    Currency money(const char* column) const { return Currency::fromVariant(value(column)); }
    QString moneyText(Currency c) const { return MoneyText(c, m_point); }
    QString moneyText(const char* column) const { return moneyText(money(column)); }
    QString date(const char* column) const { return DateText(StoredDate(value(column)), m_dateSep); }
    QString flag(const char* column) const
    {
        return zx::DbValue::ToBool(value(column)) ? QStringLiteral("Y") : QStringLiteral("N");
    }
    std::array<QString, 5> address(const char* column) const
    {
        std::array<QString, 5> lines;
        ParseAddress(orEmpty(column), lines);
        return lines;
    }

private:
    QVariant read(int index) const { return m_rs->value(index); }

    const zx::Recordset* m_rs = nullptr;
    Common& m_common;
    QString m_point;
    QString m_dateSep;
    mutable std::vector<std::pair<const char*, int>> m_columns;
};

// The records written with "?" for characters the code page lacks: their
// area's noun and their name.
struct NotWhole {
    qint32 noun;
    QString name;
};
using NotWholeList = QList<NotWhole>;

QStringList operator<<(QStringList list, const std::array<QString, 5>& lines)
{
    for (const QString& l : lines)
        list << l;
    return list;
}

// Blanks at the ends only, as a plain trim of text does (tabs stay).
QString TrimBlanksLeft(QString s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString TrimBlanksRight(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

void WriteCustomers(IifWriter& out, zx::Recordset& rs, const Row& r, Common& common, NotWholeList& notWhole)
{
    out.WriteLine({QStringLiteral("!CUST"), QStringLiteral("NAME"), QStringLiteral("REFNUM"), QStringLiteral("BADDR1"),
                   QStringLiteral("BADDR2"), QStringLiteral("BADDR3"), QStringLiteral("BADDR4"), QStringLiteral("BADDR5"),
                   QStringLiteral("SADDR1"), QStringLiteral("SADDR2"), QStringLiteral("SADDR3"), QStringLiteral("SADDR4"),
                   QStringLiteral("SADDR5"), QStringLiteral("PHONE1"), QStringLiteral("PHONE2"), QStringLiteral("FAXNUM"),
                   QStringLiteral("EMAIL"), QStringLiteral("CONT1"), QStringLiteral("CONT2"), QStringLiteral("NOTEPAD"),
                   QStringLiteral("SALUTATION"), QStringLiteral("FIRSTNAME"), QStringLiteral("MIDINIT"),
                   QStringLiteral("LASTNAME")});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const auto addr = r.address("cstAddressMultiLine");
        const QString notes =
            common.StripChar(r.orEmpty("cstNotes"), QStringLiteral("\r")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QStringList line{QStringLiteral("CUST"), r.text("cstLastFirstName"), r.number("cstId")};
        line = line << addr << addr;
        line << r.orEmpty("cstHphone") << r.orEmpty("WorkPhone") << QString() << r.orEmpty("cstEmail")
             << r.orEmpty("cstFirstLastName") << r.orEmpty("cstAltPerson") << notes << r.orEmpty("Title")
             << r.orEmpty("cstFName") << r.orEmpty("cstInitials") << r.orEmpty("cstLName");
        if (!out.WriteLine(line))
            notWhole.append({2000, r.text("cstLastFirstName")});
    }
}

void WriteProducts(IifWriter& out, zx::Recordset& rs, const Row& r, NotWholeList& notWhole)
{
    out.WriteLine({QStringLiteral("!INVITEM"), QStringLiteral("NAME"), QStringLiteral("REFNUM"),
                   QStringLiteral("INVITEMTYPE"), QStringLiteral("DESC"), QStringLiteral("QNTY"), QStringLiteral("PRICE"),
                   QStringLiteral("COST"), QStringLiteral("TAXABLE"), QStringLiteral("PREFVEND"), QStringLiteral("VENDOR")});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString vendor = r.orEmpty("cntCompany");
        if (!out.WriteLine({QStringLiteral("INVITEM"), r.text("prdDescr"), r.number("prdId"),
                            QStringLiteral("INVENTORY"), r.text("prdDescr"),
                            r.blank("prdOnHand") ? QStringLiteral("0") : r.number("prdOnHand"),
                            r.value("prdRetail").isNull() ? QString() : r.moneyText("prdRetail"),
                            r.moneyText("prdCost"), r.flag("prdUseTax1"), vendor, vendor}))
            notWhole.append({2002, r.text("prdDescr")});
    }
}

void WriteServices(IifWriter& out, zx::Recordset& rs, const Row& r, NotWholeList& notWhole)
{
    out.WriteLine({QStringLiteral("!INVITEM"), QStringLiteral("NAME"), QStringLiteral("REFNUM"),
                   QStringLiteral("INVITEMTYPE"), QStringLiteral("DESC"), QStringLiteral("ACCNT"), QStringLiteral("QNTY"),
                   QStringLiteral("PRICE"), QStringLiteral("TAXABLE")});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (!out.WriteLine({QStringLiteral("INVITEM"), r.text("srvDescr"), r.number("srvId"), QStringLiteral("SERV"),
                            r.text("srvDescr"), QStringLiteral("Sales Income"), QStringLiteral("0"),
                            r.moneyText("srvRate"), r.flag("srvUseTax1")}))
            notWhole.append({2003, r.text("srvDescr")});
    }
}

void WriteVendors(IifWriter& out, zx::Recordset& rs, const Row& r, NotWholeList& notWhole)
{
    out.WriteLine({QStringLiteral("!VEND"), QStringLiteral("NAME"), QStringLiteral("REFNUM"), QStringLiteral("PRINTAS"),
                   QStringLiteral("ADDR1"), QStringLiteral("ADDR2"), QStringLiteral("ADDR3"), QStringLiteral("ADDR4"),
                   QStringLiteral("ADDR5"), QStringLiteral("CONT1"), QStringLiteral("PHONE1"), QStringLiteral("PHONE2"),
                   QStringLiteral("FAXNUM"), QStringLiteral("EMAIL"), QStringLiteral("SALUTATION"),
                   QStringLiteral("COMPANYNAME"), QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME")});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // The contact and the phone are one text "first last<TAB>phone" trimmed at
        // its two ends: a missing first name loses the blank before the last name,
        // a missing last name keeps the blank before the tab.
        const QString contact = TrimBlanksLeft(r.orEmpty("cntFName") + QLatin1Char(' ') + r.orEmpty("cntLName"));
        const QString phone = TrimBlanksRight(r.orEmpty("cntPhone"));
        QStringList line{QStringLiteral("VEND"), r.text("cntCompany"), r.number("cntId"), r.text("cntCompany")};
        line = line << r.address("cntAddressMultiLine");
        line << contact << phone << r.orEmpty("cntMphone") << r.orEmpty("cntFax") << r.orEmpty("cntEmail")
             << r.orEmpty("Title") << r.text("cntCompany") << r.orEmpty("cntFName") << r.orEmpty("cntLName");
        if (!out.WriteLine(line))
            notWhole.append({2004, r.text("cntCompany")});
    }
}

// One sales line of an invoice. amount is the line's income; tax the taxes that
// the block carries apart from it (on the line in the GST editions, on the tax
// lines elsewhere).
struct SaleLine {
    bool service = true;
    QString descr;
    qint64 quantity = 1;
    Currency amount;
    Currency unitPrice;
    Currency rate;
    Currency tax;
};

// Shares diff among the values in proportion to their weights; the last takes
// what rounding leaves, so the shares sum to diff exactly.
void Spread(Currency diff, const QList<Currency*>& values, const QList<Currency>& weights)
{
    if (values.isEmpty() || diff == Currency())
        return;
    __int128 total = 0;
    for (const Currency& w : weights)
        total += w.raw() < 0 ? -w.raw() : w.raw();
    qint64 given = 0;
    for (qsizetype i = 0; i + 1 < values.size(); ++i) {
        const qint64 w = weights[i].raw() < 0 ? -weights[i].raw() : weights[i].raw();
        const qint64 share = total == 0 ? 0 : zx::DivRoundHalfEven(static_cast<__int128>(diff.raw()) * w, total);
        *values[i] += Currency::fromRaw(share);
        given += share;
    }
    *values.last() += Currency::fromRaw(diff.raw() - given);
}

// Sets the values to shares of whole, in whole cents that sum to whole in
// cents exactly, in proportion to their weights (equal shares when every weight
// is 0): each share is rounded down and the cents left go to the largest
// remainders, so no share strays a cent from its exact part.
void ShareInCents(Currency whole, const QList<Currency*>& values, const QList<Currency>& weights)
{
    if (values.isEmpty())
        return;
    const qint64 cents = whole.toCents().raw() / 100;
    const qint64 magnitude = cents < 0 ? -cents : cents;
    QList<__int128> w;
    __int128 total = 0;
    for (const Currency& c : weights) {
        w << (c.raw() < 0 ? -static_cast<__int128>(c.raw()) : c.raw());
        total += w.last();
    }
    if (total == 0) {
        for (__int128& x : w)
            x = 1;
        total = w.size();
    }
    QList<qint64> shares;
    QList<__int128> remainders;
    qint64 given = 0;
    for (const __int128 x : std::as_const(w)) {
        const __int128 exact = static_cast<__int128>(magnitude) * x;
        shares << static_cast<qint64>(exact / total);
        remainders << exact % total;
        given += shares.last();
    }
    for (qint64 left = magnitude - given; left > 0; --left) {
        qsizetype most = 0;
        for (qsizetype i = 1; i < remainders.size(); ++i)
            if (remainders[i] > remainders[most])
                most = i;
        ++shares[most];
        remainders[most] = -1;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        *values[i] = Currency::fromRaw((cents < 0 ? -shares[i] : shares[i]) * 100);
}

void WriteInvoiceHeaders(IifWriter& out)
{
    out.WriteLine({QStringLiteral("!TRNS"), QStringLiteral("TRNSTYPE"), QStringLiteral("NAME"), QStringLiteral("DATE"),
                   QStringLiteral("ACCNT"), QStringLiteral("AMOUNT"), QStringLiteral("MEMO"), QStringLiteral("CLEAR"),
                   QStringLiteral("TOPRINT"), QStringLiteral("NAMEISTAXABLE"), QStringLiteral("ADDR1"),
                   QStringLiteral("ADDR2"), QStringLiteral("ADDR3"), QStringLiteral("ADDR4"), QStringLiteral("ADDR5"),
                   QStringLiteral("INVTITLE"), QStringLiteral("DOCNUM")});
    out.WriteLine({QStringLiteral("!SPL"), QStringLiteral("TRNSTYPE"), QStringLiteral("DATE"), QStringLiteral("ACCNT"),
                   QStringLiteral("AMOUNT"), QStringLiteral("MEMO"), QStringLiteral("CLEAR"), QStringLiteral("QNTY"),
                   QStringLiteral("PRICE"), QStringLiteral("INVITEM"), QStringLiteral("PAYMETH"),
                   QStringLiteral("TAXABLE"), QStringLiteral("EXTRA"), QStringLiteral("TAXCODE"),
                   QStringLiteral("TAXRATE"), QStringLiteral("TAXAMOUNT")});
    out.WriteLine({QStringLiteral("!ENDTRNS")});
}

struct LineColumns;

// An invoice's lines as the export reads them, beside the invoice: its
// bookings (in the order first met) and its service and product lines, with
// what they tell of the rule it was made under.
struct InvoiceRead {
    struct Line {
        bool service = true;
        bool written = true;  // its service or product is still stored
        QString descr;
        qint64 quantity = 1;
        Currency retail;           // a product's unit price as charged
        zx::InvoiceLine figures;  // total, amount as priced, taxes
        Currency rate;
        qsizetype booking = -1;  // a service line's booking
    };
    struct Booking {
        qint64 id = 0;
        Currency income;    // after the discount, taxes left out
        Currency tax;       // after the discount
        Currency discount;  // percent
    };
    QList<Line> lines;
    QList<Booking> bookings;
    zx::InvoiceLines told;

    void clear()
    {
        lines.clear();
        bookings.clear();
        told = zx::InvoiceLines();
    }

    // One row of ExportInvoiceLines, its columns by their places.
    void add(const cmnDbExecute::RowView& row, const LineColumns& c);
};

// The columns of ExportInvoiceLines the export reads, by place: looked up by
// name at the first row, read by place at every row.
struct LineColumns {
    int invId, part, lineId, item, descr, quantity, retail, subTotal, tax1, tax2, total, rate;
    int aptId, aptTotal, aptSubTotal, aptTax, aptTax2, aptDiscount;

    explicit LineColumns(const cmnDbExecute::RowView& row)
    {
        const auto at = [&](const char* name) {
            const int i = row.columnIndex(QLatin1String(name));
            if (i < 0)
                zx::Raise(3265, QStringLiteral("There is no column '%1' in the result.").arg(QLatin1String(name)),
                          kSource);
            return i;
        };
        invId = at("LineInvId");
        part = at("LinePart");
        lineId = at("LineId");
        item = at("LineItem");
        descr = at("LineDescr");
        quantity = at("LineQuantity");
        retail = at("LineRetail");
        subTotal = at("LineSubTotal");
        tax1 = at("LineTax1");
        tax2 = at("LineTax2");
        total = at("LineTotal");
        rate = at("LineTaxRate");
        aptId = at("aptId");
        aptTotal = at("aptTotalCost");
        aptSubTotal = at("aptSubTotal");
        aptTax = at("aptTax");
        aptTax2 = at("aptTax2");
        aptDiscount = at("aptDiscount");
    }
};

// A column's value as Row::whole and Row::money read it.
qint64 WholeAt(const cmnDbExecute::RowView& row, int column)
{
    if (row.isInteger(column))
        return row.toLongLong(column);
    return qRound64(row.value(column).toDouble());
}

Currency MoneyAt(const cmnDbExecute::RowView& row, int column)
{
    const QVariant v = row.value(column);
    switch (v.typeId()) {
    case QMetaType::Double: return Currency::fromDouble(v.toDouble());
    case QMetaType::LongLong: return Currency::fromUnits(v.toLongLong());
    default: return Currency::fromVariant(v);
    }
}

void InvoiceRead::add(const cmnDbExecute::RowView& row, const LineColumns& c)
{
    const bool service = WholeAt(row, c.part) == 1;
    if (service) {
        const qint64 apptId = WholeAt(row, c.aptId);
        if (bookings.isEmpty() || bookings.last().id != apptId) {
            const Currency total = MoneyAt(row, c.aptTotal), tax1 = MoneyAt(row, c.aptTax),
                           tax2 = MoneyAt(row, c.aptTax2);
            Booking b;
            b.id = apptId;
            b.tax = tax1 + tax2;
            b.income = total - b.tax;
            b.discount = MoneyAt(row, c.aptDiscount);
            bookings << b;
            told.addBooking({total, MoneyAt(row, c.aptSubTotal), tax1, tax2});
        }
        // A booking without service lines comes once, with no line.
        if (row.isNull(c.lineId))
            return;
    }
    Line& line = lines.emplace_back();
    line.service = service;
    line.written = !row.isNull(c.item);
    if (!row.isNull(c.descr))
        line.descr = row.toString(c.descr);
    line.quantity = service ? 1 : WholeAt(row, c.quantity);
    line.retail = MoneyAt(row, c.retail);
    line.figures = {MoneyAt(row, c.total), MoneyAt(row, c.subTotal), MoneyAt(row, c.tax1), MoneyAt(row, c.tax2)};
    line.rate = MoneyAt(row, c.rate);
    if (service) {
        line.booking = bookings.size() - 1;
        told.addServiceLine(line.figures);
    } else {
        told.add(line.figures);
    }
}

// One invoice as a transaction block. Its split and tax lines always sum to
// minus its total: a line's amount leaves out the taxes it holds (one made
// where prices include tax); outside the GST editions each tax has a line of
// its own (a second tax outside the "CAN" edition only when the invoice has
// one).
// Every line keeps its own amount, tax and sign; an appointment's lines each
// lose its discount percent, in whole cents that add up to its figures (each
// cent left by rounding goes to the line it leaves nearest its part); a product
// line keeps its own tax, so the lines' tax adds up to the invoice's. What the
// lines still miss of the stored totals by a cent or more (figures out of step
// with their lines) is shared among the lines, taxes first in the GST editions,
// then the service lines' amounts (the product lines' when there are no
// services).
// Every amount goes out in whole cents, as the accounting program keeps them;
// each cent rounding leaves goes to the line it leaves nearest its part (a
// product priced to a fraction of a cent keeps its own), and what is left
// beyond that is carried by the sales line of the largest amount, so the block
// balances to the cent. An invoice whose lines cannot carry its total is
// not written: false. whole is cleared when some character of the block was
// written as "?". The invoice exports as it was made, by the rule and the
// figures it shows (zx::InvoiceTaxForm): each line, a service line too, books
// its income by the rule it was made under.
bool WriteInvoice(IifWriter& out, bool& headersWritten, const Row& r, const InvoiceRead& read, Edition edition,
                  int taxRule, const QString& point, bool& whole)
{
    const qint64 invId = r.whole("invId");
    const QString date = r.date("invDate");
    const zx::InvoiceForm form = zx::InvoiceTaxForm(
        {r.money("invSubTotal"), r.money("invTax"), r.money("invTax2"), r.money("invTotal")}, read.told, taxRule);
    Currency total = form.figures.total;
    Currency tax1 = form.figures.tax1;
    Currency tax2 = form.figures.tax2;

    QList<SaleLine> lines;
    // Each booking's written lines, by their place in lines.
    QList<QList<qsizetype>> ofBooking(read.bookings.size());
    for (const InvoiceRead::Line& in : read.lines) {
        if (!in.written)
            continue;
        SaleLine l;
        l.service = in.service;
        l.descr = in.descr;
        l.quantity = in.quantity;
        l.tax = in.figures.tax1 + in.figures.tax2;
        l.rate = in.rate;
        const bool holds = zx::LineHoldsItsTaxes(form.rule, in.figures);
        if (in.service) {
            l.amount = holds ? in.figures.subTotal - l.tax : in.figures.subTotal;
            ofBooking[in.booking] << lines.size();
        } else if (holds) {
            l.amount = in.retail * l.quantity - l.tax;
            // The unit price without its share of the tax, to the cent; a line
            // of no items has none.
            l.unitPrice = l.quantity == 0
                              ? Currency()
                              : Currency::fromRaw(zx::DivRoundHalfEven(
                                                      static_cast<__int128>(in.retail.raw()) * l.quantity - l.tax.raw(),
                                                      static_cast<__int128>(l.quantity) * 100) *
                                                  100);
        } else {
            l.amount = in.retail * l.quantity;
            l.unitPrice = in.retail;
        }
        lines << l;
    }
    // Each line keeps its own amount and tax, less the appointment's discount,
    // in cents that add up to the appointment's own figures.
    for (qsizetype b = 0; b < read.bookings.size(); ++b) {
        const InvoiceRead::Booking& a = read.bookings[b];
        if (ofBooking[b].isEmpty())
            continue;
        QList<Currency*> amounts, taxes;
        for (const qsizetype i : std::as_const(ofBooking[b])) {
            amounts << &lines[i].amount;
            taxes << &lines[i].tax;
        }
        zx::CentsOfOwnParts(amounts, a.discount, a.income);
        if (edition == Edition::Gst)
            zx::CentsOfOwnParts(taxes, a.discount, a.tax);
    }
    // What the block carries as tax, in total.
    Currency carried = tax1 + tax2;
    if (edition == Edition::Gst) {
        // Lines that carry less or more than the invoice's stored tax (figures
        // out of step with their lines) share the difference, the service lines
        // first, in cents.
        Currency onLines;
        for (SaleLine& l : lines) {
            l.tax = l.tax.toCents();
            onLines += l.tax;
        }
        if (const Currency gap = carried.toCents() - onLines; gap != Currency()) {
            QList<SaleLine*> takers;
            for (const bool services : {true, false}) {
                for (SaleLine& l : lines)
                    if (l.service == services)
                        takers << &l;
                if (!takers.isEmpty())
                    break;
            }
            QList<Currency> shares(takers.size());
            QList<Currency*> into;
            QList<Currency> weights;
            for (qsizetype i = 0; i < takers.size(); ++i) {
                into << &shares[i];
                weights << takers[i]->tax;
            }
            ShareInCents(gap, into, weights);
            for (qsizetype i = 0; i < takers.size(); ++i)
                takers[i]->tax += shares[i];
        }
    }
    // What the block's lines carry: income and taxes.
    const auto written = [&] {
        Currency sum = edition == Edition::Gst ? Currency() : carried;
        for (const SaleLine& l : lines)
            sum += l.amount + (edition == Edition::Gst ? l.tax : Currency());
        return sum;
    };
    // Less than a cent is the invoice's figures taken to whole cents: the lines
    // take it as the printout places it, by the cents below.
    const auto aCentOrMore = [](Currency c) {
        return c.raw() >= Currency::Scale / 100 || -c.raw() >= Currency::Scale / 100;
    };
    if (const Currency missing = total - written(); aCentOrMore(missing)) {
        QList<Currency*> amounts;
        QList<Currency> weights;
        for (const bool services : {true, false}) {
            for (SaleLine& l : lines)
                if (l.service == services) {
                    amounts << &l.amount;
                    weights << l.amount;
                }
            if (!amounts.isEmpty())
                break;
        }
        Spread(missing, amounts, weights);
    }
    if (aCentOrMore(total - written()) || (lines.isEmpty() && total != Currency()))
        return false;

    const auto cents = [](Currency& c) { c = c.roundEven(2); };
    cents(total);
    cents(tax1);
    cents(tax2);
    if (edition != Edition::Gst)
        carried = tax1 + tax2;
    for (SaleLine& l : lines) {
        cents(l.unitPrice);
        cents(l.tax);
    }
    // The lines' amounts in cents that make the total with the taxes: a line
    // priced to a fraction of a cent keeps the cent rounding leaves (it lies
    // nearest its part), not a line of whole cents.
    {
        QList<Currency*> amounts;
        Currency income = total;
        for (SaleLine& l : lines) {
            amounts << &l.amount;
            if (edition == Edition::Gst)
                income -= l.tax;
        }
        if (edition != Edition::Gst)
            income -= carried;
        zx::CentsOfOwnParts(amounts, Currency(), income);
    }
    if (const Currency diff = total - written(); diff != Currency()) {
        SaleLine* largest = nullptr;
        for (SaleLine& l : lines)
            if (!largest || std::llabs(l.amount.raw()) > std::llabs(largest->amount.raw()))
                largest = &l;
        if (!largest)
            return false;
        largest->amount += diff;
    }
    // The section's headers come with its first block.
    if (!headersWritten) {
        WriteInvoiceHeaders(out);
        headersWritten = true;
    }
    // Each line's fields are views: of the texts read, of the texts below and
    // of the money texts made into the scratch texts, whose room is kept.
    const auto put = [&](std::initializer_list<QStringView> fields) {
        if (!out.WriteLine(fields))
            whole = false;
    };
    QString money1, money2, money3, money4;
    const auto money = [&](QString& into, Currency c) -> QStringView {
        into.clear();
        AppendMoneyText(into, c, point);
        return into;
    };
    const auto percent = [&](QString& into, Currency c) -> QStringView {
        into.clear();
        AppendMoneyText(into, c, point);
        into.append(QLatin1Char('%'));
        return into;
    };
    const bool gst = edition == Edition::Gst;

    const QString name = r.text("cstLastFirstName");
    const auto addr = r.address("cstAddressMultiLine");
    const QString invNo = QString::number(invId);
    put({u"TRNS", u"INVOICE", name, date, u"Accounts Receivable", money(money1, total), QStringView(), u"N", u"Y",
         u"Y", addr[0], addr[1], addr[2], addr[3], addr[4], u"INVTITLE", invNo});

    QString quantity;
    for (const SaleLine& l : lines) {
        QStringView qty = u"-1";
        if (!l.service) {
            quantity.setNum(-l.quantity);
            qty = quantity;
        }
        put({u"SPL", u"INVOICE", date, u"Sales Income", money(money1, -l.amount), l.descr, u"N", qty,
             money(money2, l.service ? l.amount : l.unitPrice), l.descr, u"Y", u"Y", QStringView(),
             gst ? QStringView(u"GST") : QStringView(), gst ? percent(money3, l.rate) : QStringView(),
             gst ? money(money4, -l.tax) : QStringView()});
    }

    if (edition == Edition::Can) {
        put({u"SPL", u"INVOICE", date, u"GST Payable", money(money1, -tax1), u"Total GST", u"N", u"-1",
             money(money2, tax1), QStringView(), QStringView(), u"N", u"GST", QStringView(), QStringView(),
             QStringView()});
        put({u"SPL", u"INVOICE", date, u"PST Payable", money(money1, -tax2), u"Total PST", u"N", u"-1",
             money(money2, tax2), QStringView(), QStringView(), u"N", u"PST", QStringView(), QStringView(),
             QStringView()});
    } else if (edition == Edition::Other) {
        const auto taxLine = [&](Currency tax, const QString& taxName, Currency rate, QStringView extra) {
            put({u"SPL", u"INVOICE", date, u"Sales Tax Payable", money(money1, -tax), taxName, u"N", QStringView(),
                 percent(money2, rate), taxName, QStringView(), u"N", extra, QStringView(), QStringView(),
                 QStringView()});
        };
        taxLine(tax1, r.text("sopTax1Name"), r.money("sopTax1ServicesRate"), u"AUTOSTAX");
        if (tax2 != Currency())
            taxLine(tax2, r.text("sopTax2Name"), r.money("sopTax2ServicesRate"), QStringView());
    }
    put({u"ENDTRNS"});
    return true;
}

// An invoice as the user knows it: by its Invoice No., never its hidden key
// (which stands only where an invoice has no number).
QString InvoiceNo(const Row& r)
{
    return r.blank("invNbr") ? r.number("invId") : r.number("invNbr");
}

struct Area {
    int flag;
    const char* exportNew;
    const char* exportAll;
    const char* updateNew;
    const char* updateAll;
    qint32 noun;
};

}  // namespace

bool AppDbSql::DataExport(qint64 iUserId, const QString& sType, const QString& sFileName, int byCustomers,
                          int byProducts, int byServices, int byVendors, int byInvoices, int iTaxRuleType,
                          int iCountryId, ExportReport* report)
{
    return zx::Guard(kSource, [&] {
        if (report)
            *report = ExportReport();
        // Written beside its place and renamed into it only when the export has
        // succeeded, so a failure leaves an earlier file as it was.
        QSaveFile file(sFileName);
        if (sFileName.isEmpty() || !file.open(QIODevice::WriteOnly))
            zx::Raise(75, QStringLiteral("Path/File access error: '%1' %2").arg(sFileName, file.errorString()),
                      kSource);
        const auto place = [&] {
            if (!file.commit())
                zx::Raise(75, QStringLiteral("Path/File access error: '%1' %2").arg(sFileName, file.errorString()),
                          kSource);
        };
        if (sType != QLatin1String("Q")) {
            place();
            return false;
        }

        Common common;
        const QString point = common.DecimalPointSymbol();
        const QString dateSep = common.DateSeparatorSymbol();
        const Edition edition = EditionOf(iCountryId);
        IifWriter out(file, AnsiCodePage(QLocale()));
        auto& commands = DataEnv::instance().commands();

        const Area areas[] = {
            {byCustomers, "ExportCustomersNew", "ExportCustomersAll", "UpdateCustomersExportedNew",
             "UpdateCustomersExportedAll", 2000},
            {byProducts, "ExportProductsNew", "ExportProductsAll", "UpdateProductsExportedNew",
             "UpdateProductsExportedAll", 2002},
            {byServices, "ExportServicesNew", "ExportServicesAll", "UpdateServicesExportedNew",
             "UpdateServicesExportedAll", 2003},
            {byVendors, "ExportVendorsNew", "ExportVendorsAll", "UpdateVendorsExportedNew", "UpdateVendorsExportedAll",
             2004},
            {byInvoices, "ExportInvoicesNew", "ExportInvoicesAll", "UpdateInvoicesExportedNew",
             "UpdateInvoicesExportedAll", 2005},
        };

        // The rows written and their stamps go together: one transaction, committed
        // once the file is in place.
        DbTransaction tx;
        QString summary;
        QList<std::pair<qint64, QVariant>> skipped;  // invoices left out, with their stamps
        QStringList skippedNumbers;                   // and their Invoice No.
        NotWholeList notWhole;
        for (qsizetype a = 0; a < 5; ++a) {
            const Area& area = areas[a];
            if (area.flag == 0)
                continue;
            const bool onlyNew = area.flag == 1;
            zx::Recordset rs =
                commands.ExecuteRecordset(QLatin1String(onlyNew ? area.exportNew : area.exportAll));
            const qint64 count = rs.recordCount();
            if (count == 0)
                continue;
            const Row r(rs, common, point, dateSep);
            switch (a) {
            case 0: WriteCustomers(out, rs, r, common, notWhole); break;
            case 1: WriteProducts(out, rs, r, notWhole); break;
            case 2: WriteServices(out, rs, r, notWhole); break;
            case 3: WriteVendors(out, rs, r, notWhole); break;
            default: {
                // An area whose every invoice is left out writes nothing.
                bool headers = false;
                // The lines of every invoice in one read ordered by invoice, as
                // the invoices are, walked beside them: each invoice is written
                // once the lines reach the next. Their columns are looked up once
                // for the whole export.
                std::optional<LineColumns> columns;
                InvoiceRead read;
                QList<qint64> left;  // invoices left out
                rs.moveFirst();
                const auto writeInvoice = [&] {
                    bool whole = true;
                    if (!WriteInvoice(out, headers, r, read, edition, iTaxRuleType, point, whole)) {
                        left.append(r.whole("invId"));
                        skippedNumbers.append(InvoiceNo(r));
                    } else if (!whole) {
                        notWhole.append({2005, InvoiceNo(r)});
                    }
                    read.clear();
                    rs.moveNext();
                };
                commands.ExecuteEach(QStringLiteral("ExportInvoiceLines"), {onlyNew ? 1 : 0},
                                     [&](const cmnDbExecute::RowView& row) {
                                         if (!columns)
                                             columns.emplace(row);
                                         const qint64 invId = WholeAt(row, columns->invId);
                                         while (!rs.eof() && r.whole("invId") < invId)
                                             writeInvoice();
                                         // Lines of an invoice the export does not write are passed by.
                                         if (!rs.eof() && r.whole("invId") == invId)
                                             read.add(row, *columns);
                                     });
                while (!rs.eof())
                    writeInvoice();
                for (const qint64 id : std::as_const(left))
                    skipped.append({id, commands.ExecuteScalar(QStringLiteral("GetInvoiceExported"), {id})});
                break;
            }
            }
            const qint64 stamped =
                commands.ExecuteAction(QLatin1String(onlyNew ? area.updateNew : area.updateAll));
            const QString noun = quorveldbsql::GetResourceString(area.noun);
            if (stamped != count)
                quorveldbsql::RaiseString(11203, {noun}, kSource);
            // An invoice left out keeps the stamp it had, so a later export of new
            // rows offers it again.
            for (const auto& [id, stamp] : skipped)
                commands.ExecuteAction(QStringLiteral("SetInvoiceExported"), {stamp, id});
            if (const qint64 written = count - (a == 4 ? skipped.size() : 0); written > 0)
                summary += QString::number(written) + QLatin1Char(' ') + noun + QStringLiteral(", ");
            rs.close();
        }

        for (const QString& number : skippedNumbers)
            AddSystemLog(iUserId, 2,
                         common.ParseMessageParameters(quorveldbsql::GetResourceString(11204), number));
        // A line per record written with "?", its kind and name first, where the
        // export log shows them.
        const QString codePage = QString::number(out.codePage());
        for (const NotWhole& record : notWhole) {
            const QString noun = quorveldbsql::GetResourceString(record.noun);
            AddSystemLog(iUserId, 2,
                         common.ParseMessageParameters(quorveldbsql::GetResourceString(11205), codePage, noun,
                                                       record.name));
        }
        bool exported = false;
        if (!summary.isEmpty()) {
            summary.chop(2);
            // The log line of a QuickBooks export (type 2).
            AddSystemLog(iUserId, 2, quorveldbsql::GetResourceString(2001) + QLatin1Char(' ') + summary);
            exported = true;
        }
        place();
        tx.Commit();
        if (report) {
            report->codePage = out.codePage();
            for (const NotWhole& record : notWhole)
                report->notWhole.append({quorveldbsql::GetResourceString(record.noun), record.name});
        }
        return exported;
    });
}

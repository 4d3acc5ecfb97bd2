#pragma once
// The tax rule an invoice was made under, and the figures it shows by it, so
// that an invoice shows, prints, lists and exports as it was made whatever the
// business's rule is now. The one place that decides it: the invoice tab, the
// data layer's writes and export and the reports' SQL (through the functions
// of JetSqlFunctions.h) all ask these routines.
#include "Currency.h"

#include <QByteArray>
#include <optional>

namespace zx {

// One line of an invoice as stored: a booking (aptTotalCost, aptSubTotal,
// aptTax, aptTax2), one of its service lines (apsTotal, apsSubTotal, apsTax,
// apsTax2) or a product line (ipdTotal, ipdQuantity x ipdRetail, ipdTax,
// ipdTax2).
struct InvoiceLine {
    Currency total;     // what the line charges
    Currency subTotal;  // its amount as priced
    Currency tax1;
    Currency tax2;
};

// The rule a line was made under: 1 (prices exclude tax) where its total is its
// amount with its taxes on top, 2 where its total is its amount itself. A line
// that carries no tax (or whose figures hold neither) tells nothing.
std::optional<int> LineTaxRule(const InvoiceLine& line);

// The four figures of an invoice.
struct InvoiceFigures {
    Currency subTotal;
    Currency tax1;
    Currency tax2;
    Currency total;
};

// What an invoice's lines tell, gathered line by line: which rules they were
// made under and, exactly, their amounts before tax and their taxes. All zeros
// (a value-initialised object) is no line. A booking's amounts are its own
// figures (after its discount), but its rule is told by its service lines
// alone: its figures are worked again under the rule of the day whenever a
// line or the discount changes, so they may hold either rule.
class InvoiceLines {
public:
    // A product line: its rule and its amounts.
    void add(const InvoiceLine& line);
    // A booking: its amounts only.
    void addBooking(const InvoiceLine& booking);
    // A booking's service line: its rule only.
    void addServiceLine(const InvoiceLine& service);
    bool exclusive() const { return m_rules & 1; }
    bool inclusive() const { return m_rules & 2; }
    // Lines made under both rules (the rule switched while the invoice was open).
    bool mixed() const { return m_rules == 3; }
    // Exact sums, in ten-thousandths.
    __int128 beforeTax() const { return m_beforeTax; }
    __int128 tax1() const { return m_tax1; }
    __int128 tax2() const { return m_tax2; }
    // The figures of the form an invoice of both rules takes: the lines'
    // amounts before tax summed, its taxes beneath, each to the cent (halves
    // to the even cent), the total their sum. Nothing when a sum lies beyond
    // money.
    std::optional<InvoiceFigures> exclusiveFigures() const;

    // The gathered lines as bytes and back (the SQL aggregate's result, read
    // only by this program): nothing from bytes of another size or content.
    static constexpr int Bytes = 1 + 3 * 16;
    void toBytes(char* out) const;
    QByteArray toBytes() const;
    static std::optional<InvoiceLines> fromBytes(const void* data, qsizetype size);
    static std::optional<InvoiceLines> fromBytes(const QByteArray& bytes)
    {
        return fromBytes(bytes.constData(), bytes.size());
    }

private:
    void tell(const InvoiceLine& line);
    void count(const InvoiceLine& line);

    int m_rules = 0;  // 1: a line made exclusive, 2: one made inclusive
    __int128 m_beforeTax = 0;
    __int128 m_tax1 = 0;
    __int128 m_tax2 = 0;
};

// How an invoice shows: the rule of its form (1: every line at its amount
// before tax, the taxes on top; any other: the lines hold the taxes) and the
// figures it shows.
struct InvoiceForm {
    std::optional<int> rule;
    InvoiceFigures figures;
};

// The form of an invoice from its stored figures and its lines. Lines of both
// rules give the exclusive form with its figures from the lines (the row of an
// earlier build stays as it is until a line changes). Lines of one rule give
// that rule (1, or the inclusive rule: currentRule when that is an inclusive
// one, else 2); the stored figures shown, or, where they hold the other rule
// (a booking's figures worked again after the switch), the same total and
// taxes with the sub-total of the form. Where no line tells, the stored
// figures do, as stored (half cents of an earlier build too): a total that is
// its sub-total with the taxes on top is 1, one that is the sub-total itself
// the inclusive rule; where they cannot either (no taxes, or taxes that
// cancel out), currentRule.
InvoiceForm InvoiceTaxForm(const InvoiceFigures& stored, const InvoiceLines& lines, std::optional<int> currentRule);

// The rule told by an invoice's stored figures alone, as above; nothing when
// they cannot tell.
std::optional<int> InvoiceTaxRuleOfFigures(const InvoiceFigures& stored);

// Whether a line shows on an invoice of that form with its taxes in its
// amount: every line of the inclusive form; on the exclusive form, a line made
// inclusive (on an invoice of both rules).
bool LineHoldsItsTaxes(std::optional<int> invoiceRule, const InvoiceLine& line);

// The amount a line shows on an invoice of that form: on the exclusive form
// its amount before tax (a line made inclusive its total less its taxes), on
// the inclusive form its total.
Currency LineAmountShown(std::optional<int> invoiceRule, const InvoiceLine& line);

}  // namespace zx

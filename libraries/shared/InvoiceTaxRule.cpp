/*
 * Works out which tax rule an invoice was made under and which figures and line amounts it then
 * shows. Lines are fed one at a time into an InvoiceLines, which gathers rule bits and exact
 * 128-bit sums. InvoiceTaxForm weighs these against the stored figures, the lines' word going
 * first. The rule it returns is what LineHoldsItsTaxes and LineAmountShown take for each line,
 * where any rule but 1, none included, means the inclusive form.
 */
#include "InvoiceTaxRule.h"

#include <cstring>

namespace zx {

namespace {

constexpr int Exclusive = 1;
constexpr int Inclusive = 2;

__int128 ToCents(__int128 raw)
{
    constexpr __int128 cent = Currency::Scale / 100;
    __int128 q = raw / cent;
    const __int128 r = raw % cent;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // A half goes to the even cent: 250 stays 200, 350 becomes 400. The step takes its sign from
    // raw, since q is 0 for an amount such as -60.
    if (twice > cent || (twice == cent && q % 2 != 0))
        q += raw < 0 ? -1 : 1;
    return q * cent;
}

std::optional<Currency> Held(__int128 raw)
{
    // Checked while still 128 bits wide, as the cast below would silently cut a larger sum.
    if (raw > Currency::LimitRaw || raw < -Currency::LimitRaw)
        return std::nullopt;
    return Currency::fromRaw(static_cast<qint64>(raw));
}

std::optional<int> InclusiveRule(std::optional<int> currentRule)
{
    return currentRule && *currentRule != Exclusive ? currentRule : std::optional<int>(Inclusive);
}

}  // namespace

std::optional<int> LineTaxRule(const InvoiceLine& line)
{
    const Currency taxes = line.tax1 + line.tax2;
    // Taxes that cancel out (5 and -5) end here too; past this point the two tests below cannot
    // both hold.
    if (taxes == Currency())
        return std::nullopt;
    if (line.total == line.subTotal + taxes)
        return Exclusive;
    if (line.total == line.subTotal)
        return Inclusive;
    return std::nullopt;
}

void InvoiceLines::tell(const InvoiceLine& line)
{
    if (const std::optional<int> rule = LineTaxRule(line))
        m_rules |= *rule == Exclusive ? 1 : 2;
}

void InvoiceLines::count(const InvoiceLine& line)
{
    // An inclusive line of total 110 with taxes of 10 counts 100; a line that tells no rule counts
    // its sub-total. The cast makes the whole subtraction 128-bit.
    m_beforeTax += LineTaxRule(line) == Inclusive
                       ? static_cast<__int128>(line.total.raw()) - line.tax1.raw() - line.tax2.raw()
                       : line.subTotal.raw();
    m_tax1 += line.tax1.raw();
    m_tax2 += line.tax2.raw();
}

void InvoiceLines::add(const InvoiceLine& line)
{
    tell(line);
    count(line);
}

void InvoiceLines::addBooking(const InvoiceLine& booking)
{
    count(booking);
}

void InvoiceLines::addServiceLine(const InvoiceLine& service)
{
    tell(service);
}

std::optional<InvoiceFigures> InvoiceLines::exclusiveFigures() const
{
    // The total adds the rounded parts, so the figures shown add up: 1.005 and 0.105 give 1.00 +
    // 0.10 = 1.10, not 1.11.
    const __int128 sub = ToCents(m_beforeTax), tax1 = ToCents(m_tax1), tax2 = ToCents(m_tax2);
    const auto s = Held(sub), t1 = Held(tax1), t2 = Held(tax2), total = Held(sub + tax1 + tax2);
    if (!s || !t1 || !t2 || !total)
        return std::nullopt;
    return InvoiceFigures{*s, *t1, *t2, *total};
}

void InvoiceLines::toBytes(char* out) const
{
    out[0] = char(m_rules);
    std::memcpy(out + 1, &m_beforeTax, 16);
    std::memcpy(out + 17, &m_tax1, 16);
    std::memcpy(out + 33, &m_tax2, 16);
}

QByteArray InvoiceLines::toBytes() const
{
    QByteArray bytes(Bytes, Qt::Uninitialized);
    toBytes(bytes.data());
    return bytes;
}

std::optional<InvoiceLines> InvoiceLines::fromBytes(const void* data, qsizetype size)
{
    // Tested before any byte is read, so an empty blob's null pointer is never followed.
    if (size != Bytes)
        return std::nullopt;
    const char* in = static_cast<const char*>(data);
    InvoiceLines lines;
    lines.m_rules = in[0];
    if (lines.m_rules < 0 || lines.m_rules > 3)
        return std::nullopt;
    std::memcpy(&lines.m_beforeTax, in + 1, 16);
    std::memcpy(&lines.m_tax1, in + 17, 16);
    std::memcpy(&lines.m_tax2, in + 33, 16);
    return lines;
}

std::optional<int> InvoiceTaxRuleOfFigures(const InvoiceFigures& stored)
{
    if (stored.tax1 == Currency() && stored.tax2 == Currency())
        return std::nullopt;
    const bool onTop = stored.total == stored.subTotal + stored.tax1 + stored.tax2;
    const bool within = stored.total == stored.subTotal;
    // Equal means both hold (taxes cancelling out) or neither does.
    if (onTop == within)
        return std::nullopt;
    return onTop ? Exclusive : Inclusive;
}

InvoiceForm InvoiceTaxForm(const InvoiceFigures& stored, const InvoiceLines& lines, std::optional<int> currentRule)
{
    if (lines.mixed())
        return {Exclusive, lines.exclusiveFigures().value_or(stored)};
    const std::optional<int> ofFigures = InvoiceTaxRuleOfFigures(stored);
    const std::optional<int> rule = lines.exclusive() ? std::optional<int>(Exclusive)
                                   : lines.inclusive() ? std::optional<int>(Inclusive)
                                                       : ofFigures;
    if (!rule)
        return {currentRule, stored};
    InvoiceFigures shown = stored;
    // Exclusive lines with stored total 110, sub-total 110 and tax 10 show a sub-total of 100;
    // total and taxes stay.
    if (ofFigures && *ofFigures != *rule)
        shown.subTotal = *rule == Exclusive ? stored.total - stored.tax1 - stored.tax2 : stored.total;
    return {*rule == Exclusive ? rule : InclusiveRule(currentRule), shown};
}

bool LineHoldsItsTaxes(std::optional<int> invoiceRule, const InvoiceLine& line)
{
    if (invoiceRule != Exclusive)
        return true;
    return LineTaxRule(line) == Inclusive;
}

Currency LineAmountShown(std::optional<int> invoiceRule, const InvoiceLine& line)
{
    if (invoiceRule != Exclusive)
        return line.total;
    if (LineTaxRule(line) == Inclusive)
        return line.total - line.tax1 - line.tax2;
    return line.subTotal;
}

}  // namespace zx

#include "InvoiceTaxRule.h"

#include <QStringList>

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
    if (twice > cent || (twice == cent && q % 2 != 0))
        q += raw < 0 ? -1 : 1;
    return q * cent;
}

std::optional<Currency> Held(__int128 raw)
{
    if (raw > Currency::LimitRaw || raw < -Currency::LimitRaw)
        return std::nullopt;
    return Currency::fromRaw(static_cast<qint64>(raw));
}

QString Int128Text(__int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    unsigned __int128 u = negative ? static_cast<unsigned __int128>(-(v + 1)) + 1 : static_cast<unsigned __int128>(v);
    QString digits;
    while (u != 0) {
        digits.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

std::optional<__int128> Int128Of(const QString& text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 38)
        return std::nullopt;
    __int128 v = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return negative ? -v : v;
}

std::optional<int> InclusiveRule(std::optional<int> currentRule)
{
    return currentRule && *currentRule != Exclusive ? currentRule : std::optional<int>(Inclusive);
}

}  // namespace

std::optional<int> LineTaxRule(const InvoiceLine& line)
{
    const Currency taxes = line.tax1 + line.tax2;
    if (taxes == Currency())
        return std::nullopt;
    if (line.total == line.subTotal + taxes)
        return Exclusive;
    if (line.total == line.subTotal)
        return Inclusive;
    return std::nullopt;
}

void InvoiceLines::add(const InvoiceLine& line)
{
    const std::optional<int> rule = LineTaxRule(line);
    if (rule)
        m_rules |= *rule == Exclusive ? 1 : 2;
    m_beforeTax += rule == Inclusive ? static_cast<__int128>(line.total.raw()) - line.tax1.raw() - line.tax2.raw()
                                     : line.subTotal.raw();
    m_tax1 += line.tax1.raw();
    m_tax2 += line.tax2.raw();
}

std::optional<InvoiceFigures> InvoiceLines::exclusiveFigures() const
{
    const __int128 sub = ToCents(m_beforeTax), tax1 = ToCents(m_tax1), tax2 = ToCents(m_tax2);
    const auto s = Held(sub), t1 = Held(tax1), t2 = Held(tax2), total = Held(sub + tax1 + tax2);
    if (!s || !t1 || !t2 || !total)
        return std::nullopt;
    return InvoiceFigures{*s, *t1, *t2, *total};
}

QString InvoiceLines::toText() const
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::number(m_rules), Int128Text(m_beforeTax), Int128Text(m_tax1), Int128Text(m_tax2));
}

std::optional<InvoiceLines> InvoiceLines::fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    bool ok = false;
    InvoiceLines lines;
    lines.m_rules = parts[0].toInt(&ok);
    const auto before = Int128Of(parts[1]), tax1 = Int128Of(parts[2]), tax2 = Int128Of(parts[3]);
    if (!ok || lines.m_rules < 0 || lines.m_rules > 3 || !before || !tax1 || !tax2)
        return std::nullopt;
    lines.m_beforeTax = *before;
    lines.m_tax1 = *tax1;
    lines.m_tax2 = *tax2;
    return lines;
}

std::optional<int> InvoiceTaxRuleOfFigures(const InvoiceFigures& stored)
{
    if (stored.tax1 == Currency() && stored.tax2 == Currency())
        return std::nullopt;
    const bool onTop = stored.total == stored.subTotal + stored.tax1 + stored.tax2;
    const bool within = stored.total == stored.subTotal;
    if (onTop == within)
        return std::nullopt;
    return onTop ? Exclusive : Inclusive;
}

InvoiceForm InvoiceTaxForm(const InvoiceFigures& stored, const InvoiceLines& lines, std::optional<int> currentRule)
{
    if (lines.mixed())
        return {Exclusive, lines.exclusiveFigures().value_or(stored)};
    std::optional<int> rule = InvoiceTaxRuleOfFigures(stored);
    if (!rule && lines.exclusive())
        rule = Exclusive;
    else if (!rule && lines.inclusive())
        rule = Inclusive;
    if (!rule)
        return {currentRule, stored};
    return {*rule == Exclusive ? rule : InclusiveRule(currentRule), stored};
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

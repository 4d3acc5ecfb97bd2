#include "LineTax.h"

#include "ZXError.h"

namespace quorveldbsql {

namespace {

using zx::Currency;

constexpr qint64 Scale = Currency::Scale;  // ten-thousandths in one unit

// rate % of amount, rounded to the cent. rate.raw * amount.raw / 10^8 is the
// value in cents.
Currency PercentOf(Currency rate, Currency amount)
{
    const qint64 cents = zx::DivRoundHalfEven(static_cast<__int128>(rate.raw()) * amount.raw(), Scale * Scale);
    return Currency::fromRaw(cents * 100);
}

// The share of a tax-inclusive amount that a combined rate R makes up,
// R / (100 + R) x amount, rounded to the cent.
Currency IncludedTax(Currency rate, Currency amount)
{
    const __int128 denominator = (static_cast<__int128>(100 * Scale) + rate.raw()) * 100;
    if (denominator == 0)
        zx::Raise(11, QStringLiteral("Division by zero"), QStringLiteral("QuorvelDbSql - ComputeLineTax"));
    const qint64 cents = zx::DivRoundHalfEven(static_cast<__int128>(rate.raw()) * amount.raw(), denominator);
    return Currency::fromRaw(cents * 100);
}

}  // namespace

LineTax ComputeLineTax(Currency subTotal, int taxRuleType, Currency taxRate1, Currency taxRate2, bool compoundTax,
                       bool usesTax1, bool usesTax2)
{
    const Currency zero;
    LineTax line;
    line.subTotal = subTotal;
    line.taxRate1 = (taxRate1 > zero && !usesTax1) ? zero : taxRate1;
    line.taxRate2 = (taxRate2 > zero && !usesTax2) ? zero : taxRate2;
    const Currency r1 = line.taxRate1;
    const Currency r2 = line.taxRate2;

    // The amount the taxes are charged on: the whole amount when prices exclude
    // tax, the net amount when they include it.
    Currency base = subTotal;
    if (taxRuleType != TaxRuleExclusive) {
        Currency combined = r1;
        if (r2 > zero) {
            combined = r1 + r2;
            if (compoundTax)
                combined = (combined + Currency::fromRaw(zx::DivRoundHalfEven(
                                           static_cast<__int128>(r2.raw()) * r1.raw(), 100 * Scale)))
                               .roundEven(2);
        }
        base = subTotal - IncludedTax(combined, subTotal);
    }

    if (r1 > zero)
        line.tax1 = PercentOf(r1, base);
    if (r2 > zero)
        line.tax2 = PercentOf(r2, compoundTax ? base + line.tax1 : base);

    line.total = taxRuleType == TaxRuleExclusive ? subTotal + line.tax1 + line.tax2 : subTotal;
    return line;
}

}  // namespace quorveldbsql

#pragma once
// The taxes and total of one priced line (a product on an invoice, a service on
// an appointment), from its amount, the business's tax rule, up to two tax rates
// and whether the second tax is charged on the first.
#include "Currency.h"

namespace quorveldbsql {

// sopTaxRuleTypeSid: 1 prices exclude tax (the taxes go on top); any other value
// (the system uses 2) means prices include tax.
inline constexpr int TaxRuleExclusive = 1;
inline constexpr int TaxRuleInclusive = 2;

struct LineTax {
    zx::Currency subTotal;  // the amount the taxes were worked from
    zx::Currency taxRate1;  // the rates the line keeps: 0 for a tax the item does not use
    zx::Currency taxRate2;
    zx::Currency tax1;      // each rounded to 2 places, halves to the even digit
    zx::Currency tax2;
    zx::Currency total;     // exclusive: subTotal + tax1 + tax2; inclusive: subTotal
};

// Rates are percentages (12.5 is 12.5 %). A rate above 0 counts as 0 when the
// item does not use that tax; a rate of 0 or less charges nothing.
//
// Exclusive:  tax1 = r1 % of the amount; tax2 = r2 % of the amount, or of the
//             amount plus tax1 when compound.
// Inclusive:  combined rate R = r1, r1 + r2, or when compound r1 + r2 + r1 x r2 / 100
//             (that product to 4 places) rounded to 2 places; net = amount less
//             R / (100 + R) of the amount rounded to 2 places; then the taxes as
//             above on the net.
//
// Every rounding is done once on the exact decimal value, so an exact half goes
// to the even cent (10 % of 1.25 is 0.12).
LineTax ComputeLineTax(zx::Currency subTotal, int taxRuleType, zx::Currency taxRate1, zx::Currency taxRate2,
                       bool compoundTax, bool usesTax1 = true, bool usesTax2 = true);

}  // namespace quorveldbsql

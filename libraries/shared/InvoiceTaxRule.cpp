#include "InvoiceTaxRule.h"

namespace zx {

std::optional<int> InvoiceTaxRule(Currency total, Currency subTotal, Currency tax1, Currency tax2,
                                  std::optional<int> currentRule)
{
    constexpr qint64 cent = Currency::Scale / 100;
    for (const Currency c : {total, subTotal, tax1, tax2})
        if (c.raw() % cent != 0)
            return currentRule;
    if (tax1 == Currency() && tax2 == Currency())
        return currentRule;
    const bool onTop = total == subTotal + tax1 + tax2;
    const bool within = total == subTotal;
    if (onTop == within)
        return currentRule;
    if (onTop)
        return 1;
    return currentRule && *currentRule != 1 ? currentRule : std::optional<int>(2);
}

}  // namespace zx

#pragma once
// The tax rule an invoice's stored figures were made under, so that an invoice
// prints and exports as it was made whatever the business's rule is now.
#include "Currency.h"

#include <optional>

namespace zx {

// The rule of an invoice by its whole-cent figures: 1 (prices exclude tax)
// where its total is its sub-total with its taxes on top, the inclusive rule
// where its total is its sub-total itself (currentRule when that is an inclusive
// one, else 2). Figures that cannot tell (no taxes, both or neither reading
// holding, any figure not in whole cents) give currentRule.
std::optional<int> InvoiceTaxRule(Currency total, Currency subTotal, Currency tax1, Currency tax2,
                                  std::optional<int> currentRule);

}  // namespace zx

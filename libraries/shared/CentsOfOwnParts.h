#pragma once
// Amounts in whole cents that add up to a figure, each within a cent of its own.
#include "Currency.h"

#include <QList>

namespace zx {

// Sets each value to its own amount less percent % of it, in whole cents, so
// that together they make target in cents: each is rounded to the cent on its
// own, then the cents that rounding leaves over go one at a time to the value
// that then lies nearest its own part; a value of the cent's sign takes it on a
// tie (the larger first), and no value is taken past zero, so a refund stays a
// refund. A gap wider than rounding can leave (figures out of step with their
// lines) is not shared here: the values keep their own parts.
void CentsOfOwnParts(const QList<Currency*>& values, Currency percent, Currency target);

}  // namespace zx

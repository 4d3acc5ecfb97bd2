#pragma once
// A number as text for grids, reports and formatters: the shortest digits that
// read back as the same double, never in exponent form ("100000", "0.0001"),
// which no amount or number format reads.
#include <QLocale>
#include <QString>

namespace zx {

inline QString NumberText(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace zx

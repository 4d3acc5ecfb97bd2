/*
 * Does the reading, rounding, discounting and writing of money held as whole ten-thousandths. Text
 * comes in through parseDbText for the database's form and parse for a locale's form; fromVariant
 * tries them in that order. Exact divisions go through DivRoundHalfEven with 128-bit products,
 * while doubles come in through fromDouble, which rounds halves away from zero. On the way out
 * toDbText trims what toString writes, and toCurrencyText sets the digits from format into the
 * locale's money form. DiscountTotals and CentsOfOwnParts deal with the cents that rounding
 * several parts leaves over.
 */
#include "Currency.h"
#include "CentsOfOwnParts.h"

#include "UserDates.h"

#include <QRegularExpression>
#include <cmath>

namespace zx {

// Floors first, so the remainder is never negative and one comparison with half of b serves both
// signs. 25 / 10 gives 2 remainder 5, a tie on an even 2, and stays 2; 35 / 10 goes from 3 to 4;
// -15 / 10 floors to -2 remainder 5 and stays -2. b must not be 0, and the result must fit 64
// bits.
qint64 DivRoundHalfEven(__int128 a, __int128 b)
{
    if (b < 0) { a = -a; b = -b; }
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0) { q -= 1; r += b; }  // floor division
    __int128 twice = r * 2;
    if (twice > b || (twice == b && (q % 2 != 0)))
        q += 1;
    return static_cast<qint64>(q);
}

Currency Currency::fromDouble(double value)
{
    // llround has no defined result for a NaN or an infinity.
    if (!std::isfinite(value))
        return Currency();
    return fromRaw(static_cast<qint64>(std::llround(value * Scale)));
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return Currency();
    if (value.canConvert<Currency>() && value.userType() == qMetaTypeId<Currency>())
        return value.value<Currency>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromUnits(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // The database's form goes first because a locale may group with ".": there "1.234" would be
    // read by parseTyped as 1234, while here it is 1.2340. Text such as "1,5" fails here and is
    // left to the locale.
    if (auto c = parseDbText(text))
        return *c;
    if (auto c = parseTyped(text))
        return *c;
    return Currency();
}

std::optional<Currency> Currency::parseTyped(const QString& text)
{
    return parse(text, UserDates::ReadingLocale());
}

std::optional<Currency> Currency::parseDbText(const QString& input)
{
    // The database's own form ("-123.4500", ASCII digits, no spaces, four
    // decimals at most) is read directly: grids ask this of every amount cell.
    // Anything else goes through the pattern below.
    {
        const qsizetype n = input.size();
        qsizetype i = 0;
        const bool negative = n > 0 && input[0] == u'-';
        if (negative)
            ++i;
        const auto digit = [&](qsizetype at) { return at < n && input[at] >= u'0' && input[at] <= u'9'; };
        qint64 whole = 0, frac = 0;
        int wholeDigits = 0, fracDigits = 0;
        bool beyond = false;  // a non-zero digit past the fourth decimal
        // Digits past the fifteenth are counted but not added, so whole cannot overflow before the
        // count is checked.
        for (; digit(i); ++i, ++wholeDigits)
            if (wholeDigits < 15)
                whole = whole * 10 + (input[i].unicode() - u'0');
        if (i < n && input[i] == u'.')
            for (++i; digit(i); ++i, ++fracDigits) {
                const int d = input[i].unicode() - u'0';
                if (fracDigits < 4)
                    frac = frac * 10 + d;
                else if (d != 0)
                    beyond = true;
            }
        // Fourteen whole digits times Scale stay below 10^18, which a qint64 holds. Longer
        // numbers, and those with a non-zero fifth decimal, go on to the slower way.
        if (i == n && (wholeDigits > 0 || fracDigits > 0) && !beyond && wholeDigits <= 14) {
            // Brings the decimals up to ten-thousandths: "7.25" has frac 25, which becomes 2500,
            // and raw is 72500.
            for (int k = qMin(fracDigits, 4); k < 4; ++k)
                frac *= 10;
            const qint64 raw = whole * Scale + frac;
            return fromRaw(negative ? -raw : raw);
        }
    }
    // Keeps out what parse would accept but the database never writes, such as brackets, a "$" or
    // a "+".
    static const QRegularExpression re(QStringLiteral("^\\s*-?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!re.match(input).hasMatch())
        return std::nullopt;
    if (auto c = parse(input, QLocale::c()))  // no group separator can be left in it
        return c;
    // A REAL read back as text carries the double's noise ("170.10000000000002"):
    // rounded to 4 places, as the value itself reads.
    bool ok = false;
    const double value = QLocale::c().toDouble(input.trimmed(), &ok);
    // Below 1e14 the value times Scale stays under 1e18, within a qint64.
    if (!ok || !std::isfinite(value) || std::fabs(value) >= 1e14)
        return std::nullopt;
    return fromDouble(value);
}

// Strips the text in steps until only digits and one "." may remain, and the order of the steps
// matters: brackets, then symbol, then sign, then separators. "($12.50)" loses its brackets and
// becomes negative, loses the "$", and ends as raw -125000.
std::optional<Currency> Currency::parse(const QString& input, const QLocale& locale)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!symbol.isEmpty())
        text.remove(symbol);
    text.remove(QLatin1Char('$'));
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(locale.negativeSign())) {
        // Brackets and a minus cancel out, so "(-3)" reads as 3.
        negative = !negative;
        text = text.mid(1).trimmed();
    } else if (text.startsWith(QLatin1Char('+'))) {
        text = text.mid(1).trimmed();
    }
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    // Group separators must go before the decimal point becomes ".". Where "." groups and "," is
    // the point, "1.234,5" becomes "1234,5" and then "1234.5"; the other way round the point would
    // be removed too.
    if (!group.isEmpty() && group != point)
        text.remove(group);
    if (point != QLatin1String("."))
        text.replace(point, QStringLiteral("."));
    static const QRegularExpression re(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(1);
    QString frac = m.captured(2);
    // The pattern also matches "." and what is left of a lone "$"; without a digit these are no
    // amount, not zero.
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt;
    // Zeros past the fourth decimal change nothing, so "1.50000" is accepted while "1.23456" is
    // refused below.
    while (frac.size() > 4 && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (frac.size() > 4)
        return std::nullopt;
    qsizetype lead = 0;
    // Leading zeros are skipped so that the length check measures size; the last digit stays, so
    // "000" still leaves "0".
    while (lead < whole.size() - 1 && whole.at(lead) == QLatin1Char('0'))
        ++lead;
    if (whole.size() - lead > 15)  // far past the range: not read at all
        return std::nullopt;
    bool ok = true;
    const qint64 w = whole.isEmpty() ? 0 : whole.mid(lead).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Padding on the right gives each decimal its place: "5" becomes 5000 and "05" becomes 500.
    const qint64 f = frac.isEmpty() ? 0 : frac.leftJustified(4, QLatin1Char('0')).toLongLong();
    const Currency amount = fromRaw(negative ? -(w * Scale + f) : w * Scale + f);
    if (!amount.inRange())
        return std::nullopt;
    return amount;
}

QString Currency::toDbText() const
{
    QString s = toString();
    // toString always writes a point and four decimals, so the trimming stops at the point and
    // "100.0000" becomes "100", not "1".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

int Currency::decimals() const
{
    int n = 4;
    // Each trailing zero of raw is a decimal not needed: 72500 drops two and gives 2. The n > 0
    // test ends the loop for zero, which gives 0.
    for (qint64 r = m_raw; n > 0 && r % 10 == 0; r /= 10)
        --n;
    return n;
}

Currency Currency::lessPercentToCents(Currency percent) const
{
    // raw x (100 - p) / 100 in ten-thousandths, then to cents, in one division.
    const __int128 hundred = static_cast<__int128>(100) * Scale;
    const __int128 kept = static_cast<__int128>(m_raw) * (hundred - percent.raw());
    // 10.25 less 10% is 102500 x 900000 / 100000000 = 922.5 cents, a tie that goes to the even
    // 922, so 9.22. The product can pass 64 bits, hence the 128-bit type.
    return fromRaw(DivRoundHalfEven(kept, hundred * 100) * 100);
}

DiscountedTotals DiscountTotals(Currency servicesTotal, Currency tax1, Currency tax2, Currency discountPercent,
                                bool taxesOnTop)
{
    DiscountedTotals t;
    if (servicesTotal == Currency())
        return t;
    // Nothing taken off still counts in whole cents: an hourly line's half cent
    // would otherwise be rounded one way in the sub-total and another in the total.
    if (discountPercent < Currency())
        discountPercent = Currency();
    const Currency total = servicesTotal.toCents();
    const Currency sumTax1 = tax1.toCents();
    const Currency sumTax2 = tax2.toCents();
    // With taxesOnTop the services total already contains both taxes, so they come out here and
    // are discounted on their own.
    const Currency before = taxesOnTop ? total - sumTax1 - sumTax2 : total;
    t.subTotal = before.lessPercentToCents(discountPercent);
    t.tax1 = sumTax1.lessPercentToCents(discountPercent);
    t.tax2 = sumTax2.lessPercentToCents(discountPercent);
    if (!taxesOnTop) {
        t.total = t.subTotal;
        return t;
    }
    t.total = t.subTotal + t.tax1 + t.tax2;
    const Currency whole = total.lessPercentToCents(discountPercent);
    const Currency cent = Currency::fromRaw(Currency::Scale / 100);
    // Three parts rounded the same way can stray by two cents. A total of 11.09 with taxes 1.03
    // and 0.03 at 50% gives 5.02 + 0.52 + 0.02 = 5.56, but 11.09 itself halves to 5.54; subTotal
    // drops to 5.00 and the sum holds again. A stray of one cent is kept, with total as the sum of
    // the parts.
    if (t.total - whole > cent || whole - t.total > cent) {
        t.subTotal += whole - t.total;
        t.total = whole;
    }
    return t;
}

Currency Currency::roundEven(int decimals) const
{
    if (decimals >= 4)
        return *this;
    qint64 unit = 1;
    // Unit is one step of the last decimal kept, in ten-thousandths: 100 for two decimals, 10000
    // for none.
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    return fromRaw(DivRoundHalfEven(m_raw, unit) * unit);
}

QString Currency::toString() const
{
    // The sign is written apart because the whole part of -0.5 is 0 and could not carry it.
    const qint64 a = m_raw < 0 ? -m_raw : m_raw;
    return QStringLiteral("%1%2.%3")
        .arg(m_raw < 0 ? QStringLiteral("-") : QString())
        .arg(a / Scale)
        .arg(a % Scale, 4, 10, QLatin1Char('0'));
}

QString Currency::format(const QLocale& locale, int decimals) const
{
    decimals = qMax(decimals, 0);
    // Rounding comes before the sign is looked at, so -0.001 in two decimals shows as 0.00 without
    // a minus.
    const Currency r = roundEven(decimals);
    const qint64 a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    // The whole units grouped as the locale groups its numbers.
    QString text = locale.toString(a / Scale);
    if (decimals > 0) {
        qint64 fraction = a % Scale;
        for (int i = decimals; i < 4; ++i)
            fraction /= 10;
        // Division drops leading zeros, which are put back here: 1.05 leaves 5 and becomes "05".
        // Decimals beyond the fourth are filled with zeros on the right by the next line.
        QString digits = QString::number(fraction).rightJustified(qMin(decimals, 4), QLatin1Char('0'));
        digits = digits.leftJustified(decimals, QLatin1Char('0'));
        text += locale.decimalPoint();
        if (locale.zeroDigit() == QLatin1String("0")) {
            text += digits;
        } else {
            // Digit by digit, so that leading zeros survive in a locale with digits of its own.
            for (const QChar d : std::as_const(digits))
                text += locale.toString(d.digitValue());
        }
    }
    return r.m_raw < 0 ? locale.negativeSign() + text : text;
}

QString Currency::toCurrencyText(const QLocale& locale, const QString& symbol) const
{
    const Currency c = toCents();
    const bool negative = c.m_raw < 0;
    // The locale's form of money, read from its own writing of one unit of
    // that sign; the number in it is then written from the exact cents.
    const QString one = locale.toString(1.0, 'f', 2);
    const QString form = locale.toCurrencyString(negative ? -1.0 : 1.0, symbol, 2);
    const qsizetype at = form.indexOf(one);
    // If the locale writes its money with other digits than the plain number, there is no place to
    // put the exact text and the double is formatted instead.
    if (at < 0)
        return locale.toCurrencyString(c.toDouble(), symbol, 2);
    // The sign is already in the form, so the number goes in without it.
    return form.left(at) + (negative ? -c : c).format(locale, 2) + form.mid(at + one.size());
}

Currency Currency::operator*(Currency o) const
{
    // Both factors carry Scale, so one is divided out: 25000 x 15000 / 10000 = 37500, which is 2.5
    // x 1.5 = 3.75.
    return fromRaw(DivRoundHalfEven(static_cast<__int128>(m_raw) * o.m_raw, Scale));
}

Currency Currency::times(double factor) const
{
    return fromDouble(toDouble() * factor);
}

Currency Currency::dividedBy(qint64 n) const
{
    // DivRoundHalfEven does not check its divisor, so zero is caught here and gives zero.
    if (n == 0)
        return Currency();
    return fromRaw(DivRoundHalfEven(m_raw, n));
}

// Works everything out in exact and cents and writes to the values only at the end. Three values
// of 0.3333 with no percent and a target of 1.00 round to 33 cents each, 99 together; the one cent
// left goes to the first, as all three tie, giving 0.34, 0.33 and 0.33. The pointers must not be
// null.
void CentsOfOwnParts(const QList<Currency*>& values, Currency percent, Currency target)
{
    if (values.isEmpty())
        return;
    if (percent < Currency())
        percent = Currency();
    // A part's exact value times unit, in ten-thousandths: value x (100 - p) / 100.
    const __int128 unit = static_cast<__int128>(100) * Currency::Scale;
    const __int128 centUnit = unit * 100;
    QList<__int128> exact;
    QList<qint64> cents;
    qint64 sum = 0;
    for (const Currency* v : values) {
        exact << static_cast<__int128>(v->raw()) * (unit - percent.raw());
        cents << DivRoundHalfEven(exact.last(), centUnit);
        sum += cents.last();
    }
    qint64 left = target.toCents().raw() / 100 - sum;
    // At most one cent per value is shared out; beyond that the values keep their rounded cents
    // and the loop is not entered.
    if (left > values.size() || -left > values.size())
        left = 0;
    const auto absolute = [](__int128 x) { return x < 0 ? -x : x; };
    while (left != 0) {
        const int step = left > 0 ? 1 : -1;
        qsizetype best = -1;
        bool bestSameSign = false;
        bool bestKeepsSign = false;
        __int128 bestDistance = 0;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const bool sameSign = step > 0 ? exact[i] > 0 : exact[i] < 0;
            // The cent taken past zero, or given to a part of nothing, would
            // turn the value's sign.
            const qint64 after = cents[i] + step;
            const bool keepsSign = after == 0 || (after > 0 ? exact[i] > 0 : exact[i] < 0);
            // How far the value would then lie from its part.
            const __int128 distance = absolute(exact[i] - static_cast<__int128>(after) * centUnit);
            // Keeping the sign ranks above distance: a value the cent would turn is passed over as
            // long as another one would keep its sign.
            bool better = best < 0 || (keepsSign && !bestKeepsSign);
            if (!better && keepsSign == bestKeepsSign) {
                // Nearest first, then the cent's own sign, then the larger part; on a full tie the
                // earlier value stays.
                better = distance < bestDistance
                         || (distance == bestDistance
                             && ((sameSign && !bestSameSign)
                                 || (sameSign == bestSameSign && absolute(exact[i]) > absolute(exact[best]))));
            }
            if (better) {
                best = i;
                bestSameSign = sameSign;
                bestKeepsSign = keepsSign;
                bestDistance = distance;
            }
        }
        // The next round measures distance from the new count, so a value that has just taken a
        // cent ranks lower for another.
        cents[best] += step;
        left -= step;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        *values[i] = Currency::fromRaw(cents[i] * 100);
}

}  // namespace zx

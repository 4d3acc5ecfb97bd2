#pragma once
// Money: a 64-bit count of ten-thousandths, exact in sums; taxes round to two
// places with halves to the even digit.
#include <QLocale>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace zx {

class Currency {
public:
    static constexpr qint64 Scale = 10000;
    // The money range, either way: 99,999,999,999.9999. Every amount with four
    // decimals in it reads back exactly from the REAL it is stored in (a double
    // keeps fifteen significant digits); typed amounts past it are refused.
    static constexpr qint64 LimitRaw = 999'999'999'999'999;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    static constexpr Currency fromUnits(qint64 units) { return fromRaw(units * Scale); }
    // A REAL as the database keeps it, rounded to 4 places (half away from zero),
    // so 0.1 + 0.2 reads back as 0.3000.
    static Currency fromDouble(double value);
    // Null, empty or non-numeric values read as zero.
    static Currency fromVariant(const QVariant& value);
    // Parses a typed amount in the user's locale ("1,234.5678", "$12.50", "(3.00)", "-3").
    // Fails on anything else, on more than 4 decimals that are not zeros and on
    // an amount outside the money range.
    static std::optional<Currency> parse(const QString& text, const QLocale& locale = QLocale());
    // An amount as the user typed it: parse() in the locale typed dates are read
    // in (the bare C locale reads as English, United States), as the validators do.
    static std::optional<Currency> parseTyped(const QString& text);
    // The database's own text of an amount, the one the program writes: an
    // optional "-", digits and an optional "." with decimals, never a group
    // separator ("7.25", "-0.5", "1234"). More than 4 decimals (a REAL's text)
    // round as fromDouble rounds. Anything else fails.
    static std::optional<Currency> parseDbText(const QString& text);

    constexpr qint64 raw() const { return m_raw; }
    constexpr bool inRange() const { return m_raw >= -LimitRaw && m_raw <= LimitRaw; }
    double toDouble() const { return double(m_raw) / Scale; }
    QVariant toVariant() const { return QVariant(toDouble()); }

    // Rounds to 2 decimals, halves to the even digit (0.125 -> 0.12, 0.135 -> 0.14).
    Currency roundTax() const { return roundEven(2); }
    Currency roundEven(int decimals) const;

    // Plain text with a "." and all 4 decimals: "1234.5678", "-0.5000".
    QString toString() const;
    // The database's text without trailing zeros: "7.25", "-0.5", "1234".
    QString toDbText() const;
    // How many decimals the amount needs (0 to 4): 2 for 7.25, 0 for 1234.
    int decimals() const;
    // In the locale: grouping, the locale's decimal point, the given decimals.
    QString format(const QLocale& locale = QLocale(), int decimals = 2) const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    constexpr Currency operator*(qint64 n) const { return fromRaw(m_raw * n); }
    // Money times money (a price times a rate), rounded to 4 places half-even.
    Currency operator*(Currency o) const;
    // Money times a plain number, rounded to 4 places half-even.
    Currency times(double factor) const;
    // Money divided by a whole number, rounded to 4 places half-even.
    Currency dividedBy(qint64 n) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    qint64 m_raw = 0;
};

// Integer division of a by b rounded to the nearest, halves to even.
qint64 DivRoundHalfEven(__int128 a, __int128 b);

}  // namespace zx

Q_DECLARE_METATYPE(zx::Currency)

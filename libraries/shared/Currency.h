#pragma once
// Money: a 64-bit count of ten-thousandths, exact in sums; money becomes whole
// cents by one rule, toCents (halves to the even cent).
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

    // Whole cents, halves to the even cent (0.125 -> 0.12, 0.135 -> 0.14): the
    // one rule by which an amount becomes cents wherever a figure is worked out
    // to the cent (taxes, discounted amounts, an appointment's totals) or shown.
    Currency toCents() const { return roundEven(2); }
    // This amount less percent % of itself, to whole cents by toCents' rule,
    // worked from the exact value so that nothing is rounded twice.
    Currency lessPercentToCents(Currency percent) const;
    Currency roundEven(int decimals) const;

    // Plain text with a "." and all 4 decimals: "1234.5678", "-0.5000".
    QString toString() const;
    // The database's text without trailing zeros: "7.25", "-0.5", "1234".
    QString toDbText() const;
    // How many decimals the amount needs (0 to 4): 2 for 7.25, 0 for 1234.
    int decimals() const;
    // In the locale: grouping, the locale's decimal point, the given decimals,
    // rounded by roundEven and written from the exact digits.
    QString format(const QLocale& locale = QLocale(), int decimals = 2) const;
    // Money as the locale writes it (sign, symbol, separators), in whole cents
    // by toCents: the one way an amount becomes text for the user, on the
    // screens and in print. An empty symbol is the locale's own.
    QString toCurrencyText(const QLocale& locale = QLocale(), const QString& symbol = QString()) const;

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

// An appointment's figures after its discount, each in whole cents and adding
// up to the cent: with prices without tax subTotal + tax1 + tax2 == total, with
// prices including tax total == subTotal.
struct DiscountedTotals {
    Currency subTotal;
    Currency tax1;
    Currency tax2;
    Currency total;
};

// The one working of those figures, for the screens and the data layer alike,
// so the same sums and discount give the same figures wherever they are made.
// The sums count in whole cents as they are shown (toCents): the amount before
// tax is the services total, less its two taxes when taxesOnTop; it and each
// tax lose the discount percent (none for 0 or below) and go to cents by
// toCents, and the total stays within a cent of the services total less the
// discount, to the cent: should the rounded parts stray further, the amount
// before tax takes the difference. A services total of 0 gives all zeros.
DiscountedTotals DiscountTotals(Currency servicesTotal, Currency tax1, Currency tax2, Currency discountPercent,
                                bool taxesOnTop);

}  // namespace zx

Q_DECLARE_METATYPE(zx::Currency)

#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace ModuleTurkey {

// An exact base-10 number: mantissa × 10^-scale. Prices never pass through a double, so what
// the bulletin says is what is kept, compared and shown. Equal by value (1.50 == 1.5); the
// digits as read are kept for writing back.
class DecimalNumber {
public:
    static constexpr int maximumScale = 18;

    DecimalNumber() = default;
    // None when the scale is outside 0…maximumScale.
    static std::optional<DecimalNumber> make(std::int64_t mantissa, int scale);
    // Plain decimal text: optional '-', digits, optionally '.' and digits. None for anything
    // else or for a value whose digits do not fit 64 bits.
    static std::optional<DecimalNumber> parse(QStringView text);

    std::int64_t mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isPositive() const { return m_mantissa > 0; }

    // The digits as read ("36.4500"), with a point as separator.
    QByteArray toText() const;
    // Rounded half away from zero to `fractionDigits` and written with the locale's separators.
    QString toLocaleString(const QLocale& locale, int fractionDigits) const;

    friend bool operator==(const DecimalNumber& a, const DecimalNumber& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const DecimalNumber& a, const DecimalNumber& b)
    {
        return compare(a, b) <=> 0;
    }

private:
    DecimalNumber(std::int64_t mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}
    static int compare(const DecimalNumber& a, const DecimalNumber& b);

    std::int64_t m_mantissa = 0;
    int m_scale = 0;
};

} // namespace ModuleTurkey

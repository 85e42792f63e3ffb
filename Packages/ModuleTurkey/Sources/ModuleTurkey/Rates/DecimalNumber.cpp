/*
 * Parses, prints, rounds and compares decimal numbers using integer arithmetic alone. A value is a
 * 64-bit mantissa and a scale, and parse and make both refuse a scale outside the allowed range.
 * The other methods rely on that bound: they widen the mantissa to 128 bits before multiplying by
 * a power of ten, so the products cannot overflow.
 */
#include <ModuleTurkey/Rates/DecimalNumber.h>

#include <algorithm>
#include <limits>

namespace ModuleTurkey {

namespace {

// A compiler extension rather than standard C++; __extension__ silences the pedantic warning about
// it.
__extension__ typedef __int128 Wide;

Wide powerOfTen(int exponent)
{
    Wide value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// Digits of a non-negative wide value.
QByteArray digitsOf(Wide value)
{
    // The loop below would give an empty string for zero.
    if (value == 0)
        return QByteArrayLiteral("0");
    QByteArray out;
    while (value > 0) {
        out.prepend(char('0' + int(value % 10)));
        value /= 10;
    }
    return out;
}

} // namespace

std::optional<DecimalNumber> DecimalNumber::make(std::int64_t mantissa, int scale)
{
    if (scale < 0 || scale > maximumScale)
        return std::nullopt;
    return DecimalNumber(mantissa, scale);
}

std::optional<DecimalNumber> DecimalNumber::parse(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    Wide mantissa = 0;
    int scale = 0;
    int intDigits = 0;
    bool inFraction = false;
    int fractionDigits = 0;
    constexpr Wide limit = std::numeric_limits<std::int64_t>::max();
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        mantissa = mantissa * 10 + (c.unicode() - u'0');
        // Checked after each digit, so the wide value cannot overflow however long the text is.
        // The limit applies before the sign, so the lowest 64-bit value is refused even with its
        // '-'.
        if (mantissa > limit)
            return std::nullopt;
        if (inFraction) {
            ++fractionDigits;
            ++scale;
        } else {
            ++intDigits;
        }
    }
    // Refuses "", "-", ".5" and "5.", which the loop lets through. "36.4512" arrives here as
    // mantissa 364512 with scale 4.
    if (intDigits == 0 || (inFraction && fractionDigits == 0) || scale > maximumScale)
        return std::nullopt;
    return DecimalNumber(negative ? -std::int64_t(mantissa) : std::int64_t(mantissa), scale);
}

QByteArray DecimalNumber::toText() const
{
    const bool negative = m_mantissa < 0;
    // Widened before negating, because the lowest 64-bit value has no positive counterpart in 64
    // bits.
    const Wide magnitude = negative ? -Wide(m_mantissa) : Wide(m_mantissa);
    QByteArray digits = digitsOf(magnitude);
    if (m_scale > 0) {
        // Pads so that a digit remains before the point: mantissa 5 with scale 3 becomes "0005",
        // then "0.005".
        if (digits.size() <= m_scale)
            digits.prepend(QByteArray(m_scale - digits.size() + 1, '0'));
        digits.insert(digits.size() - m_scale, '.');
    }
    if (negative)
        digits.prepend('-');
    return digits;
}

QString DecimalNumber::toLocaleString(const QLocale& locale, int fractionDigits) const
{
    fractionDigits = std::clamp(fractionDigits, 0, maximumScale);
    const bool negative = m_mantissa < 0;
    Wide magnitude = negative ? -Wide(m_mantissa) : Wide(m_mantissa);
    // Bring to `fractionDigits`, rounding half away from zero.
    if (m_scale > fractionDigits) {
        // 36.455 to two digits: 36455 / 10 is 3645 with remainder 5, and 5 * 2 >= 10 makes it
        // 3646, shown as 36.46. Working on the magnitude makes negative numbers round the same
        // way.
        const Wide divisor = powerOfTen(m_scale - fractionDigits);
        const Wide remainder = magnitude % divisor;
        magnitude /= divisor;
        if (remainder * 2 >= divisor)
            magnitude += 1;
    } else {
        magnitude *= powerOfTen(fractionDigits - m_scale);
    }
    const Wide unit = powerOfTen(fractionDigits);
    const Wide whole = magnitude / unit;
    const Wide fraction = magnitude % unit;

    QString text;
    // QLocale takes at most 64 bits. The lowest mantissa at scale 0 is one past that and is
    // written without grouping.
    if (whole <= Wide(std::numeric_limits<qlonglong>::max()))
        text = locale.toString(qlonglong(whole));
    else
        text = QString::fromLatin1(digitsOf(whole));
    if (fractionDigits > 0) {
        QByteArray fractionText = digitsOf(fraction);
        // Restores the leading zeros that the integer form loses: a fraction of 5 in two digits is
        // "05".
        fractionText.prepend(QByteArray(fractionDigits - fractionText.size(), '0'));
        text += locale.decimalPoint() + QString::fromLatin1(fractionText);
    }
    // A negative value that rounds to nothing gets no sign: -0.001 to two digits has magnitude 0.
    if (negative && magnitude != 0)
        text.prepend(locale.negativeSign());
    return text;
}

int DecimalNumber::compare(const DecimalNumber& a, const DecimalNumber& b)
{
    // Brings both to the larger scale, so 1.50 and 1.5 are compared as 150 and 150. The largest
    // product is about 9.2e36, below the 128-bit limit of about 1.7e38.
    const int scale = std::max(a.m_scale, b.m_scale);
    const Wide left = Wide(a.m_mantissa) * powerOfTen(scale - a.m_scale);
    const Wide right = Wide(b.m_mantissa) * powerOfTen(scale - b.m_scale);
    return left < right ? -1 : (left > right ? 1 : 0);
}

} // namespace ModuleTurkey

/*
 * Parses dotted numeric versions and gives them an ordering, an equality and a hash that agree.
 * Components are stored as written, so the text form keeps trailing zeros, while comparison and
 * hashing each discount them in their own way. A change to one must be matched in the other, or
 * equal versions could hash differently.
 */
#include <HubCore/Updates/ReleaseVersion.h>

#include <HubCore/Updates/ReleaseRepository.h>

#include <QHashFunctions>
#include <QStringList>

#include <limits>

namespace HubCore {

namespace {

constexpr qsizetype maximumComponents = 4;

std::optional<qint64> parseComponent(const QString& piece)
{
    // Catches the empty pieces left by splitting "1..2", "1." or a lone "v".
    if (piece.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : piece) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tests before multiplying, since signed overflow is undefined. With 922337203685477580 so
        // far, a 7 still fits and gives the largest qint64, while an 8 is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

qint64 componentAt(const std::vector<qint64>& components, size_t index)
{
    return index < components.size() ? components[index] : 0;
}

// Compares with the shorter list filled up with zeros.
int compare(const std::vector<qint64>& a, const std::vector<qint64>& b)
{
    const size_t length = std::max(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        const qint64 left = componentAt(a, i);
        const qint64 right = componentAt(b, i);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

} // namespace

std::optional<ReleaseVersion> ReleaseVersion::parse(const QString& text)
{
    QString rest = trimmedOfSpaces(text);
    // One prefix letter at most is dropped; in "vv1" or "v 1.2" the leftover character is not a
    // digit, so parsing fails.
    if (rest.startsWith(QLatin1Char('v')) || rest.startsWith(QLatin1Char('V')))
        rest.remove(0, 1);
    const QStringList pieces = rest.split(QLatin1Char('.'));
    if (pieces.isEmpty() || pieces.size() > maximumComponents)
        return std::nullopt;
    std::vector<qint64> components;
    for (const QString& piece : pieces) {
        const std::optional<qint64> component = parseComponent(piece);
        if (!component)
            return std::nullopt;
        components.push_back(*component);
    }
    return ReleaseVersion(std::move(components));
}

QString ReleaseVersion::description() const
{
    QStringList parts;
    for (qint64 component : m_components)
        parts.append(QString::number(component));
    return parts.join(QLatin1Char('.'));
}

bool operator==(const ReleaseVersion& a, const ReleaseVersion& b)
{
    return compare(a.m_components, b.m_components) == 0;
}

bool operator<(const ReleaseVersion& a, const ReleaseVersion& b) { return compare(a.m_components, b.m_components) < 0; }

size_t qHash(const ReleaseVersion& version, size_t seed) noexcept
{
    std::vector<qint64> significant = version.components();
    // Both 1.2.0 and 1.2 are hashed as 1, 2. The last remaining component is kept, so 0.0 hashes
    // like 0.
    while (significant.size() > 1 && significant.back() == 0)
        significant.pop_back();
    seed = qHashMulti(seed, significant.size());
    for (qint64 component : significant)
        seed = qHashMulti(seed, component);
    return seed;
}

} // namespace HubCore

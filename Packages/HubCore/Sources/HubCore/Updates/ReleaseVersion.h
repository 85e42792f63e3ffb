#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace HubCore {

// A numeric version of 1 to 4 components, most significant first. Missing components count
// as zero, so 1.2 equals 1.2.0.
class ReleaseVersion {
public:
    // A release tag or bundle version: optional white space, one optional "v" or "V", then 1 to
    // 4 dot-separated decimal parts that fit a signed 64-bit integer.
    static std::optional<ReleaseVersion> parse(const QString& text);

    const std::vector<qint64>& components() const { return m_components; }
    // The components joined with "."; neither a prefix nor zero filling.
    QString description() const;

    friend bool operator==(const ReleaseVersion& a, const ReleaseVersion& b);
    friend bool operator<(const ReleaseVersion& a, const ReleaseVersion& b);
    friend bool operator>(const ReleaseVersion& a, const ReleaseVersion& b) { return b < a; }
    friend bool operator<=(const ReleaseVersion& a, const ReleaseVersion& b) { return !(b < a); }
    friend bool operator>=(const ReleaseVersion& a, const ReleaseVersion& b) { return !(a < b); }

private:
    explicit ReleaseVersion(std::vector<qint64> components) : m_components(std::move(components)) {}

    std::vector<qint64> m_components;
};

// Agrees with ==: trailing zero components do not change the hash.
size_t qHash(const ReleaseVersion& version, size_t seed = 0) noexcept;

} // namespace HubCore

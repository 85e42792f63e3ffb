#pragma once

#include <HubCore/Platform/UserDefaults.h>

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <optional>

namespace Brimvale {

// The language the application starts in: the system's, English or Turkish. The choice is
// stored only as the language override "AppleLanguages" (a list of language codes) in the
// application's own defaults, and takes effect at the next start.
class AppLanguage {
public:
    enum Value { system, english, turkish };

    static constexpr QLatin1StringView storageKey{"AppleLanguages"};

    constexpr AppLanguage(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    friend constexpr bool operator==(AppLanguage, AppLanguage) = default;

    // In the order the picker lists them.
    static constexpr std::array<Value, 3> allCases{system, english, turkish};

    // "system", "en", "tr".
    QString rawValue() const;
    // Exact; any other text gives none.
    static std::optional<AppLanguage> fromRawValue(const QString& raw);
    // What the language picker shows; the two languages are written in their own language.
    QString choiceText() const;

    // The stored choice: the first code of the override names English or Turkish by its
    // prefix (en-GB, tr-TR); anything else, and no readable override, is the system's.
    static AppLanguage current(const HubCore::UserDefaults& defaults);
    // Stores this choice as the override, or removes the override for the system's language.
    // A stored override of another type is kept aside first.
    HubCore::UserDefaults::SaveResult apply(HubCore::UserDefaults& defaults) const;

private:
    Value m_value;
};

} // namespace Brimvale

/*
 * Translates the language choice to and from a stored list of language codes. current() reads the
 * list and apply() writes it, both using the codes from rawValue(). The system's language is
 * stored as the absence of the key, never as the text "system".
 */
#include <App/Settings/AppLanguage.h>

#include <QCoreApplication>
#include <QStringList>

namespace Brimvale {

QString AppLanguage::rawValue() const
{
    switch (m_value) {
    case system: return QStringLiteral("system");
    case english: return QStringLiteral("en");
    case turkish: return QStringLiteral("tr");
    }
    return QStringLiteral("system");
}

std::optional<AppLanguage> AppLanguage::fromRawValue(const QString& raw)
{
    for (const Value value : allCases) {
        if (AppLanguage(value).rawValue() == raw)
            return AppLanguage(value);
    }
    return std::nullopt;
}

QString AppLanguage::choiceText() const
{
    switch (m_value) {
    case system: return QCoreApplication::translate("AppLanguage", "Same as the system");
    case english: return QStringLiteral("English");
    case turkish: return QStringLiteral("Türkçe");
    }
    return {};
}

AppLanguage AppLanguage::current(const HubCore::UserDefaults& defaults)
{
    const std::optional<QStringList> codes = defaults.stringListValue(QString(storageKey));
    if (!codes || codes->isEmpty())
        return system;
    const QString& first = codes->first();
    for (const Value language : {english, turkish}) {
        // Only the first code counts: a list of "de", "en" gives the system choice although
        // English follows.
        if (first.startsWith(AppLanguage(language).rawValue()))
            return language;
    }
    return system;
}

HubCore::UserDefaults::SaveResult AppLanguage::apply(HubCore::UserDefaults& defaults) const
{
    const QString key(storageKey);
    // Without an override the system's language already applies, so the store is left untouched.
    if (!defaults.contains(key) && m_value == system)
        return {};
    // Has to come before both the removal and the write below, since either one discards the old
    // value.
    if (defaults.contains(key) && !defaults.stringListValue(key))
        defaults.preserveUnreadable(key, QStringLiteral("settings"));
    if (m_value == system)
        return defaults.remove(key);
    return defaults.setStringList(key, {rawValue()});
}

} // namespace Brimvale

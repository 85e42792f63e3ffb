/*
 * Registers the Focus filter of the island and the list of levels it offers. The level travels as
 * text: the option list turns each level into its raw value, the parameter carries that value, and
 * applying the filter turns it back into a level and writes it to the island settings. The same
 * list also supplies the wording of the display title, so the picker and the title cannot drift
 * apart.
 */
#include <App/Intents/IslandFocusFilter.h>

#include <NotchKit/State/FocusPeekLevel.h>
#include <NotchKit/State/NotchSettings.h>

#include <QCoreApplication>

namespace Brimvale {

namespace {

// The list is registered under this id and the "peeks" parameter names its list by it, so both
// places must use the same constant.
constexpr auto optionID = "FocusPeekOption";

} // namespace

AutomationOptionList focusPeekOption()
{
    // Builds a case from the level's raw value and an untranslated title. The context stored here
    // must equal the one in the QT_TRANSLATE_NOOP calls below, because a translation is looked up
    // by context and source text together.
    const auto entry = [](NotchKit::FocusPeekLevel level, const char* title) {
        return AutomationOptionList::Case{NotchKit::toString(level), {"FocusPeekOption", title}};
    };
    using NotchKit::FocusPeekLevel;
    return {QString::fromLatin1(optionID),
            {"FocusPeekOption", QT_TRANSLATE_NOOP("FocusPeekOption", "Island Notifications")},
            {
                entry(FocusPeekLevel::all, QT_TRANSLATE_NOOP("FocusPeekOption", "All")),
                entry(FocusPeekLevel::important, QT_TRANSLATE_NOOP("FocusPeekOption", "Important only")),
                entry(FocusPeekLevel::criticalOnly, QT_TRANSLATE_NOOP("FocusPeekOption", "Critical only")),
                entry(FocusPeekLevel::none, QT_TRANSLATE_NOOP("FocusPeekOption", "None")),
            }};
}

void setIslandFocusFilter(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    catalogue.addOptionList(focusPeekOption());
    // The closure below keeps this pointer rather than the services, so it must be non-null and
    // still alive whenever the filter is applied.
    NotchKit::NotchSettings* settings = services.islandSettings;
    const QString peeks = QStringLiteral("peeks");
    const QString hidesIndicators = QStringLiteral("hidesIndicators");
    catalogue.setFocusFilter({
        .title = {"IslandFocusFilter", QT_TRANSLATE_NOOP("IslandFocusFilter", "Set Island Notifications")},
        .parameters =
            {
                // The defaults are the island settings' own.
                AutomationParameter(peeks, {"IslandFocusFilter", QT_TRANSLATE_NOOP("IslandFocusFilter", "Show")},
                                    AutomationParameterType::option)
                    .required()
                    .withDefault(NotchKit::toString(NotchKit::FocusPeekLevel::all))
                    .of(QString::fromLatin1(optionID)),
                AutomationParameter(
                    hidesIndicators,
                    {"IslandFocusFilter", QT_TRANSLATE_NOOP("IslandFocusFilter", "Hide indicators next to the notch")},
                    AutomationParameterType::boolean)
                    .required()
                    .withDefault(false),
            },
        .displayTitle =
            [peeks, levels = focusPeekOption()](const QVariantMap& parameters) {
                // A value that is in no case gives a null pointer, and the title then ends after
                // "Island: " with nothing behind it.
                const AutomationOptionList::Case* chosen = levels.find(parameters.value(peeks).toString());
                return QCoreApplication::translate("IslandFocusFilter", "Island: %1")
                    .arg(chosen ? chosen->title.text() : QString());
            },
        .apply =
            [settings, peeks, hidesIndicators](const QVariantMap& parameters) {
                // Checked against the option list already.
                settings->setFocusPeekLevel(
                    HubCore::fromString<NotchKit::FocusPeekLevel>(parameters.value(peeks).toString())
                        .value_or(NotchKit::FocusPeekLevel::all));
                // A missing entry reads as an invalid QVariant, which converts to false, the same
                // as the parameter's default.
                settings->setFocusHidesIndicators(parameters.value(hidesIndicators).toBool());
            },
    });
}

} // namespace Brimvale

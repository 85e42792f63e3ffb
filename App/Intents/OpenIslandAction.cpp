/*
 * Registers the action that opens the island, together with the list of modules it can open on.
 * The raw value of a chosen case is handed to the opener unchanged as the page to show, so a
 * case's id does double duty as parameter value and page name. Unlike the module commands, this
 * action does not go through CommandSupport: it neither checks whether the module is turned on nor
 * waits for it to start.
 */
#include <App/Intents/OpenIslandAction.h>

#include <NotchKit/Window/IslandOpener.h>

#include <QCoreApplication>

namespace Brimvale {

namespace {

// Joins the "module" parameter to its list: the list is registered under this id and the parameter
// refers to it by the same constant.
constexpr auto optionID = "ModuleOption";
} // namespace

AutomationOptionList moduleOption()
{
    // The id becomes the case's raw value, which is what the action later receives, while the
    // title is for display. Changing an id here therefore changes the page that is asked for.
    const auto entry = [](const char* id, const char* title) {
        return AutomationOptionList::Case{QString::fromLatin1(id), {"ModuleOption", title}};
    };
    return {QString::fromLatin1(optionID),
            {"ModuleOption", QT_TRANSLATE_NOOP("ModuleOption", "Module")},
            {
                entry("serverMonitor", QT_TRANSLATE_NOOP("ModuleOption", "Server Monitor")),
                entry("portManager", QT_TRANSLATE_NOOP("ModuleOption", "Port Manager")),
                entry("screenshots", QT_TRANSLATE_NOOP("ModuleOption", "Screenshots")),
                entry("windowLayouts", QT_TRANSLATE_NOOP("ModuleOption", "Window Layouts")),
                entry("audioMixer", QT_TRANSLATE_NOOP("ModuleOption", "Audio Mixer")),
                entry("shipments", QT_TRANSLATE_NOOP("ModuleOption", "Shipments")),
                entry("tools", QT_TRANSLATE_NOOP("ModuleOption", "Tools")),
                entry("calendar", QT_TRANSLATE_NOOP("ModuleOption", "Calendar")),
                entry("devices", QT_TRANSLATE_NOOP("ModuleOption", "Devices")),
                entry("shelf", QT_TRANSLATE_NOOP("ModuleOption", "Shelf")),
                entry("statusBoard", QT_TRANSLATE_NOOP("ModuleOption", "Status Board")),
                entry("prompter", QT_TRANSLATE_NOOP("ModuleOption", "Prompter")),
                entry("turkey", QT_TRANSLATE_NOOP("ModuleOption", "Türkiye")),
            }};
}

void addOpenIslandAction(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    catalogue.addOptionList(moduleOption());
    catalogue.addAction({
        .id = QStringLiteral("OpenIslandIntent"),
        .title = {"OpenIslandIntent", QT_TRANSLATE_NOOP("OpenIslandIntent", "Open Island")},
        .parameters = {AutomationParameter(QStringLiteral("module"),
                                           {"OpenIslandIntent", QT_TRANSLATE_NOOP("OpenIslandIntent", "Module")},
                                           AutomationParameterType::option)
                           .of(QString::fromLatin1(optionID))},
        .summary = {"OpenIslandIntent", QT_TRANSLATE_NOOP("OpenIslandIntent", "Open the island on ${module}")},
        .perform =
            [services](const QVariantMap& parameters, AutomationReply reply) {
                // The parameter is not required. With no "module" entry the page stays nullopt,
                // which differs from an empty string; with "shelf" it becomes "shelf".
                std::optional<QString> tab;
                if (parameters.contains(QStringLiteral("module")))
                    tab = parameters.value(QStringLiteral("module")).toString();
                // Gone with its owner, or never set: nothing opens, and the action still ends.
                NotchKit::openIslandForAnswer(services, tab);
                // An empty result carries neither a sentence nor a value. It is sent on each run,
                // since the opener's success is not looked at.
                reply({});
            },
    });
}

} // namespace Brimvale

/*
 * Builds the fixed shortcut table that the catalogue stores and later filters by action id. Each
 * entry ties an action's id to spoken phrases, a short title and a symbol name. The phrases are
 * open at the end: the catalogue appends the application's name when it describes them.
 */
#include <App/Intents/AppShortcuts.h>

#include <QCoreApplication>

namespace Brimvale {

// The ids have to equal those given to addAction, letter for letter, since an entry whose id
// matches no action is left out without an error. The list order is the order in which shortcuts
// are described.
std::vector<AutomationShortcut> appShortcuts()
{
    // The context has to equal the one in each QT_TRANSLATE_NOOP below, as lupdate files the
    // strings under it and a lookup elsewhere finds no translation.
    const auto text = [](const char* source) { return AutomationText{"AppShortcuts", source}; };
    // Phrases keep their trailing space because the name is joined on directly: "Stop a port in "
    // becomes "Stop a port in Brimvale".
    return {
        {QStringLiteral("ServerStatusIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Server status in ")),
          text(QT_TRANSLATE_NOOP("AppShortcuts", "How are my servers in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Server Status")),
         QStringLiteral("server.rack")},
        {QStringLiteral("StopPortIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Stop a port in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Stop Port")),
         QStringLiteral("powerplug")},
        {QStringLiteral("ListeningPortsIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Show listening ports in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Show Listening Ports")),
         QStringLiteral("list.bullet")},
        {QStringLiteral("RestoreLayoutIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Restore my window layout in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Restore Window Layout")),
         QStringLiteral("rectangle.split.2x1")},
        {QStringLiteral("SaveLayoutIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Save my window layout in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Save Window Layout")),
         QStringLiteral("square.and.arrow.down")},
        {QStringLiteral("ToggleAppMuteIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Mute an app in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Mute or Unmute App")),
         QStringLiteral("speaker.slash")},
        {QStringLiteral("LatestScreenshotIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Latest screenshot in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Latest Screenshot")),
         QStringLiteral("camera.viewfinder")},
        {QStringLiteral("SearchScreenshotsIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Search screenshots in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Search Screenshots")),
         QStringLiteral("magnifyingglass")},
        {QStringLiteral("WhereIsMyShipmentIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Where is my shipment in ")),
          text(QT_TRANSLATE_NOOP("AppShortcuts", "Track my shipment in "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Where Is My Shipment")),
         QStringLiteral("shippingbox")},
        {QStringLiteral("OpenIslandIntent"),
         {text(QT_TRANSLATE_NOOP("AppShortcuts", "Open "))},
         text(QT_TRANSLATE_NOOP("AppShortcuts", "Open Island")),
         QStringLiteral("rectangle.topthird.inset.filled")},
    };
}

} // namespace Brimvale

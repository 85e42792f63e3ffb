#pragma once

#include <NotchKit/Window/NotchWindowController.h>

#include <QPointer>
#include <QString>

#include <optional>

namespace NotchKit {

// The way to the island for whatever is made before it (the modules, the actions, the welcome
// window): the application's delegate points it at the island's owner once that is made.
// Main thread.
class IslandOpener {
public:
    void setIsland(NotchWindowController* island) { m_island = island; }
    // None before the island is made and once it is gone.
    NotchWindowController* island() const { return m_island.data(); }
    // Opens the island on `tab` (the selected one without); nothing without an island.
    void open(const std::optional<QString>& tab) const
    {
        if (m_island)
            m_island->open(tab);
    }

private:
    QPointer<NotchWindowController> m_island;
};

struct AppServices;

// Opens the island through the services' opener for an action's answer, on `tab` when it is
// one of its pages. An island opened this way has had no pointer over it, so nothing would ever
// close it: it stays open for as long as a command's reply shows and then follows its usual
// rules again, closing at once unless the pointer is on it (and then when the pointer leaves).
// Nothing happens without an island. Uses the scheduler and pointer of `services`.
void openIslandForAnswer(const AppServices& services, const std::optional<QString>& tab);

} // namespace NotchKit

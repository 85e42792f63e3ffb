#pragma once

#include <QStringList>

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

class AutomationCatalogue;

// "Start Prompter" (an optional script name, offered from the prompter's titles), "Pause
// Prompter" and "Stop Prompter": each runs the prompter's command and answers with its
// sentence. `services` must outlive the catalogue's use.
void addPrompterActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

// The prompter's script titles for the script parameter, whether the module is on or off;
// none without the module.
class PrompterScriptOptions {
public:
    static QStringList results(const NotchKit::AppServices& services);
};

} // namespace Brimvale

#pragma once

#include <QStringList>

namespace NotchKit {
class AutomationCataloguing;
class CommandRunner;
} // namespace NotchKit

namespace ModulePrompter {

class PrompterModule;

// "Start Prompter" (an optional script name, offered from the prompter's titles), "Pause
// Prompter" and "Stop Prompter": each runs the prompter's command and answers with its
// sentence.
void addPrompterActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                        PrompterModule& module);

// The prompter's script titles for the script parameter, whether the module is on or off;
// none once the module is gone.
class PrompterScriptOptions {
public:
    static QStringList results(const PrompterModule* module);
};

} // namespace ModulePrompter

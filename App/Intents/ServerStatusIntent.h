#pragma once

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

class AutomationCatalogue;

// "Server Status": checks every server now, waits for first results up to the module's limit and
// answers with the module's one-sentence report, which the module also shows as a reply peek.
// `services` must outlive the catalogue's use.
void addServerStatusIntent(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

} // namespace Brimvale

#pragma once

#include <App/Intents/AutomationCatalogue.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace NotchKit {
struct AppServices;
}

namespace ModulePortManager {
class PortManagerModule;
struct PortChoice;
} // namespace ModulePortManager

namespace Brimvale {

// "Stop Port" and "Show Listening Ports" over the port manager, with the listening port as an
// entity ("PortEntity") whose id is the port number's digits. `services` must outlive the
// catalogue's use.
void addPortActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

namespace PortQuery {

inline constexpr qsizetype maximumQueryLength = 1024;

// A port number from outside: plain decimal digits naming 1…65535.
std::optional<std::int64_t> portFromID(const QString& id);

// The stoppable ports among the choices of a scan, one per number, in order.
std::vector<AutomationEntity> listening(const std::vector<ModulePortManager::PortChoice>& choices);
// The entries whose number begins with the text, or whose name contains it, after trimming
// blanks and tabs (not line breaks) from both ends.
std::vector<AutomationEntity> matching(const std::vector<AutomationEntity>& listening, const QString& text);
// One entity per id, in order, named from `listening` where it lists the port.
std::vector<AutomationEntity> entities(const std::vector<AutomationEntity>& listening, const QStringList& ids);

} // namespace PortQuery

} // namespace Brimvale

#pragma once

#include <NotchKit/Automation/Automation.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace NotchKit {
class AutomationCataloguing;
class CommandRunner;
} // namespace NotchKit

namespace ModulePortManager {

class PortManagerModule;
struct PortChoice;

// "Stop Port" and "Show Listening Ports" over the port manager, with the listening port as an
// entity ("PortEntity") whose id is the port number's digits.
void addPortManagerActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                           PortManagerModule& module);

namespace PortQuery {

inline constexpr qsizetype maximumQueryLength = 1024;

// A port number from outside: plain decimal digits naming 1…65535.
std::optional<std::int64_t> portFromID(const QString& id);

// The stoppable ports among the choices of a scan, one per number, in order.
std::vector<NotchKit::AutomationEntity> listening(const std::vector<PortChoice>& choices);
// The entries whose number begins with the text, or whose name contains it, after trimming
// blanks and tabs (not line breaks) from both ends.
std::vector<NotchKit::AutomationEntity> matching(const std::vector<NotchKit::AutomationEntity>& listening,
                                                 const QString& text);
// One entity per id, in order, named from `listening` where it lists the port.
std::vector<NotchKit::AutomationEntity> entities(const std::vector<NotchKit::AutomationEntity>& listening,
                                                 const QStringList& ids);

} // namespace PortQuery

} // namespace ModulePortManager

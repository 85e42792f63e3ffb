/*
 * Parses the bytes as a strip layout, requires an accepted one to survive writing and rereading,
 * then resolves it against two fixed identifiers.
 */
#include "FuzzTargets.h"

#include <NotchKit/Status/IslandStripLayout.h>

namespace BrimvaleFuzz::StripLayout {

int fuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto layout = NotchKit::IslandStripLayout::fromJson(json);
    if (!layout)
        return 0;
    // What was read must write back to the same layout.
    const auto again = NotchKit::IslandStripLayout::fromJson(layout->toJson());
    // has_value() comes first because the && keeps an empty result from being dereferenced.
    require(again.has_value() && *again == *layout, "strip layout does not survive a round trip");
    (void)layout->resolved({QStringLiteral("statusBoard"), QStringLiteral("serverMonitor")});
    return 0;
}

} // namespace BrimvaleFuzz::StripLayout

/*
 * Parses the bytes as strip options and requires accepted ones to survive writing and rereading.
 */
#include "FuzzTargets.h"

#include <NotchKit/Status/IslandStripOptions.h>

namespace BrimvaleFuzz::StripOptions {

int fuzzOne(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto options = NotchKit::IslandStripOptions::fromJson(json);
    if (!options)
        return 0;
    // Parsed options are compared, not JSON text, so the input's spacing need not match toJson().
    const auto again = NotchKit::IslandStripOptions::fromJson(options->toJson());
    require(again.has_value() && *again == *options, "strip options do not survive a round trip");
    return 0;
}

} // namespace BrimvaleFuzz::StripOptions

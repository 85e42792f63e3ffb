/*
 * Turns the bytes into a variant map, looks up each listed key in it under a length check, then
 * hands the same map to the update and command decoders.
 */
#include "FuzzInput.h"
#include "FuzzTargets.h"

#include <ModuleStatusBoard/Models/StatusCommand.h>
#include <ModuleStatusBoard/Models/StatusUpdate.h>
#include <ModuleStatusBoard/Models/StatusWire.h>

namespace BrimvaleFuzz::StatusWire {

// The status signal's a{sv} argument, as any process of the session can send it.
int fuzzOne(const uint8_t* data, size_t size)
{
    namespace Wire = ModuleStatusBoard::StatusWire;
    FuzzInput input(data, size);
    const QVariantMap userInfo = input.map();
    for (const QLatin1StringView key :
         {Wire::actionKey, Wire::sourceKey, Wire::titleKey, Wire::stateKey, Wire::detailKey, Wire::keyKey}) {
        // An entry without a value is acceptable and skips the check; a text of exactly
        // maximumValueLength still passes, one unit more fails.
        const Wire::Entry entry = Wire::lookup(userInfo, key);
        if (const auto text = entry.value())
            require(text->size() <= Wire::maximumValueLength, "status value longer than its bound");
    }
    (void)ModuleStatusBoard::StatusUpdate::fromUserInfo(userInfo);
    (void)ModuleStatusBoard::StatusCommand::fromUserInfo(userInfo);
    return 0;
}

} // namespace BrimvaleFuzz::StatusWire

/*
 * Fills an in-memory defaults with fuzzed values, loads a script store from it and checks the
 * script limit.
 */
#include "FuzzInput.h"
#include "FuzzTargets.h"

#include <HubCore/Platform/InMemoryDefaults.h>
#include <ModulePrompter/Models/PrompterScriptStore.h>

namespace BrimvaleFuzz::PrompterStore {

// The stored scripts (data), selection, speed and text size, as another version wrote them.
int fuzzOne(const uint8_t* data, size_t size)
{
    using Store = ModulePrompter::PrompterScriptStore;
    // Zero bytes part the first three fields: "a", 0, "2.5", 0, "b", 0 gives selection "a", speed
    // 2.5 and text size "b"; the rest is the scripts.
    FuzzInput input(data, size);
    HubCore::InMemoryDefaults defaults;
    (void)defaults.setValue(Store::selectedKey, input.string());
    (void)defaults.setValue(Store::speedKey, QString::fromLatin1(input.bytes()).toDouble());
    (void)defaults.setValue(Store::textSizeKey, input.string());
    (void)defaults.setValue(Store::scriptsKey, input.rest());
    // Built only after the values are set, so it starts from them.
    Store store(defaults);
    require(store.scripts().size() <= Store::maximumScripts, "more scripts loaded than the store keeps");
    for (const auto& script : store.scripts())
        (void)Store::searchKey(script.text);
    return 0;
}

} // namespace BrimvaleFuzz::PrompterStore

#include "FuzzTargets.h"

#include <HubCore/Platform/InMemoryDefaults.h>
#include <ModuleShelf/Storage/ShelfStore.h>

namespace BrimvaleFuzz::ShelfStore {

int fuzzOne(const uint8_t* data, size_t size)
{
    using Store = ModuleShelf::ShelfStore;
    HubCore::InMemoryDefaults defaults;
    (void)defaults.setValue(Store::keepsItemsKey(), true);
    (void)defaults.setValue(Store::itemsKey(), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Every stored file still exists, so each entry that decodes is kept.
    Store store(defaults, [](const QByteArray&) { return true; });
    require(store.items().size() <= Store::capacity, "more shelf items loaded than the shelf holds");
    return 0;
}

} // namespace BrimvaleFuzz::ShelfStore

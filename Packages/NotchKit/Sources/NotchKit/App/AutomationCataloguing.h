#pragma once

namespace NotchKit {

// What the application offers to scripts, as the services carry it; the application's own
// catalogue implements it.
class AutomationCataloguing {
public:
    virtual ~AutomationCataloguing() = default;

protected:
    AutomationCataloguing() = default;
    AutomationCataloguing(const AutomationCataloguing&) = default;
    AutomationCataloguing& operator=(const AutomationCataloguing&) = default;
};

} // namespace NotchKit

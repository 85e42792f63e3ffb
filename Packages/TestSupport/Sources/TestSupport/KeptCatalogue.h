#pragma once

#include <NotchKit/Automation/AutomationCataloguing.h>

#include <vector>

namespace TestSupport {

// Keeps what a module adds, so a test calls it as a script would.
struct KeptCatalogue final : NotchKit::AutomationCataloguing {
    void addAction(NotchKit::AutomationAction action) override { actions.push_back(std::move(action)); }
    void addOptionList(NotchKit::AutomationOptionList list) override { optionLists.push_back(std::move(list)); }
    void addEntityType(NotchKit::AutomationEntityType type) override { types.push_back(std::move(type)); }

    std::vector<NotchKit::AutomationAction> actions;
    std::vector<NotchKit::AutomationOptionList> optionLists;
    std::vector<NotchKit::AutomationEntityType> types;
};

} // namespace TestSupport

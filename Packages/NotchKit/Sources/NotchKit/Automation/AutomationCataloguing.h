#pragma once

#include <NotchKit/Automation/Automation.h>

namespace NotchKit {

// What the application offers to scripts, as a module adds to it; the application's own
// catalogue implements it. Main thread only.
class AutomationCataloguing {
public:
    virtual ~AutomationCataloguing() = default;

    // Each id is added once; an action's option lists must be added before it.
    virtual void addAction(AutomationAction action) = 0;
    virtual void addOptionList(AutomationOptionList list) = 0;
    virtual void addEntityType(AutomationEntityType type) = 0;

    // Whether `title` contains `text`, case ignored by the current locale's rules, diacritics kept.
    static bool titleContains(const QString& title, const QString& text);
    // A UUID in its 36-character hyphenated form and nothing else (no braces, nothing after).
    static bool isUuid(const QString& text);

protected:
    AutomationCataloguing() = default;
    AutomationCataloguing(const AutomationCataloguing&) = default;
    AutomationCataloguing& operator=(const AutomationCataloguing&) = default;
};

} // namespace NotchKit

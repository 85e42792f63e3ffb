#pragma once

#include <QString>

namespace HubDesign {

// One tab of the open island's tab bar. The title is already translated; it takes no part in
// equality, so a language change does not make a new tab.
struct NotchTab {
    // The expanded view uses the module id.
    QString id;
    QString title;
    // Shown when the title is hidden.
    QString systemImage;

    friend bool operator==(const NotchTab& a, const NotchTab& b)
    {
        return a.id == b.id && a.systemImage == b.systemImage;
    }
};

} // namespace HubDesign

#pragma once

#include <NotchKit/Status/IslandStripItem.h>

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <expected>

namespace NotchKit {

// Which strip items stand left (`leading`) and right (`trailing`) of the camera, each list from
// the screen edge toward the camera, and which modules the layout has already taken in: a module
// listed there and placed on neither side was taken out by the user and is not added back.
struct IslandStripLayout {
    QList<IslandStripItem> leading;
    QList<IslandStripItem> trailing;
    QStringList knownModules;

    // The modules' indicators, then processor and memory on the left; time, battery and date on
    // the right.
    static IslandStripLayout standard(const QStringList& moduleIDs);

    // Brought up to date with the modules that may show an indicator now: items of other modules
    // go, modules never seen before are appended next to the camera on the left.
    IslandStripLayout resolved(const QStringList& moduleIDs) const;

    // {"leading":[…],"trailing":[…],"knownModules":[…]}, compact. The stored form; never change it.
    QByteArray toJson() const;
    // All three keys are required; any unreadable item makes the whole layout unreadable.
    static std::expected<IslandStripLayout, IslandStripDecodingError> fromJson(const QByteArray& data);

    friend bool operator==(const IslandStripLayout&, const IslandStripLayout&) = default;
};

} // namespace NotchKit

#pragma once

#include <NotchKit/Status/IslandStripItem.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <expected>
#include <functional>
#include <optional>

namespace NotchKit {

// Which strip items stand left (`leading`) and right (`trailing`) of the camera, each list from
// the screen edge toward the camera, and which modules the layout has already taken in: a module
// listed there and placed on neither side was taken out by the user and is not added back.
struct IslandStripLayout {
    enum class Side { leading, trailing };
    static constexpr std::array<Side, 2> allSides{Side::leading, Side::trailing};
    // Raw names "leading" and "trailing".
    static QString toString(Side side);
    // Exact and case-sensitive; any other text gives none.
    static std::optional<Side> fromString(const QString& raw);

    QList<IslandStripItem> leading;
    QList<IslandStripItem> trailing;
    QStringList knownModules;

    // The modules' indicators, then processor and memory on the left; time, battery and date on
    // the right.
    static IslandStripLayout standard(const QStringList& moduleIDs);

    // Brought up to date with the modules that may show an indicator now: items of other modules
    // go, modules never seen before are appended next to the camera on the left.
    IslandStripLayout resolved(const QStringList& moduleIDs) const;

    // Leading, then trailing.
    QList<IslandStripItem> items() const;
    const QList<IslandStripItem>& items(Side side) const;
    // Leading when the leading list holds the item, else trailing when that list does.
    std::optional<Side> side(const IslandStripItem& item) const;

    // Editing. Each operation first takes out every occurrence of the item it places, so an
    // edited layout holds an item at most once; an item the layout lacks is left alone by the
    // moves, and indices are clamped.
    void remove(const IslandStripItem& item);
    // Placed next to the camera.
    void add(const IslandStripItem& item, Side side);
    // At `index` clamped to the list as it is after the removal.
    void insert(const IslandStripItem& item, Side side, qsizetype index);
    // To the other side, next to the camera.
    void moveToOtherSide(const IslandStripItem& item);
    // Within its list, the target clamped to the list.
    void move(const IslandStripItem& item, qsizetype offset);
    // One place as seen on screen; from next to the camera it crosses to the other side.
    void moveVisually(const IslandStripItem& item, bool towardLeft);
    // As above, but steps on until it has passed an item `isShown` accepts, so hidden items
    // never make a move look like nothing happened.
    void moveVisually(const IslandStripItem& item, bool towardLeft,
                      const std::function<bool(const IslandStripItem&)>& isShown);
    // False at the screen edge and for an item the layout lacks.
    bool canMoveVisually(const IslandStripItem& item, bool towardLeft) const;

    // {"leading":[…],"trailing":[…],"knownModules":[…]}, compact. The stored form; never change it.
    QByteArray toJson() const;
    // All three keys are required; any unreadable item makes the whole layout unreadable.
    static std::expected<IslandStripLayout, IslandStripDecodingError> fromJson(const QByteArray& data);

    friend bool operator==(const IslandStripLayout&, const IslandStripLayout&) = default;
};

} // namespace NotchKit

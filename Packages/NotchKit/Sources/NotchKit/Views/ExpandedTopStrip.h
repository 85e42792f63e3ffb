#pragma once

#include <NotchKit/Status/IslandStripItem.h>

#include <QStringList>
#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace HubCore {
class Scheduler;
}

namespace NotchKit {

class IslandSettingsButton;
class NotchViewModel;

// The top row of the open island: the strip layout's items on both sides of the camera, nothing
// over the camera itself, and the settings button at the right end. Each side shows the items
// nearest the screen edge that fit; an item with nothing to show takes no room. Clock and date
// follow `scheduler`'s wall clock.
class ExpandedTopStrip final : public QWidget {
    Q_OBJECT
public:
    ExpandedTopStrip(NotchViewModel& model, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    IslandSettingsButton* settingsButton() const { return m_settingsButton; }
    // Codes of the items shown on each side, from the screen edge toward the camera.
    QStringList leadingCodes() const;
    QStringList trailingCodes() const;
    // The space kept free over the camera.
    int cameraSpace() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        IslandStripItem item;
        QWidget* view;
    };

    void rebuild();
    QWidget* makeItemView(const IslandStripItem& item, QWidget* parent);
    void fit();
    // How many of the side's items, from the screen edge, fit in `width`; the rest are hidden.
    static std::size_t fitSide(std::vector<Entry>& entries, double width);
    static QStringList shownCodes(const std::vector<Entry>& entries, std::size_t shown);

    NotchViewModel& m_model;
    HubCore::Scheduler& m_scheduler;
    QWidget* m_leadingSide;
    QWidget* m_trailingSide;
    QWidget* m_spacer;
    QHBoxLayout* m_leadingItems;
    QHBoxLayout* m_trailingItems;
    IslandSettingsButton* m_settingsButton;
    std::vector<Entry> m_leading;
    std::vector<Entry> m_trailing;
    std::size_t m_leadingShown = 0;
    std::size_t m_trailingShown = 0;
};

} // namespace NotchKit

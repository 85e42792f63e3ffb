#pragma once

#include <HubDesign/Tokens/HubAccent.h>

#include <QAbstractButton>
#include <QWidget>

#include <array>

namespace HubCore {
class UserDefaults;
}

namespace Brimvale {

// One circle of the picker: filled with its accent, a check mark over it while selected. A
// click never changes the mark itself; the picker marks what the stored setting says.
class AccentCircle final : public QAbstractButton {
    Q_OBJECT
public:
    explicit AccentCircle(HubDesign::HubAccent accent, QWidget* parent = nullptr);

    HubDesign::HubAccent accent() const { return m_accent; }
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
    // Only the circle takes clicks.
    bool hitButton(const QPoint& pos) const override;

private:
    HubDesign::HubAccent m_accent;
};

// A row of accent circles over the stored "appearance.accent", which it writes on a click and
// follows when it changes elsewhere. A stored text naming no accent marks no circle; no stored
// text (or a value of another type) marks blue, the default.
class AccentColorPicker final : public QWidget {
    Q_OBJECT
public:
    explicit AccentColorPicker(HubCore::UserDefaults& defaults, QWidget* parent = nullptr);

    // In the order of HubDesign::allHubAccents.
    const std::array<AccentCircle*, 4>& circles() const { return m_circles; }

private:
    void choose(HubDesign::HubAccent accent);
    void showStoredChoice();

    HubCore::UserDefaults& m_defaults;
    std::array<AccentCircle*, 4> m_circles{};
};

} // namespace Brimvale

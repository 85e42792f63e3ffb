#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>

namespace HubDesign {
class AnimationDriver;
}

namespace NotchKit {

// The application's way of opening its settings window, which every island view may run. The
// application sets it once at launch; until then it is empty.
namespace OpenSettingsAction {
using Action = std::function<void()>;
void set(Action action);
const Action& current();
} // namespace OpenSettingsAction

// Opens the settings from code that has no island view at hand, with the action the island
// last lent it. Main thread only.
namespace IslandSettingsOpener {
// Runs the lent action and answers true; false, opening nothing, before any island has shown.
bool open();
// Replaces the lent action; only the lender calls it.
void lend(OpenSettingsAction::Action action);
// Back to the launch state, for tests.
void resetForTesting();
} // namespace IslandSettingsOpener

// Invisible and sizeless; each time it comes on screen it lends the open-settings action to
// the opener, so code without a view can open the settings once an island has shown.
class SettingsActionLender final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsActionLender(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// The round gear at the end of the open island's top row. A click runs the owner's `prepare`
// step, then opens the settings window. Hovering lights it up and turns the gear a quarter,
// which reduced motion leaves out.
class IslandSettingsButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit IslandSettingsButton(std::function<void()> prepare, QWidget* parent = nullptr);

    bool isHovering() const { return m_isHovering; }
    // The environment's higher-contrast setting, which lightens the resting gear.
    bool increasedContrast() const;

    // What is drawn now, between the resting and the hovered look while the change animates.
    QColor foreground() const;
    QColor background() const;
    // Degrees.
    double rotation() const;
    HubDesign::AnimationDriver* hoverAnimation() const { return m_driver; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);
    void activate();

    std::function<void()> m_prepare;
    bool m_isHovering = false;
    // How far the look has gone from resting (0) toward hovered (1), and where it started.
    double m_hover = 0;
    double m_hoverFrom = 0;
    HubDesign::AnimationDriver* m_driver;
};

} // namespace NotchKit

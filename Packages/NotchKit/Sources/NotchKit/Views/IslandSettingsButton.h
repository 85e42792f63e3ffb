#pragma once

#include <QAbstractButton>
#include <QColor>

namespace HubDesign {
class AnimationDriver;
}

namespace NotchKit {

class NotchViewModel;

// The round gear at the end of the open island's top row. A click asks the island's model for
// the settings, which names the open page's module and closes the island. Hovering lights it
// up and turns the gear a quarter, which reduced motion leaves out.
class IslandSettingsButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit IslandSettingsButton(NotchViewModel& model, QWidget* parent = nullptr);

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

    NotchViewModel& m_model;
    bool m_isHovering = false;
    // How far the look has gone from resting (0) toward hovered (1), and where it started.
    double m_hover = 0;
    double m_hoverFrom = 0;
    HubDesign::AnimationDriver* m_driver;
};

} // namespace NotchKit

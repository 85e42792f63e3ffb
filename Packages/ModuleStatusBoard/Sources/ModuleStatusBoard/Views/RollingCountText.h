#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace HubDesign {
class AnimationDriver;
}

namespace ModuleStatusBoard {

// A whole number in the current locale that rolls to its next value: the old digits leave
// upwards and the new ones come in from below when it counts up, the other way when it counts
// down. Its width depends only on how many digits it has, so a change never jitters the strip.
class RollingCountText : public QWidget {
    Q_OBJECT
public:
    explicit RollingCountText(int value, QWidget* parent = nullptr);

    int value() const { return m_value; }
    QString text() const;
    // Without an animation the number changes in place.
    void setValue(int value, const std::optional<HubDesign::HubAnimation>& animation);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    bool isRolling() const;
    // The roll's clock, exposed so tests can end it.
    HubDesign::AnimationDriver* rollAnimation() const { return m_roll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString textOf(int value) const;

    int m_value;
    int m_previous;
    QColor m_color = Qt::white;
    HubDesign::AnimationDriver* m_roll;
};

} // namespace ModuleStatusBoard

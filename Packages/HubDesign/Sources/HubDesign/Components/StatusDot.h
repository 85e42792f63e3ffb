#pragma once

#include <HubDesign/Tokens/HubStatus.h>

#include <QWidget>

namespace HubDesign {

class AnimationDriver;

// A dot in a status's colour. A breathing dot fades to HubMotion::breatheMinimumOpacity and
// back for as long as it is on screen, unless the island reduces motion.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    StatusDot(HubStatus status, double size, bool breathing, QWidget* parent = nullptr);

    HubStatus status() const { return m_status; }
    bool breathing() const { return m_breathing; }
    void setStatus(HubStatus status);
    void setBreathing(bool breathing);

    bool isDimmed() const { return m_isDimmed; }
    // The opacity drawn now.
    double opacity() const;
    // The breathing clock, exposed so tests can step it.
    AnimationDriver* breathingAnimation() const { return m_breath; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isActive() const;
    void apply();

    HubStatus m_status;
    double m_size;
    bool m_breathing;
    bool m_isDimmed = false;
    bool m_wasShown = false;
    AnimationDriver* m_breath;
};

} // namespace HubDesign

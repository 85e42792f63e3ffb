#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace HubDesign {

class AnimationDriver;

// A row of dots, one per step, the current one in the tint colour. Read by assistive
// technology as one element whose value is "<current + 1>/<count>".
class StepDots : public QWidget {
    Q_OBJECT
public:
    StepDots(int count, int current, QWidget* parent = nullptr);

    int count() const { return m_count; }
    int current() const { return m_current; }
    void setCount(int count);
    void setCurrent(int current);

    QColor dotColor(int index) const;
    QString accessibleValue() const;
    AnimationDriver* animation() const { return m_animation; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current;
    int m_previous;
    AnimationDriver* m_animation;
};

} // namespace HubDesign

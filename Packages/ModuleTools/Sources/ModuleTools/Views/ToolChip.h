#pragma once

#include <HubDesign/Components/AnimationDriver.h>

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace ModuleTools {

// A capsule choice of a tools card: black on white when selected, grey on the elevated surface
// otherwise. The whole capsule takes the press. Assistive tools read it as a checkable button
// whose checked state is the selection; pressing it runs the action and leaves the selection
// to the model.
class ToolChip : public QAbstractButton {
    Q_OBJECT
public:
    ToolChip(const QString& title, bool isSelected, std::function<void()> action, QWidget* parent = nullptr);

    bool isSelected() const { return isChecked(); }
    // Animated over 0.2 s, or at once under reduced motion.
    void setSelected(bool selected);

    QColor textColor() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    // 1 when fully selected.
    double m_selection;
    HubDesign::AnimationDriver m_driver;
    double m_from = 0;
    double m_to = 0;
};

} // namespace ModuleTools

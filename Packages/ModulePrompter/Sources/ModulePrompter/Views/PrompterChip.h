#pragma once

#include <QAbstractButton>

namespace HubDesign {
class AnimationDriver;
}

namespace ModulePrompter {

// One text-size choice: a capsule, white with black text when selected. A change of selection
// fades over 0.2 s.
class PrompterChip final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PrompterChip(const QString& title, QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    QColor textColor() const;
    QColor backgroundColor() const;
    HubDesign::AnimationDriver* animation() const { return m_driver; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isSelected = false;
    // 1 selected, 0 not; in between while it changes.
    double m_amount = 0;
    double m_from = 0;
    HubDesign::AnimationDriver* m_driver;
};

} // namespace ModulePrompter

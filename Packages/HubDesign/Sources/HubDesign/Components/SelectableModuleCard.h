#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QStringList>

#include <functional>

namespace HubDesign {

class AnimationDriver;

// A large clickable card showing one module and whether it is chosen. The card never changes
// the selection itself: a click only runs the action, and the caller sets the new selection.
class SelectableModuleCard : public QAbstractButton {
    Q_OBJECT
public:
    SelectableModuleCard(const QString& systemImage, const QColor& color, const QString& title, bool isSelected,
                         std::function<void()> action, QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    // What is drawn at this moment, for tests and the accessibility layer.
    double currentScale() const;
    QColor borderColor() const;
    double checkmarkOpacity() const;
    double checkmarkScale() const;
    // The title as laid out: at most two lines, the second cut with an ellipsis when needed.
    QStringList titleLines() const;
    AnimationDriver* selectionAnimation() const { return m_animation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click must not flip the state; the caller owns it.
    void nextCheckState() override {}
    // Only the rounded card as drawn takes clicks, not the margin kept for its growth.
    bool hitButton(const QPoint& pos) const override;

private:
    struct Look {
        double scale;
        QColor border;
        double checkmarkOpacity;
        double checkmarkScale;
    };
    Look lookFor(bool selected) const;
    Look currentLook() const;
    QRectF cardRect() const;
    QPainterPath cardShape() const;
    QRectF titleRect() const;

    QString m_systemImage;
    QColor m_color;
    QString m_title;
    bool m_isSelected;
    std::function<void()> m_action;
    AnimationDriver* m_animation;
    Look m_from{};
    bool m_reducedAtChange = false;
};

} // namespace HubDesign

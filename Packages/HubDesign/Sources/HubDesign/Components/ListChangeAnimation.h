#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QLayout;
class QWidget;

namespace HubDesign {

class AnimationDriver;

// Animates a page's list when its rows come, go or move: the page's height runs from where it
// was to what its layout now asks, and rows that arrived fade in, on the resize motion (or its
// short ease when the island reduces motion). The page's height is its own again at the end.
class ListChangeAnimation : public QObject {
    Q_OBJECT
public:
    // `page` holds `layout` and owns this.
    ListChangeAnimation(QWidget* page, QLayout* layout);

    // Call after rebuilding the rows, with the page's height before.
    void play(int fromHeight, const QList<QWidget*>& arrived);

    // The curve of the last change that was animated, none before the first.
    const std::optional<HubAnimation>& lastAnimation() const { return m_lastAnimation; }
    AnimationDriver* driver() const { return m_driver; }

private:
    void settle();

    QWidget* m_page;
    QLayout* m_layout;
    AnimationDriver* m_driver;
    std::optional<HubAnimation> m_lastAnimation;
    int m_fromHeight = 0;
    QList<QPointer<QWidget>> m_arriving;
};

} // namespace HubDesign

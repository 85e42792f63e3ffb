/*
 * Drives a list change from one progress value: each step fixes the page's height and sets the
 * opacity of the arrived rows, and settle hands both back. play stores the start height and the
 * rows before starting the driver, because the progress handler reads them.
 */
#include <HubDesign/Components/ListChangeAnimation.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace HubDesign {

ListChangeAnimation::ListChangeAnimation(QWidget* page, QLayout* layout)
    : QObject(page)
    , m_page(page)
    , m_layout(layout)
    , m_driver(new AnimationDriver(this))
{
    connect(m_driver, &AnimationDriver::progressed, this, [this](double progress) {
        // Asked again at every step, so a layout that changes during the run moves the goal. From
        // 100 to 200, a progress of 0.5 gives 150.
        const double target = m_layout->sizeHint().height();
        const double height = m_fromHeight + (target - m_fromHeight) * progress;
        m_page->setFixedHeight(std::max(0, static_cast<int>(std::lround(height))));
        const double opacity = std::clamp(progress, 0.0, 1.0);
        for (const auto& widget : std::as_const(m_arriving))
            if (widget)
                if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect()))
                    effect->setOpacity(opacity);
        // Settles at once when 1 is reached without a running animation. A later finished signal
        // only repeats the reset with an empty list.
        if (progress == 1.0 && m_driver->state() != QAbstractAnimation::Running)
            settle();
    });
    connect(m_driver, &QAbstractAnimation::finished, this, &ListChangeAnimation::settle);
}

void ListChangeAnimation::play(int fromHeight, const QList<QWidget*>& arrived)
{
    const HubAnimation animation = HubMotion::resolved(HubMotion::resize, IslandEnvironment::reducesMotion(m_page));
    m_lastAnimation = animation;
    m_fromHeight = fromHeight;
    for (QWidget* widget : arrived) {
        auto* effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(0);
        widget->setGraphicsEffect(effect);
        m_arriving << widget;
    }
    m_driver->play(animation);
}

void ListChangeAnimation::settle()
{
    // setFixedHeight set both limits, so both must be opened again before the layout can size the
    // page.
    m_page->setMinimumHeight(0);
    m_page->setMaximumHeight(QWIDGETSIZE_MAX);
    for (const auto& widget : std::as_const(m_arriving))
        if (widget)
            widget->setGraphicsEffect(nullptr);
    m_arriving.clear();
}

} // namespace HubDesign

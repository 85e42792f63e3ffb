/*
 * Places the rates card and the prayer card next to each other and passes each show event on to
 * the rates store, after the base class has handled it.
 */
#include <ModuleTurkey/Views/TurkeyExpandedView.h>

#include <ModuleTurkey/Rates/RatesStore.h>
#include <ModuleTurkey/Views/PrayerCard.h>
#include <ModuleTurkey/Views/RatesCard.h>

#include <QHBoxLayout>

namespace ModuleTurkey {

TurkeyExpandedView::TurkeyExpandedView(RatesStore& rates, PrayerSchedule& schedule, TurkeySettings& settings,
                                       HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_rates(rates)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_ratesCard = new RatesCard(rates, settings, this);
    m_prayerCard = new PrayerCard(schedule, settings, scheduler, this);
    // Equal stretch splits the width evenly, while top alignment lets each card keep its own
    // height instead of growing to match the taller one.
    layout->addWidget(m_ratesCard, 1, Qt::AlignTop);
    layout->addWidget(m_prayerCard, 1, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TurkeyExpandedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_rates.panelDidAppear();
}

} // namespace ModuleTurkey

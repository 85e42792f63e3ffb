/*
 * Shows a card for each permission the chosen modules need and keeps the statuses on them fresh
 * while the step is visible. Showing the widget starts a numbered polling run: poll asks the model
 * to read the statuses, and once the last answer is in it schedules the next poll. The answers
 * reach the cards by another path, through the model's statusesChanged signal and followStatuses.
 * Hiding the widget sets the run to 0, which stops the chain wherever it stands. A card's button
 * leads to grant, which makes the request and then has the statuses read once more.
 */
#include <App/Onboarding/OnboardingPermissionsStep.h>

#include <App/Onboarding/OnboardingHeading.h>
#include <App/Onboarding/OnboardingMetrics.h>
#include <App/Onboarding/OnboardingModel.h>
#include <App/Settings/PermissionCopy.h>
#include <App/Settings/PermissionRequester.h>

#include <HubDesign/Components/PermissionCard.h>
#include <HubDesign/Tokens/HubPermission.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QCoreApplication>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

int px(double points) { return static_cast<int>(points); }

} // namespace

// The permissions environment is copied out of the services here, so that pointer must not be
// null; the defaults and the scheduler are kept as plain pointers and used later.
OnboardingPermissionsStep::OnboardingPermissionsStep(OnboardingModel& model, const NotchKit::AppServices& services,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
    , m_defaults(services.defaults)
    , m_scheduler(services.scheduler)
    , m_permissions(*services.permissions)
{
    auto* layout = new QVBoxLayout(this);
    // No side margins here: the list inside has its own, so the scroll area reaches the window's
    // edges and its scroll bar does not sit in the middle of the margin.
    layout->setContentsMargins(0, px(OnboardingMetrics::stepTopMargin), 0, 0);
    layout->setSpacing(px(HubDesign::HubSpacing::s20));

    m_heading = new OnboardingHeading(
        QCoreApplication::translate("OnboardingPermissionsStep", "Permissions"),
        QCoreApplication::translate("OnboardingPermissionsStep",
                                    "Only for the modules you chose. You can skip any of them."),
        this);
    layout->addWidget(m_heading);

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(px(HubDesign::HubSpacing::s32), 0, px(HubDesign::HubSpacing::s32),
                                   px(HubDesign::HubSpacing::s12));
    listLayout->setSpacing(px(HubDesign::HubSpacing::s12));
    const QString allow = QCoreApplication::translate("OnboardingPermissionsStep", "Allow…");
    const QString allowed = QCoreApplication::translate("OnboardingPermissionsStep", "Allowed");
    // The set of cards is fixed at this point. A later change of the choice is not followed by
    // this widget; OnboardingView makes a new one each time the step is entered.
    for (const HubCore::HubPermission permission : model.flow().neededPermissions()) {
        const PermissionCopy copy = PermissionCopy::of(permission);
        auto* card = new HubDesign::PermissionCard(
            copy.systemImage, HubDesign::color(permission), HubDesign::PermissionCard::Style::card, copy.title,
            copy.reason, copy.promise, cardStatus(shownStatus(model, permission)), allow, allowed, copy.laterNote,
            [this, permission] { grant(permission); }, list);
        listLayout->addWidget(card);
        m_cards.emplace(permission, card);
        // The map is sorted by permission value, so the order on screen is kept separately for
        // cards().
        m_order.append(card);
    }
    listLayout->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Comes after setWidget, which switches the list's background filling on.
    list->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);

    connect(&model, &OnboardingModel::statusesChanged, this, [this] { followStatuses(); });
}

HubDesign::PermissionCard* OnboardingPermissionsStep::card(HubCore::HubPermission permission) const
{
    const auto found = m_cards.find(permission);
    return found == m_cards.end() ? nullptr : found->second;
}

QList<HubDesign::PermissionCard*> OnboardingPermissionsStep::cards() const { return m_order; }

// A permission without an entry has not been read yet and counts as notDetermined, so cards can be
// built before the first answer arrives.
HubCore::PermissionStatus OnboardingPermissionsStep::shownStatus(const OnboardingModel& model,
                                                                 HubCore::HubPermission permission)
{
    const auto found = model.statuses().find(permission);
    return found == model.statuses().end() ? HubCore::PermissionStatus::notDetermined : found->second;
}

void OnboardingPermissionsStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can get a second show event without a hide between, for instance when its window is
    // restored; the check keeps that from starting a second chain of polls.
    if (m_run != 0 || !m_model)
        return;
    // Run numbers are not reused: show gives 1, hide sets 0, the next show gives 2. A read begun
    // in run 1 that answers now finds 2 and stops, where a plain flag would let both chains go on.
    m_run = ++m_lastRun;
    poll(m_run);
}

// Clearing the run stops a read that is still under way from scheduling another; the reset lets go
// of the one already scheduled.
void OnboardingPermissionsStep::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_run = 0;
    m_nextRead.reset();
}

// The wait starts after the last answer, so polls of one run do not overlap however slow a read
// is, and the true period is the interval plus the reading time.
void OnboardingPermissionsStep::poll(std::uint64_t run)
{
    if (!m_model || run != m_run)
        return;
    // The step is the context: a read that answers after the step went is not followed up.
    m_model->refreshStatuses(this, [this, run] {
        if (run != m_run)
            return;
        m_nextRead = m_scheduler->after(HubDesign::HubTiming::permissionStatusRefresh, [this, run] { poll(run); });
    });
}

// Sets all the cards on each signal, which may come several times in one poll because the model
// stores answers one by one.
void OnboardingPermissionsStep::followStatuses()
{
    if (!m_model)
        return;
    for (const auto& [permission, card] : m_cards)
        card->setStatus(cardStatus(shownStatus(*m_model, permission)));
}

// Hands over the status the card now shows along with the permission. The read that follows has no
// `done` callback, so it neither schedules a poll nor disturbs the running chain.
void OnboardingPermissionsStep::grant(HubCore::HubPermission permission)
{
    if (!m_model)
        return;
    // Read again at once, so the card shows the outcome without waiting for the next poll.
    PermissionRequester::request(permission, shownStatus(*m_model, permission), *m_defaults, m_permissions, this,
                                 [this] {
                                     if (m_model)
                                         m_model->refreshStatuses(this);
                                 });
}

} // namespace Brimvale

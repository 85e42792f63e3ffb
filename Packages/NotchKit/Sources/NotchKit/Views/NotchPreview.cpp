/*
 * Runs a small island of its own inside an ordinary widget. The constructor only stores what it is
 * given; the first show builds the activity center, settings, full-screen monitor, model and root
 * view, in an order where each finds what it is built from. The mode is then applied once, at once
 * or through the scheduler. Later resizes only pass a new geometry to the model and the view.
 */
#include <NotchKit/Views/NotchPreview.h>

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Window/DesktopAppearance.h>
#include <NotchKit/Window/FullscreenMonitor.h>

#include <HubCore/Platform/UserDefaults.h>

#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QResizeEvent>

#include <algorithm>

namespace NotchKit {

namespace {

// The pill's virtual housing is as tall as a usual top band.
constexpr double virtualNotchHeight = 24;

// No windows and no displays: the preview is never covered by a full-screen window.
class NoFullscreenSource final : public FullscreenSource {
public:
    // Both lists are empty and the watch callback is dropped, so this source never reports a
    // change.
    std::vector<FullscreenDetector::Window> currentWindows() override { return {}; }
    std::vector<FullscreenDetector::Display> currentDisplays() override { return {}; }
    void startWatching(std::function<void()>) override {}
    void stopWatching() override {}
};

} // namespace

NotchPreview::NotchPreview(Mode mode, HubCore::ModuleRegistry& registry, bool hasNotch, QSizeF notchSize,
                           double startDelay, NotchSettings* settings, NotchViewModel::Environment environment,
                           DesktopAppearance* appearance, HubCore::UserDefaults* appDefaults, QWidget* parent)
    : QWidget(parent)
    , m_mode(std::move(mode))
    , m_registry(registry)
    , m_hasNotch(hasNotch)
    , m_notchSize(notchSize)
    , m_startDelay(startDelay)
    , m_givenSettings(settings)
    , m_environment(std::move(environment))
    , m_appearance(appearance)
    , m_appDefaults(appDefaults)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Left to QWidget's destructor, the child view would go only after the members, the model among
// them, were destroyed. For a preview never shown the pointer is null and the delete does nothing.
NotchPreview::~NotchPreview()
{
    // The views read the model, so they go first.
    delete m_rootView;
}

NotchGeometry NotchPreview::geometry(QSizeF canvas, bool hasNotch, QSizeF notchSize)
{
    const QRectF frame(QPointF(0, 0), canvas);
    if (hasNotch && notchSize.height() > 0) {
        // The margin is clamped at 0, which caps the notch at the canvas: a 200 wide notch on a
        // 400 wide canvas gets margins of 100 and keeps its 200, on a 150 wide one it becomes 150.
        // A canvas without width falls through to the pill.
        const double margin = std::max(0.0, (canvas.width() - notchSize.width()) / 2);
        const double width = canvas.width() - 2 * margin;
        if (width > 0)
            return NotchGeometry(frame, QSizeF(width, notchSize.height()), true);
    }
    return NotchGeometry(frame, QSizeF(HubDesign::HubIsland::virtualNotchWidth, virtualNotchHeight), false);
}

void NotchPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The model outlives hiding, so showing the preview again neither rebuilds it nor applies the
    // mode a second time.
    if (!m_model)
        makeModel(size());
}

void NotchPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sizes that arrive before the first show can be dropped, since `makeModel` starts from the
    // size the widget has then.
    if (!m_model)
        return;
    // The model goes first: resizing the root view places the island by the model's geometry.
    m_model->updateGeometry(geometry(event->size(), m_hasNotch, m_notchSize));
    m_rootView->setGeometry(rect());
}

void NotchPreview::makeModel(QSizeF canvas)
{
    // No filters and no system notifier: whatever is posted here shows here and nowhere else.
    m_center = std::make_unique<ActivityCenter>(*m_environment.scheduler, HubDesign::HubTiming::peekMergeWindow);
    NotchSettings* settings = m_givenSettings;
    if (!settings) {
        m_ownSettings = std::make_unique<NotchSettings>(nullptr);
        settings = m_ownSettings.get();
    }
    m_fullscreen = std::make_unique<FullscreenMonitor>(std::make_unique<NoFullscreenSource>(),
                                                       *m_environment.scheduler);
    // The model is declared after the center, settings and monitor in the class, so it is also
    // destroyed before them.
    m_model = std::make_unique<NotchViewModel>(geometry(canvas, m_hasNotch, m_notchSize), 0, m_registry, *m_center,
                                               *settings, *m_fullscreen, m_environment);
    m_model->startObserving();

    m_rootView = new NotchRootView(*m_model, *m_environment.scheduler, m_appDefaults, this);
    // Held as a QPointer, so an appearance destroyed before the first show reads as null here.
    if (m_appearance)
        m_rootView->follow(*m_appearance);
    m_rootView->setGeometry(rect());
    // Qt does not show a child by itself when it is created after its parent became visible.
    m_rootView->show();

    if (m_startDelay > 0)
        m_startTask = m_environment.scheduler->after(m_startDelay, [this] { apply(); });
    else
        apply();
}

void NotchPreview::apply()
{
    if (const auto* peek = std::get_if<Peek>(&m_mode)) {
        m_center->post(peek->activity);
    } else if (const auto* expanded = std::get_if<Expanded>(&m_mode)) {
        // The island is opened by a toggle, so this must run only once. The tab is sent after it,
        // when the toggle has been handed to the model. Idle and compact match neither branch and
        // send nothing.
        m_model->send(NotchStateMachine::Event::toggleRequested());
        if (expanded->tab)
            m_model->send(NotchStateMachine::Event::tabSelected(*expanded->tab));
    }
}

} // namespace NotchKit

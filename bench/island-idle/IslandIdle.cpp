// The island on the desktop: one panel with a compact pill and its mouse region tracker, as a
// session shows it; while the pointer rests on it the island is open, its content the real open
// island's view over the running machine's status. Prints "ready" once the panel is on screen,
// then runs until stopped.
#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/SystemClock.h>
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubTiming.h>
#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/Geometry/NotchMetrics.h>
#include <NotchKit/Geometry/QtScreenDescription.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Views/ExpandedView.h>
#include <NotchKit/Window/FullscreenMonitor.h>
#include <NotchKit/Window/MouseRegionTracker.h>
#include <NotchKit/Window/NotchPanel.h>
#include <NotchKit/Window/X11CompositorWatch.h>
#include <NotchKit/Window/X11FullscreenSource.h>
#include <NotchKit/Window/XInputPointerEventSource.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// A black shape where the island is drawn: the compact pill, or the open island.
class Pill final : public QWidget {
public:
    explicit Pill(QRectF area, double radius) : m_area(area), m_radius(radius)
    {
        // The island's views draw light on dark, as the island's root view sets them.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::white);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape(m_area, m_radius), Qt::black);
    }

public:
    static QPainterPath shape(QRectF area, double radius)
    {
        QPainterPath path;
        path.addRoundedRect(area, radius, radius);
        return path;
    }

private:
    QRectF m_area;
    double m_radius;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const NotchKit::NotchGeometry geometry(NotchKit::QtScreenDescription(QGuiApplication::primaryScreen()), true);
    const QRectF compact = geometry.islandFrame(QSizeF(200, 32));
    namespace HubIsland = HubDesign::HubIsland;
    const QSizeF openSize(HubIsland::expandedWidth,
                          NotchKit::NotchMetrics::expandedStripHeight(geometry) + HubIsland::expandedTopSpacing
                              + HubIsland::expandedPlaceholderContentHeight + HubIsland::expandedBottomPadding);
    const QRectF open = geometry.islandFrame(openSize);
    QRectF island = compact;

    HubCore::X11EventConnection events;
    NotchKit::XInputPointerEventSource pointer(events);
    NotchKit::X11CompositorWatch compositor(events);
    NotchKit::NotchPanel panel(geometry.panelFrame(), &compositor);

    // The open island's model over no modules and the running machine.
    HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler(clock);
    HubCore::InMemoryDefaults defaults;
    HubCore::ModuleRegistry registry({}, defaults);
    NotchKit::ActivityCenter activities(scheduler, HubDesign::HubTiming::peekMergeWindow);
    NotchKit::NotchSettings settings(&defaults);
    NotchKit::FullscreenMonitor fullscreen(std::make_unique<NotchKit::X11FullscreenSource>(events), scheduler);
    NotchKit::NotchViewModel model(geometry, 0, registry, activities, settings, fullscreen,
                                   NotchKit::NotchViewModel::Environment::live(scheduler, events.connection()));

    const auto show = [&](bool opened) {
        island = opened ? open : compact;
        const QRectF inPanel = island.translated(-geometry.panelFrame().topLeft());
        const double radius = opened ? HubIsland::expandedRadius : inPanel.height() / 2;
        auto* content = new Pill(inPanel, radius);
        if (opened) {
            auto* view = new NotchKit::ExpandedView(model, openSize, scheduler, content);
            view->move(inPanel.topLeft().toPoint());
        }
        panel.setContentView(content);
        panel.setIslandShape(Pill::shape(inPanel, radius));
    };
    show(false);
    panel.show();

    int hovers = 0;
    int dismissals = 0;
    NotchKit::MouseRegionTracker tracker(
        &panel, [&] { return std::optional<QRectF>(island); },
        [&](bool hovering) {
            ++hovers;
            show(hovering);
        },
        [&] { ++dismissals; }, pointer);
    tracker.start();

    QTimer::singleShot(0, &app, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    const int status = app.exec();
    tracker.stop();
    std::fprintf(stderr, "hover changes %d, dismiss requests %d\n", hovers, dismissals);
    return status;
}

// The island at rest on the desktop: one panel with a compact pill and its mouse region tracker,
// as a session shows it. Prints "ready" once the panel is on screen, then runs until stopped.
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/Geometry/QtScreenDescription.h>
#include <NotchKit/Window/MouseRegionTracker.h>
#include <NotchKit/Window/NotchPanel.h>
#include <NotchKit/Window/X11CompositorWatch.h>
#include <NotchKit/Window/XInputPointerEventSource.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// A black pill where the compact island is drawn.
class Pill final : public QWidget {
public:
    explicit Pill(QRectF area) : m_area(area) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape(m_area), Qt::black);
    }

public:
    static QPainterPath shape(QRectF area)
    {
        QPainterPath path;
        path.addRoundedRect(area, area.height() / 2, area.height() / 2);
        return path;
    }

private:
    QRectF m_area;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const NotchKit::NotchGeometry geometry(NotchKit::QtScreenDescription(QGuiApplication::primaryScreen()), true);
    const QRectF island = geometry.islandFrame(QSizeF(200, 32));
    const QRectF inPanel = island.translated(-geometry.panelFrame().topLeft());

    HubCore::X11EventConnection events;
    NotchKit::XInputPointerEventSource pointer(events);
    NotchKit::X11CompositorWatch compositor(events);
    NotchKit::NotchPanel panel(geometry.panelFrame(), &compositor);
    panel.setContentView(new Pill(inPanel));
    panel.setIslandShape(Pill::shape(inPanel));
    panel.show();

    int hovers = 0;
    int dismissals = 0;
    NotchKit::MouseRegionTracker tracker(
        &panel, [&] { return std::optional<QRectF>(island); }, [&](bool) { ++hovers; }, [&] { ++dismissals; },
        pointer);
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

/*
 * Shows the monitor's current state as a page and rebuilds it from scratch whenever the monitor
 * reports a change. One of four contents is chosen each time: rows, a failure notice, an empty
 * notice or a spinner. Show and hide events are turned into paired appear and disappear calls on
 * the monitor, with a flag that keeps them balanced. Widgets being replaced are deleted later,
 * because the change may have started in one of them.
 */
#include <ModulePortManager/Views/PortExpandedView.h>

#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Views/PortRow.h>

#include <HubDesign/Components/HapticPerforming.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace ModulePortManager {

namespace {

// A small turning arc; still when the island reduces motion.
class Spinner final : public QWidget {
public:
    static constexpr int side = 16;

    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(side, side);
        // With 30 degrees per tick, twelve ticks of 80 ms make one turn in just under a second.
        m_timer.setInterval(80);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        HubDesign::IslandEnvironment::follow(this, [this] { sync(); });
    }

protected:
    void showEvent(QShowEvent*) override { sync(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(this)), 1.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the negated start
        // turns the arc clockwise: at 30 degrees it starts at -480 and spans 4320. The inset of 1
        // keeps the 1.5 wide pen inside the widget.
        painter.drawArc(QRectF(rect()).adjusted(1, 1, -1, -1), -m_angle * 16, 270 * 16);
    }

private:
    // The one place that starts the timer, so a change of the motion setting cannot start it while
    // the spinner is hidden.
    void sync()
    {
        if (isVisible() && !HubDesign::IslandEnvironment::reducesMotion(this))
            m_timer.start();
        else
            m_timer.stop();
    }

    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

// The performer is kept as a reference and passed on to the rows, so it must outlive the page.
// Building once here gives the page content before the first change signal.
PortExpandedView::PortExpandedView(PortMonitor& monitor, QWidget* parent, HubDesign::HapticPerforming* haptics)
    : QWidget(parent)
    , m_monitor(&monitor)
    , m_haptics(haptics ? *haptics : HubDesign::defaultHapticPerformer())
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    connect(&monitor, &PortMonitor::changed, this, [this] { rebuild(); });
    rebuild();
}

PortExpandedView::~PortExpandedView()
{
    // A page destroyed while showing gets no call to its own hideEvent() from the base destructor,
    // so the disappear call is made here.
    if (m_isOnScreen && m_monitor)
        m_monitor->viewDidDisappear();
}

void PortExpandedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page counts once however often the system shows it again.
    if (m_isOnScreen || !m_monitor)
        return;
    m_isOnScreen = true;
    m_monitor->viewDidAppear();
}

void PortExpandedView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_isOnScreen || !m_monitor)
        return;
    m_isOnScreen = false;
    m_monitor->viewDidDisappear();
}

void PortExpandedView::clear()
{
    // A row may be rebuilt from its own button's click: delete later, not now.
    for (QWidget* widget : std::as_const(m_shown)) {
        m_layout->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    m_shown.clear();
    m_rows.clear();
    m_emptyState = nullptr;
    m_spinner = nullptr;
    // The widgets' items are already gone; this takes what is left, the trailing stretch, which
    // would otherwise pile up with each rebuild.
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
}

// The order of the checks decides what shows: entries win even when scanFailed() is set, and a
// failure wins over the empty notice. The spinner is left for the time before any result.
void PortExpandedView::rebuild()
{
    if (!m_monitor)
        return;
    clear();
    const PortMonitor& monitor = *m_monitor;
    if (!monitor.entries().empty()) {
        m_content = Content::rows;
        for (const PortEntry& entry : monitor.entries()) {
            auto* row = new PortRow(entry, monitor.stopState(entry.id()), *m_monitor, m_haptics, this);
            m_layout->addWidget(row);
            m_rows.append(row);
            m_shown.append(row);
        }
    } else if (monitor.scanFailed()) {
        m_content = Content::failed;
        m_emptyState = new HubDesign::NotchEmptyState(
            QStringLiteral("exclamationmark.triangle"),
            QCoreApplication::translate("PortExpandedView", "Could not read the port list"), std::nullopt, this);
        m_layout->addWidget(m_emptyState);
        m_shown.append(m_emptyState);
    } else if (monitor.hasScanned()) {
        m_content = Content::empty;
        m_emptyState = new HubDesign::NotchEmptyState(
            QStringLiteral("powerplug"), QCoreApplication::translate("PortExpandedView", "No listening ports"),
            QCoreApplication::translate("PortExpandedView", "Start a development server and it shows up here."), this);
        m_layout->addWidget(m_emptyState);
        m_shown.append(m_emptyState);
    } else {
        m_content = Content::loading;
        auto* holder = new QWidget(this);
        auto* holderLayout = new QVBoxLayout(holder);
        const int space = static_cast<int>(HubDesign::HubSpacing::s20);
        holderLayout->setContentsMargins(0, space, 0, space);
        m_spinner = new Spinner(holder);
        holderLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_layout->addWidget(holder);
        // Only the holder is recorded, since deleting it also deletes the spinner inside.
        m_shown.append(holder);
    }
    // Takes up the spare height so that the content stays at the top.
    m_layout->addStretch(1);
}

} // namespace ModulePortManager

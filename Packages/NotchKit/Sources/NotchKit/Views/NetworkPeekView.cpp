/*
 * Shows one network event, a loss or a return, as a peek. The event is fixed at construction: the
 * static helpers turn it into symbol name, colour and texts, and the constructor puts these into
 * the peek layout once. Only the symbol moves afterwards. An animated number holds its scale, the
 * symbol reads that number each time it paints, and every change of the number asks for a repaint.
 * The first show with motion allowed starts the number for a loss.
 */
#include <NotchKit/Views/NetworkPeekView.h>

#include <HubCore/Text/DurationText.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace NotchKit {

namespace {

using Link = NetworkState::Link;
using Loss = NetworkAnnouncer::Loss;

constexpr double symbolPixelSize = 14;
// The symbol shrinks to this and springs back: one bounce.
constexpr double bounceStartScale = 0.7;

// Keeps a fixed size while the drawing inside it scales, so a bounce costs repaints and never a
// new layout of the peek.
class SymbolView final : public QWidget {
public:
    SymbolView(QString name, QColor color, std::function<double()> scale, QWidget* parent)
        : QWidget(parent)
        , m_name(std::move(name))
        , m_color(std::move(color))
        , m_scale(std::move(scale))
    {
        const int side = static_cast<int>(std::ceil(symbolPixelSize));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale is asked for at each paint, not stored: at 0.7 the symbol is drawn at 14 * 0.7
        // = 9.8 pixels within the same 14 pixel square.
        HubDesign::SystemSymbol::paint(painter, QRectF(rect()), m_name, symbolPixelSize * m_scale(), m_color);
    }

private:
    QString m_name;
    QColor m_color;
    std::function<double()> m_scale;
};

bool isLost(const NetworkPeekView::Event& event) { return std::holds_alternative<NetworkPeekView::Lost>(event); }

// The generic lambda compiles only while every alternative of the event has a `link` of the same
// type; the same holds for `loss` below.
std::optional<Link> linkOf(const NetworkPeekView::Event& event)
{
    return std::visit([](const auto& value) { return value.link; }, event);
}

Loss lossOf(const NetworkPeekView::Event& event)
{
    return std::visit([](const auto& value) { return value.loss; }, event);
}

} // namespace

NetworkPeekView::NetworkPeekView(Event event, QWidget* parent)
    : QWidget(parent)
    , m_event(event)
    , m_bounce(new HubDesign::AnimatedNumber(1, this))
    , m_layout(new HubDesign::PeekLayout(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    // `symbolName` and `symbolColor` read `m_event`, which the initializer list has already set.
    // The number starts at 1, so a symbol that never bounces is drawn at full size.
    m_symbol = new SymbolView(
        symbolName(m_event), symbolColor(), [this] { return m_bounce->value(); }, this);
    connect(m_bounce, &HubDesign::AnimatedNumber::changed, m_symbol, qOverload<>(&QWidget::update));
    m_title = HubDesign::PeekTextStyles::makeTitle(title(isLost(m_event), lossOf(m_event)));
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(m_title);

    // Only a return carries the length of the outage. For a loss `m_outage` stays null, so users
    // of `outageLabel` must check it.
    if (const auto* restored = std::get_if<Restored>(&m_event)) {
        m_outage = HubDesign::PeekTextStyles::makeLabel(
            QCoreApplication::translate("NotchKit::NetworkPeekView", "Down for %1").arg(outageText(restored->after)));
        m_layout->addTrailing(m_outage);
    }
    // Added after the outage, so that the trailing side takes the two in that order; without a
    // link `m_link` stays null.
    if (const auto link = linkOf(m_event)) {
        m_link = HubDesign::PeekTextStyles::makeValue(name(*link), std::nullopt);
        m_layout->addTrailing(m_link);
    }
}

QString NetworkPeekView::title(bool lost, Loss loss)
{
    if (loss == Loss::internet)
        return lost ? QCoreApplication::translate("NotchKit::NetworkPeekView", "No internet")
                    : QCoreApplication::translate("NotchKit::NetworkPeekView", "Internet is back");
    return lost ? QCoreApplication::translate("NotchKit::NetworkPeekView", "Connection lost")
                : QCoreApplication::translate("NotchKit::NetworkPeekView", "Connected again");
}

QString NetworkPeekView::symbolName(const Event& event)
{
    const std::optional<Link> link = linkOf(event);
    if (!isLost(event)) {
        // An empty optional equals no link, so an event that names none falls through these tests
        // to the general symbol, as does a return over ethernet.
        if (link == Link::wifi)
            return QStringLiteral("wifi.circle.fill");
        if (link == Link::cellular)
            return QStringLiteral("personalhotspot");
        return QStringLiteral("network");
    }
    // The kind of loss is tested before the link: on wifi, lost internet gives the exclamation
    // mark and a lost link the slash. Without internet, every link but wifi, and none at all,
    // share the triangle.
    if (lossOf(event) == Loss::internet)
        return link == Link::wifi ? QStringLiteral("wifi.exclamationmark")
                                  : QStringLiteral("exclamationmark.triangle.fill");
    if (link == Link::wifi)
        return QStringLiteral("wifi.slash");
    if (link == Link::ethernet)
        return QStringLiteral("cable.connector.slash");
    if (link == Link::cellular)
        return QStringLiteral("antenna.radiowaves.left.and.right.slash");
    return QStringLiteral("network.slash");
}

QString NetworkPeekView::outageText(double seconds)
{
    return HubCore::DurationText::abbreviated(seconds, HubCore::DurationText::Unit::hours,
                                              HubCore::DurationText::Unit::seconds);
}

bool NetworkPeekView::isBouncing() const { return m_bounce->isAnimating(); }

QColor NetworkPeekView::symbolColor() const
{
    return HubDesign::color(isLost(m_event) ? HubDesign::HubStatus::critical : HubDesign::HubStatus::ok);
}

void NetworkPeekView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Under reduced motion the view never counts as appeared, so nothing bounces.
    if (m_hasAppeared || HubDesign::IslandEnvironment::reducesMotion(this))
        return;
    // Set for a return too, though only a loss bounces. Hiding and showing the view again then
    // does nothing, while a first show under reduced motion leaves the flag clear for a later one.
    m_hasAppeared = true;
    if (isLost(m_event)) {
        // The jump comes first because the number rests at 1: without it the animation would run
        // from 1 to 1 and nothing would move.
        m_bounce->jumpTo(bounceStartScale);
        m_bounce->animateTo(1.0, HubDesign::HubMotion::select);
    }
}

} // namespace NotchKit

/*
 * Hangs a live widget from the top centre of a fixed-height well, and paints and clips that well
 * with the same rounded path. Construction, resizing and the island's own layout requests all lead
 * to placeIsland, which sets the geometry of island and border. The border is a sibling of the
 * island because a parent paints before its children and would end up underneath.
 */
#include <HubDesign/Components/LivePreviewStrip.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace HubDesign {

namespace {

constexpr double cornerRadius = 12;
constexpr double borderWidth = 1;

QPainterPath wellPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    return path;
}

// Drawn above the island, so the border is never covered by it.
class Border final : public QWidget {
public:
    explicit Border(QWidget* parent) : QWidget(parent)
    {
        // The border covers the whole strip, so without this it would take every click meant for
        // the island.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A stroke is centred on its path, so the outline moves in by half its width. With a width
        // of 1 that is 0.5, and the radius drops from 12 to 11.5, which keeps the full line inside
        // the mask.
        const double inset = borderWidth / 2;
        const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(SystemPalette::separator(palette()), borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, cornerRadius - inset, cornerRadius - inset);
    }
};

} // namespace

LivePreviewStrip::LivePreviewStrip(QWidget* island, QWidget* parent)
    : QWidget(parent)
    , m_island(island)
    , m_border(new Border(this))
{
    // The island inside is only a picture of the island; nothing in it is to be read out.
    hideFromAccessibility(this);
    setFixedHeight(static_cast<int>(HubSize::livePreviewHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (m_island) {
        m_island->setParent(this);
        // The strip has no QLayout to place the island, so it listens for the island's layout
        // requests itself.
        m_island->installEventFilter(this);
    }
    m_border->raise();
    placeIsland();
}

QSize LivePreviewStrip::sizeHint() const
{
    const int width = m_island ? m_island->sizeHint().width() : 0;
    // A widget without a size hint reports a width of -1, which is raised to 0 here.
    return {std::max(width, 0), static_cast<int>(HubSize::livePreviewHeight)};
}

void LivePreviewStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(wellPath(QRectF(rect())), SystemPalette::underPageBackground(palette()));
}

void LivePreviewStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The mask clips the island's own drawing to the well.
    setMask(QRegion(wellPath(QRectF(rect())).toFillPolygon().toPolygon()));
    placeIsland();
}

bool LivePreviewStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_island && event->type() == QEvent::LayoutRequest)
        placeIsland();
    return QWidget::eventFilter(watched, event);
}

void LivePreviewStrip::placeIsland()
{
    m_border->setGeometry(rect());
    if (!m_island)
        return;
    QSize size = m_island->sizeHint();
    if (!size.isValid())
        size = this->size();
    // The strip's size is applied last and wins over the island's own limits. In a strip 400 wide,
    // a hint of 300 is placed at x 50, and a hint of 500 is cut to 400 at x 0.
    size = size.expandedTo(m_island->minimumSize()).boundedTo(m_island->maximumSize()).boundedTo(this->size());
    m_island->setGeometry((width() - size.width()) / 2, 0, size.width(), size.height());
    m_border->raise();
}

} // namespace HubDesign

/*
 * Paints a dark disc with a gear on it, either as a widget or through the static paint for a
 * caller that has its own painter. The widget repaints when the island environment changes and
 * picks the gear's colour then.
 */
#include <App/Settings/StripEditor/StripSettingsButtonGlyph.h>

#include <App/Settings/StripEditor/StripItemSymbol.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QPainter>

namespace Brimvale {

StripSettingsButtonGlyph::StripSettingsButtonGlyph(QWidget* parent) : QWidget(parent)
{
    // Fixed to the hint, so a layout cannot stretch the disc into an ellipse.
    setFixedSize(sizeHint());
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

QSize StripSettingsButtonGlyph::sizeHint() const
{
    const int side = int(HubDesign::HubSize::islandStripButton);
    return {side, side};
}

void StripSettingsButtonGlyph::paint(QPainter& painter, const QRectF& frame, const QColor& glyphColor)
{
    // Saved and restored because the painter may be the caller's, whose pen, brush and render
    // hints must survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(28, 28, 30));
    painter.drawEllipse(frame);
    HubDesign::SystemSymbol::paint(painter, frame, u"gearshape.fill", StripItemSymbol::pointSize, glyphColor);
    painter.restore();
}

void StripSettingsButtonGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), StripItemSymbol::color(this));
}

} // namespace Brimvale

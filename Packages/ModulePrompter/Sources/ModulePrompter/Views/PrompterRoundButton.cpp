/*
 * Draws a symbol on a filled disc and takes clicks only inside that disc. The opacity and contrast
 * setters store their value and ask for a repaint only when it differs, so repeating a value costs
 * nothing.
 */
#include <ModulePrompter/Views/PrompterRoundButton.h>

#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QPainter>

namespace ModulePrompter {

namespace {
constexpr int side = 24;
constexpr double symbolSize = 11;
} // namespace

PrompterRoundButton::PrompterRoundButton(QString systemImage, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(std::move(systemImage))
{
    setToolTip(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(side, side);
}

void PrompterRoundButton::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void PrompterRoundButton::setIncreasedContrast(bool on)
{
    if (on == m_increasedContrast)
        return;
    m_increasedContrast = on;
    update();
}

QSize PrompterRoundButton::sizeHint() const { return {side, side}; }

void PrompterRoundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HubDesign::HubColor::Notch::surfaceElevated());
    painter.drawEllipse(QRectF(rect()));
    // Contrast matters only for the disabled symbol; an enabled one has the same colour either
    // way.
    const QColor color = isEnabled() ? HubDesign::HubColor::Notch::textPrimary()
                                     : HubDesign::HubColor::Notch::textTertiary(m_increasedContrast);
    HubDesign::SystemSymbol::paint(painter, QRectF(rect()), m_systemImage, symbolSize, color);
}

bool PrompterRoundButton::hitButton(const QPoint& position) const
{
    // The corners of the square widget do not take clicks. With a side of 24 the centre is (12,
    // 12) and the radius 12: the point (2, 2) gives 100 + 100 = 200, above 144, and misses.
    const QPointF centre = QRectF(rect()).center();
    const QPointF delta = QPointF(position) - centre;
    return delta.x() * delta.x() + delta.y() * delta.y() <= (side / 2.0) * (side / 2.0);
}

} // namespace ModulePrompter

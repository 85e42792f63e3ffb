/*
 * Draws a rounded button whose colours are worked out from its kind at every paint, so a change of
 * kind or environment needs only a repaint. sizeHint() and paintEvent() must use the same insets,
 * symbol size and gap, or the label would no longer fit the pill it asked for.
 */
#include <HubDesign/Components/PillButton.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

constexpr int labelPixelSize = 12;
// The symbol takes a square as tall as the title's type.
constexpr double symbolSize = labelPixelSize;

QFont labelFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A size in pixels, not points, keeps the type in step with symbolSize whatever the screen's
    // resolution.
    font.setPixelSize(labelPixelSize);
    font.setWeight(QFont::Medium);
    return font;
}

QPainterPath pillPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, HubRadius::smallButton, HubRadius::smallButton);
    return path;
}

} // namespace

PillButton::PillButton(Kind kind, const QString& title, const std::optional<QString>& systemImage,
                       std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_systemImage(systemImage)
{
    setText(title);
    setFont(labelFont());
    // A disabled Qt button emits no clicks, which is what keeps the action from running.
    setEnabled(kind != Kind::disabled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    // The contrast setting is read while painting, so there is nothing stored to refresh.
    IslandEnvironment::follow(this, [this] { update(); });
}

void PillButton::setKind(Kind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    // Works both ways: leaving the disabled kind enables the button again, overriding an earlier
    // setEnabled() from outside.
    setEnabled(kind != Kind::disabled);
    update();
}

bool PillButton::increasedContrast() const { return IslandEnvironment::increasesContrast(this); }

QColor PillButton::foreground() const
{
    switch (m_kind) {
    case Kind::accent: return SystemPalette::tint(palette());
    case Kind::destructive: return textColor(HubStatus::critical);
    case Kind::neutral: return HubColor::Notch::textPrimary();
    case Kind::disabled: break;
    }
    // Of the four kinds only the disabled one gets here, and only its colour depends on contrast.
    return HubColor::Notch::textTertiary(increasedContrast());
}

QColor PillButton::background() const
{
    switch (m_kind) {
    case Kind::accent: return HubColor::Accent::subtleBackground();
    case Kind::destructive: return criticalBackground();
    case Kind::neutral:
    case Kind::disabled: break;
    }
    // Neutral and disabled pills share this surface; their text colour tells them apart.
    return HubColor::Notch::surfaceElevated();
}

QSize PillButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double contentWidth = metrics.horizontalAdvance(text());
    double contentHeight = metrics.height();
    // What counts is whether a name was given: an empty one still reserves the symbol's room. With
    // a gap of 4 and insets of 10, a title of 40.3 needs 40.3 + 12 + 4 + 20 = 76.3, so 77 pixels.
    if (m_systemImage) {
        contentWidth += symbolSize + HubSpacing::s4;
        contentHeight = std::max(contentHeight, symbolSize);
    }
    return {static_cast<int>(std::ceil(contentWidth + 2 * HubSpacing::s10)),
            static_cast<int>(std::ceil(contentHeight + 2 * HubSpacing::s6))};
}

QSize PillButton::minimumSizeHint() const { return sizeHint(); }

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the first fill, so the background, symbol and title all dim together.
    painter.setOpacity(opacity());
    painter.fillPath(pillPath(QRectF(rect())), background());

    const QRectF content = QRectF(rect()).adjusted(HubSpacing::s10, HubSpacing::s6, -HubSpacing::s10, -HubSpacing::s6);
    const QFontMetricsF metrics(font());
    const double symbolWidth = m_systemImage ? symbolSize : 0.0;
    const double gap = m_systemImage ? HubSpacing::s4 : 0.0;
    // The label is centred as one row, even when the pill is wider than it needs.
    const double rowWidth = symbolWidth + gap + metrics.horizontalAdvance(text());
    // A row of 60 in a content width of 100 starts 20 in. When the row is too wide it starts at
    // the left inset instead of sliding out past it.
    double x = content.left() + std::max(0.0, (content.width() - rowWidth) / 2.0);

    painter.setPen(foreground());
    if (m_systemImage) {
        SystemSymbol::paint(painter, QRectF(x, content.top(), symbolWidth, content.height()), *m_systemImage,
                            symbolSize, foreground());
        x += symbolWidth + gap;
    }
    painter.setFont(font());
    painter.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// Tests the same shape that is painted, so a press in a corner outside the rounding misses the
// button.
bool PillButton::hitButton(const QPoint& pos) const { return pillPath(QRectF(rect())).contains(QPointF(pos)); }

} // namespace HubDesign

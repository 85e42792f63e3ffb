/*
 * Draws a card with an icon, a title, a border and a check mark, and animates it between two
 * looks. Each look is a set of scale, colour and opacity values; a selection change saves the look
 * on screen, then the driver's progress blends from it to the target. Painting, the hit test and
 * the public getters all ask for the current look, so they agree at each moment. A click only runs
 * the stored action, and the look changes when the selection is set from outside. The card's
 * geometry leaves a margin in the widget, so growing needs no new layout.
 */
#include <HubDesign/Components/SelectableModuleCard.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ModuleIcon.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

constexpr int maximumTitleLines = 2;

QFont titleFont()
{
    QFont font = HubFont::cardBody();
    font.setWeight(QFont::Medium);
    return font;
}

// The body text size: the check mark is set in the same style as the title.
double checkmarkSize() { return HubFont::cardBody().pixelSize(); }

// Not limited to 0..1, so a spring that overshoots carries a scale past its target: from 1 to 2 at
// 1.1 gives 2.1.
double lerp(double from, double to, double t) { return from + (to - from) * t; }

QColor mix(const QColor& from, const QColor& to, double t)
{
    // Unlike a scale, a colour channel has no meaning outside 0..1, so overshoot is cut off here.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(
        static_cast<float>(lerp(from.redF(), to.redF(), t)), static_cast<float>(lerp(from.greenF(), to.greenF(), t)),
        static_cast<float>(lerp(from.blueF(), to.blueF(), t)), static_cast<float>(lerp(from.alphaF(), to.alphaF(), t)));
}

// Lays `text` out in `width`; past the last allowed line the rest is cut with an ellipsis.
QStringList layOutLines(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() + 1 == maximumTitleLines) {
            // The last allowed line takes all the remaining text, not just what would fit, so that
            // the ellipsis appears when something is cut. Text that fits comes back unchanged.
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // A line broken at a space keeps that space at its end; trimming drops it.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

SelectableModuleCard::SelectableModuleCard(const QString& systemImage, const QColor& color, const QString& title,
                                           bool isSelected, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_color(color)
    , m_title(title)
    , m_isSelected(isSelected)
    , m_action(std::move(action))
    , m_animation(new AnimationDriver(this))
{
    // Checkable only so assistive technology reads the selection; clicks never toggle it.
    setCheckable(true);
    setChecked(isSelected);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Room for the selected card's slight growth, which would otherwise be cut at the edges.
    setFixedHeight(static_cast<int>(std::ceil(HubSize::onboardingCardHeight * HubMotion::selectedScale)));
    // The selection is left alone here; if the action does not call back with a new one, the card
    // stays as it was.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    connect(m_animation, &AnimationDriver::progressed, this, [this] { update(); });
    IslandEnvironment::follow(this, [this] { update(); });
}

void SelectableModuleCard::setSelected(bool selected)
{
    if (m_isSelected == selected)
        return;
    // Must come before the new state is stored, because the current look is worked out towards
    // that state. Saving what is on screen lets a change in the middle of an animation go on
    // without a jump.
    m_from = currentLook();
    m_isSelected = selected;
    setChecked(selected);
    // Kept for the whole animation, so switching the motion setting halfway does not change the
    // kind of transition being played.
    m_reducedAtChange = IslandEnvironment::reducesMotion(this);
    m_animation->play(HubMotion::resolved(HubMotion::select, m_reducedAtChange));
}

SelectableModuleCard::Look SelectableModuleCard::lookFor(bool selected) const
{
    const bool reduced = IslandEnvironment::reducesMotion(this);
    const QColor border = selected ? SystemPalette::tint(palette()) : SystemPalette::separator(palette());
    const double scale = selected && !reduced ? HubMotion::selectedScale : 1.0;
    // The hidden check mark waits at its smaller start scale, so it grows as it fades in; with
    // reduced motion it is full size from the start.
    return {scale, border, selected ? 1.0 : 0.0, selected || reduced ? 1.0 : HubMotion::checkmarkStartScale};
}

SelectableModuleCard::Look SelectableModuleCard::currentLook() const
{
    const Look to = lookFor(m_isSelected);
    // At rest the target is used directly, so palette and motion changes show at the next repaint.
    if (m_animation->state() != QAbstractAnimation::Running)
        return to;
    // The raw progress drives the scales and may overshoot; the clamped one drives colour and
    // opacity.
    const double p = m_animation->progress();
    const double clamped = std::clamp(p, 0.0, 1.0);
    Look look;
    look.scale = lerp(m_from.scale, to.scale, p);
    look.border = mix(m_from.border, to.border, clamped);
    look.checkmarkOpacity = lerp(m_from.checkmarkOpacity, to.checkmarkOpacity, clamped);
    // With reduced motion the check mark only fades.
    look.checkmarkScale = m_reducedAtChange ? 1.0 : lerp(m_from.checkmarkScale, to.checkmarkScale, p);
    if (m_reducedAtChange)
        look.scale = 1.0;
    return look;
}

double SelectableModuleCard::currentScale() const { return currentLook().scale; }

QColor SelectableModuleCard::borderColor() const { return currentLook().border; }

double SelectableModuleCard::checkmarkOpacity() const { return currentLook().checkmarkOpacity; }

double SelectableModuleCard::checkmarkScale() const { return currentLook().checkmarkScale; }

QRectF SelectableModuleCard::cardRect() const
{
    // The card at rest is narrower than the widget by the selected scale, so the grown card just
    // fills the width. With a scale of 1.02, a widget 204 wide would hold a card 200 wide.
    const double width = this->width() / HubMotion::selectedScale;
    const double height = HubSize::onboardingCardHeight;
    return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

QPainterPath SelectableModuleCard::cardShape() const
{
    const QRectF card = cardRect();
    const double scale = currentLook().scale;
    QTransform transform;
    // Transforms added later apply first: the centre moves to the origin, the shape is scaled, and
    // the centre moves back. The card thus grows evenly on all sides.
    transform.translate(card.center().x(), card.center().y());
    transform.scale(scale, scale);
    transform.translate(-card.center().x(), -card.center().y());
    QPainterPath shape;
    shape.addRoundedRect(card, HubRadius::onboardingCard, HubRadius::onboardingCard);
    return transform.map(shape);
}

bool SelectableModuleCard::hitButton(const QPoint& pos) const
{
    // Tests the middle of the pixel, as a whole-number position names its top left corner.
    return cardShape().contains(QPointF(pos) + QPointF(0.5, 0.5));
}

QRectF SelectableModuleCard::titleRect() const
{
    const QRectF card = cardRect();
    const double left = card.left() + HubSpacing::s14 + HubSize::onboardingIcon + HubSpacing::s10;
    const double right = card.right() - HubSpacing::s14;
    // In a very narrow widget the icon and paddings can take more than the card's width; the title
    // then gets zero, never a negative width.
    return {left, card.top(), std::max(0.0, right - left), card.height()};
}

QStringList SelectableModuleCard::titleLines() const { return layOutLines(m_title, titleFont(), titleRect().width()); }

QSize SelectableModuleCard::sizeHint() const
{
    // Asks for room for the title on one line; wrapping starts only when the layout gives less.
    const double titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(m_title);
    const double width = HubSpacing::s14 * 2 + HubSize::onboardingIcon + HubSpacing::s10 + titleWidth;
    // The constructor fixed the height, so the minimum height is the card's height with its growth
    // included.
    return {static_cast<int>(std::ceil(width * HubMotion::selectedScale)), minimumHeight()};
}

QSize SelectableModuleCard::minimumSizeHint() const
{
    // Counts only the icon and the outer paddings, as the title can be wrapped and cut.
    const double width = HubSpacing::s14 * 2 + HubSize::onboardingIcon;
    return {static_cast<int>(std::ceil(width * HubMotion::selectedScale)), minimumHeight()};
}

void SelectableModuleCard::paintEvent(QPaintEvent*)
{
    const Look look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape already holds the scale, so it is filled before the painter is scaled; afterwards
    // it would be scaled twice.
    painter.fillPath(cardShape(), SystemPalette::controlBackground(palette()));
    const QRectF card = cardRect();
    // From here on everything is laid out in the resting card's coordinates and grows with it.
    painter.translate(card.center());
    painter.scale(look.scale, look.scale);
    painter.translate(-card.center());

    const double iconSide = HubSize::onboardingIcon;
    const QRectF icon(card.left() + HubSpacing::s14, card.center().y() - iconSide / 2, iconSide, iconSide);
    ModuleIcon::paint(painter, icon, m_systemImage, m_color);

    const QStringList lines = titleLines();
    const QFontMetricsF metrics(titleFont());
    const QRectF title = titleRect();
    // Centres the block of lines and finds the first baseline. With two lines, a spacing of 20, an
    // ascent of 15 and the centre at 40, it is 40 - 20 + 15 = 35, and the second is 55.
    double y = title.center().y() - metrics.lineSpacing() * lines.size() / 2 + metrics.ascent();
    painter.setFont(titleFont());
    painter.setPen(palette().color(QPalette::Text));
    for (const QString& line : lines) {
        painter.drawText(QPointF(title.left(), y), line);
        y += metrics.lineSpacing();
    }

    // The border lies inside the card's edge.
    const double border = HubSize::onboardingCardBorder;
    // A pen draws half its width on each side of the path, so the path moves in by half: a border
    // of 2 is inset by 1. The corner radius shrinks by the same amount to stay parallel to the
    // edge.
    const QRectF inner = card.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(look.border, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, HubRadius::onboardingCard - border / 2, HubRadius::onboardingCard - border / 2);

    if (look.checkmarkOpacity > 0) {
        const double side = checkmarkSize();
        const QRectF mark(card.right() - HubSpacing::s8 - side, card.top() + HubSpacing::s8, side, side);
        // The mark scales around its own centre, on top of the card's scale. Its opacity and
        // transform are undone afterwards.
        painter.save();
        painter.setOpacity(look.checkmarkOpacity);
        painter.translate(mark.center());
        painter.scale(look.checkmarkScale, look.checkmarkScale);
        painter.translate(-mark.center());
        SystemSymbol::paint(painter, mark, u"checkmark.circle.fill", side, SystemPalette::tint(palette()));
        painter.restore();
    }
}

} // namespace HubDesign

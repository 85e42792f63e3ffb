/*
 * Draws a selectable capsule whose colours come from one number, the selection, running from 0 to
 * 1. A click only runs the action; the owner then calls setSelected, which flips the checked state
 * at once and lets the driver move the selection towards it. Each step repaints, and the paint
 * code derives text and background from the same value, so the two stay in step.
 */
#include <ModuleTools/Views/ToolChip.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ModuleTools {

namespace {

// Blends each channel linearly: black to white at 0.25 gives 0.25 for red, green and blue. The
// result is opaque, whatever alpha the inputs carry.
QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()));
}

QFont chipFont() { return HubDesign::HubFont::compactIndicator(); }

} // namespace

ToolChip::ToolChip(const QString& title, bool isSelected, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_selection(isSelected ? 1 : 0)
    , m_driver(this)
{
    setText(title);
    setCheckable(true);
    setChecked(isSelected);
    setFont(chipFont());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function would throw, so a chip without an action just ignores the
        // click.
        if (action)
            action();
    });
    connect(&m_driver, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        // Clamped so that the selection stays between its two ends and mix never leaves the valid
        // colour range.
        m_selection = m_from + (m_to - m_from) * std::clamp(progress, 0.0, 1.0);
        update();
    });
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

void ToolChip::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    // Starts from the value now shown, not from 0 or 1: a chip turned off at 0.4 fades from 0.4 to
    // 0 without a jump.
    m_from = m_selection;
    m_to = selected ? 1 : 0;
    // Nobody would see the fade of a hidden chip, so it takes the end value directly.
    if (!isVisible()) {
        m_selection = m_to;
        update();
        return;
    }
    m_driver.play(HubDesign::HubMotion::resolved(HubDesign::HubMotion::control,
                                                 HubDesign::IslandEnvironment::reducesMotion(this)));
}

QColor ToolChip::textColor() const
{
    const QColor off = HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this));
    return mix(off, QColor(0, 0, 0), m_selection);
}

QColor ToolChip::backgroundColor() const
{
    return mix(HubDesign::HubColor::Notch::surfaceElevated(), QColor(255, 255, 255), m_selection);
}

QSize ToolChip::sizeHint() const
{
    // Measured with the same font that paintEvent draws with; a different one could cut the title
    // off.
    const QFontMetrics metrics(chipFont());
    const int horizontal = static_cast<int>(HubDesign::HubSpacing::s10);
    const int vertical = static_cast<int>(HubDesign::HubSpacing::s4);
    return {metrics.horizontalAdvance(text()) + 2 * horizontal, metrics.height() + 2 * vertical};
}

// The title stays on one line: the chip never gives up its width.
QSize ToolChip::minimumSizeHint() const { return sizeHint(); }

void ToolChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, backgroundColor());
    painter.setFont(chipFont());
    painter.setPen(textColor());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace ModuleTools

/*
 * Draws a capsule button whose text and background colours both follow one amount between 0 and 1.
 * setSelected() sets the target and starts the driver, whose progress moves the amount and
 * repaints; the colours are mixed afresh on each paint. A click doesn't select the chip by itself:
 * its owner has to call setSelected().
 */
#include <ModulePrompter/Views/PrompterChip.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ModulePrompter {

namespace {

// An amount of 0 gives the first colour and 1 the second; 0.25 between 0.2 and 0.6 gives 0.3.
// Alpha isn't carried over, so the result is opaque.
QColor blend(const QColor& from, const QColor& to, double amount)
{
    const auto mix = [amount](double a, double b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())));
}

} // namespace

PrompterChip::PrompterChip(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_driver(new HubDesign::AnimationDriver(this))
{
    setText(title);
    setFont(HubDesign::HubFont::tab());
    setCheckable(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_driver, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        // Deselecting at an amount of 0.5 gives 0.5 + (0 - 0.5) * 0.5 = 0.25 at half progress.
        m_amount = m_from + ((m_isSelected ? 1.0 : 0.0) - m_from) * progress;
        update();
    });
}

void PrompterChip::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    // The fade starts from the amount now on screen, so reversing it midway doesn't jump. It must
    // be set before the driver plays, as each step reads it.
    m_from = m_amount;
    // Nothing to see change before the chip is shown.
    if (!isVisible()) {
        // A fade still running would otherwise overwrite the final amount set next.
        m_driver->stop();
        m_amount = selected ? 1 : 0;
        update();
        return;
    }
    m_driver->play(HubDesign::HubMotion::resolved(HubDesign::HubMotion::control,
                                                  HubDesign::IslandEnvironment::reducesMotion(this)));
    // The flags in this event say which states changed, not their new values, so selected is set
    // here for a deselection as well.
    QAccessibleStateChangeEvent event(this, [] {
        QAccessible::State state;
        state.selected = true;
        return state;
    }());
    QAccessible::updateAccessibility(&event);
}

QColor PrompterChip::textColor() const
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    return blend(HubDesign::HubColor::Notch::textSecondary(contrast), HubDesign::HubColor::Notch::tabActiveText(),
                 m_amount);
}

QColor PrompterChip::backgroundColor() const
{
    return blend(HubDesign::HubColor::Notch::surfaceElevated(), HubDesign::HubColor::Notch::tabActiveBackground(),
                 m_amount);
}

QSize PrompterChip::sizeHint() const
{
    // Rounded up, so that a fractional text width is never cut off.
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 2 * HubDesign::HubSpacing::s10)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * HubDesign::HubSpacing::s4)));
}

void PrompterChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    const QRectF capsule(rect());
    // A radius of half the height makes the ends full half circles.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(capsule, Qt::AlignCenter, text());
}

} // namespace ModulePrompter

/*
 * Lays out a charging bolt, a percentage text and a battery glyph in one row and keeps them in
 * step with a BatteryState. A new state comes in through setBattery, which starts the bolt's fade
 * when charging begins or ends, hands level and fill to the glyph and lets refresh rewrite the
 * percentage, the accessible name and value, and the colours. The fade runs between two stored
 * opacities, driven by the progress callback set up in the constructor. idealWidth works out the
 * row's width from the same inputs without a widget.
 */
#include <NotchKit/Views/IslandBatteryLabel.h>

#include <NotchKit/Views/BatteryGlyph.h>
#include <NotchKit/Views/IslandLabelParts.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace NotchKit {

namespace {

const QString boltSymbol = QStringLiteral("bolt.fill");

} // namespace

IslandBatteryLabel::IslandBatteryLabel(BatteryState battery, bool showsPercentage, QWidget* parent)
    : QWidget(parent)
    , m_battery(battery)
    , m_showsPercentage(showsPercentage)
    , m_bolt(new IslandLabelParts::SymbolPart(boltSymbol, this))
    , m_percentage(new IslandLabelParts::TextPart(this))
    , m_glyph(new BatteryGlyph(battery.level, fillColor(battery), this))
    , m_boltFade(new HubDesign::AnimationDriver(this))
{
    QHBoxLayout* row = IslandLabelParts::makeRow(this);
    row->addWidget(m_bolt, 0, Qt::AlignVCenter);
    row->addWidget(m_percentage, 0, Qt::AlignVCenter);
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    IslandLabelParts::presentAsOneElement(this);
    // The first state is shown at once; only later changes of charging fade.
    m_bolt->setVisible(battery.isCharging);
    m_percentage->setVisible(showsPercentage);

    connect(m_boltFade, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        const double eased = std::clamp(progress, 0.0, 1.0);
        m_bolt->setOpacity(m_boltFrom + (m_boltTo - m_boltFrom) * eased);
        // The bolt gives up its room only when a fade to 0 has run to its end. A fade in also
        // reaches 1, so the target has to be checked as well.
        if (eased >= 1 && m_boltTo == 0 && !m_bolt->isHidden()) {
            m_bolt->hide();
            relayout();
        }
    });

    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    refresh();
}

void IslandBatteryLabel::setBattery(const BatteryState& battery)
{
    // A repeated reading stops here and does not disturb a fade under way.
    if (m_battery == battery)
        return;
    // Compared before m_battery is overwritten, or the change could no longer be seen.
    const bool boltChanges = battery.isCharging != m_battery.isCharging;
    m_battery = battery;
    if (boltChanges)
        fadeBolt(battery.isCharging);
    m_glyph->setLevel(battery.level);
    m_glyph->setFill(fillColor(battery));
    refresh();
}

void IslandBatteryLabel::setShowsPercentage(bool shows)
{
    if (m_showsPercentage == shows)
        return;
    m_showsPercentage = shows;
    m_percentage->setVisible(shows);
    relayout();
}

void IslandBatteryLabel::relayout()
{
    // A part that comes or goes changes the width at once, not on the next turn of the loop.
    layout()->invalidate();
    updateGeometry();
}

// Asks for the part's own hidden flag, so the answer does not depend on whether the label itself
// is on screen.
bool IslandBatteryLabel::showsBolt() const { return !m_bolt->isHidden(); }

QString IslandBatteryLabel::percentageText() const { return m_percentage->text(); }

QString IslandBatteryLabel::accessibilityTitle(const BatteryState& battery)
{
    // Power saver comes first: a battery that is charging in that mode is announced as power
    // saver.
    if (battery.isLowPowerMode)
        return tr("Battery, power saver");
    if (battery.isCharging)
        return tr("Battery, charging");
    return tr("Battery");
}

QColor IslandBatteryLabel::fillColor(const BatteryState& battery)
{
    const std::optional<HubCore::HubStatus> status = battery.status();
    return status ? HubDesign::color(*status) : HubDesign::HubColor::Notch::textPrimary();
}

int IslandBatteryLabel::idealWidth(const BatteryState& battery, bool showsPercentage, const QLocale& locale)
{
    // -1 marks a part left out, which keeps it apart from a part that is there with a width of 0.
    const int bolt = battery.isCharging ? IslandLabelParts::symbolWidth(boltSymbol) : -1;
    const int percentage = showsPercentage ? IslandLabelParts::textWidth(HubDesign::percentText(battery.level, locale))
                                           : -1;
    const int glyph = BatteryGlyph::glyphSize().width();
    // Parts left out take no room and no spacing.
    if (bolt >= 0 && percentage >= 0)
        return IslandLabelParts::rowWidth({bolt, percentage, glyph});
    if (bolt >= 0)
        return IslandLabelParts::rowWidth({bolt, glyph});
    if (percentage >= 0)
        return IslandLabelParts::rowWidth({percentage, glyph});
    return IslandLabelParts::rowWidth({glyph});
}

void IslandBatteryLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void IslandBatteryLabel::fadeBolt(bool in)
{
    // A new fade starts from the opacity on screen, so reversing one does not jump: a fade from 1
    // to 0 at progress 0.25 shows 0.75, and charging again then runs from 0.75 to 1. This must be
    // read before the two ends are overwritten below.
    const double shown = m_bolt->isHidden()
                             ? 0.0
                             : m_boltFrom + (m_boltTo - m_boltFrom) * std::clamp(m_boltFade->progress(), 0.0, 1.0);
    m_boltFrom = shown;
    m_boltTo = in ? 1.0 : 0.0;
    // Fading in takes the room right away, with the opacity set before the bolt appears. Fading
    // out leaves the room to the progress callback.
    if (in) {
        m_bolt->setOpacity(shown);
        m_bolt->show();
        relayout();
    }
    m_boltFade->play(HubDesign::HubMotion::resolved(HubDesign::HubMotion::control,
                                                    HubDesign::IslandEnvironment::reducesMotion(this)));
}

void IslandBatteryLabel::refresh()
{
    m_percentage->setText(HubDesign::percentText(m_battery.level, locale()));
    setAccessibleName(accessibilityTitle(m_battery));
    IslandLabelParts::setAccessibleValue(this, percentageText());
    applyColors();
}

void IslandBatteryLabel::applyColors()
{
    m_bolt->setColor(HubDesign::color(HubDesign::HubStatus::ok));
    m_percentage->setColor(
        HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this)));
}

} // namespace NotchKit

/*
 * Shows the announcer's battery state and cross-fades from one state to the next. Each change
 * reported by the announcer runs follow, which stores the state, hands symbol, texts, level and
 * fill to the child widgets, and then either ends their animations at once or plays them on a
 * shared curve. The transition driver feeds its progress to the symbol, which paints the old and
 * new pictures over each other. Contrast and locale changes take shorter paths that recolour the
 * symbol or rewrite the texts from the stored state, without a blend.
 */
#include <NotchKit/Views/PowerPeekView.h>

#include <NotchKit/SystemEvents/PowerAnnouncer.h>
#include <NotchKit/Views/BatteryGlyph.h>
#include <NotchKit/Views/IslandBatteryLabel.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace NotchKit {

namespace {

constexpr double symbolPixelSize = 14;

} // namespace

// One symbol replacing another: the old one fades out as the new one fades in.
class PowerPeekView::Symbol final : public QWidget {
public:
    explicit Symbol(QWidget* parent) : QWidget(parent)
    {
        const int side = static_cast<int>(std::ceil(symbolPixelSize));
        setFixedSize(side, side);
    }

    const QString& name() const { return m_name; }
    const QColor& color() const { return m_color; }

    // Keeps the current symbol as the one to fade out only if the name or colour really changes.
    // When just the charge level moves, the old name is cleared and the symbol is painted at full
    // opacity while the transition runs.
    void replace(const QString& name, const QColor& color, bool replacing)
    {
        if (replacing && (name != m_name || color != m_color)) {
            m_fromName = m_name;
            m_fromColor = m_color;
        } else {
            m_fromName.clear();
        }
        m_name = name;
        m_color = color;
        update();
    }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }
    // An empty m_fromName means nothing is fading, so the old symbol is forgotten as soon as the
    // blend is complete.
    void setProgress(double progress)
    {
        m_progress = std::clamp(progress, 0.0, 1.0);
        if (m_progress >= 1)
            m_fromName.clear();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_name.isEmpty())
            return;
        QPainter painter(this);
        const QRectF area = rect();
        // At progress 0.25 the old symbol is painted at opacity 0.75 and the new one over it at
        // 0.25.
        if (!m_fromName.isEmpty() && m_progress < 1) {
            painter.setOpacity(1 - m_progress);
            HubDesign::SystemSymbol::paint(painter, area, m_fromName, symbolPixelSize, m_fromColor);
            painter.setOpacity(m_progress);
        }
        HubDesign::SystemSymbol::paint(painter, area, m_name, symbolPixelSize, m_color);
    }

private:
    QString m_name;
    QColor m_color;
    QString m_fromName;
    QColor m_fromColor;
    double m_progress = 1;
};

PowerPeekView::PowerPeekView(QPointer<PowerAnnouncer> announcer, QWidget* parent)
    : QWidget(parent)
    , m_announcer(std::move(announcer))
    , m_layout(new HubDesign::PeekLayout(this))
    , m_symbol(new Symbol(nullptr))
    , m_title(HubDesign::PeekTextStyles::makeTitle({}))
    , m_percentage(HubDesign::PeekTextStyles::makeValue({}, std::nullopt))
    , m_glyph(new BatteryGlyph(0, HubDesign::HubColor::Notch::textPrimary()))
    , m_transition(new HubDesign::AnimationDriver(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(m_title);
    m_layout->addTrailing(m_percentage);
    m_layout->addTrailing(m_glyph);

    connect(m_transition, &HubDesign::AnimationDriver::progressed, this,
            [this](double progress) { m_symbol->setProgress(progress); });
    if (m_announcer)
        connect(m_announcer.data(), &PowerAnnouncer::changed, this, [this] { follow(true); });
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    // Runs last, when all children and connections exist, and without animation, so the view opens
    // on the finished picture.
    follow(false);
}

QString PowerPeekView::symbolName(const BatteryState& battery)
{
    // Charging is tested first because a charging battery is normally plugged in too; the plug
    // symbol therefore means connected but not charging.
    if (battery.isCharging)
        return QStringLiteral("bolt.fill");
    if (battery.isPluggedIn)
        return QStringLiteral("powerplug.fill");
    return QStringLiteral("bolt.slash.fill");
}

// Contrast affects only the last case, a battery that is neither charging nor plugged in.
QColor PowerPeekView::symbolColor(const BatteryState& battery, bool increasedContrast)
{
    if (battery.isCharging)
        return HubDesign::color(HubDesign::HubStatus::ok);
    if (battery.isPluggedIn)
        return HubDesign::HubColor::Notch::textPrimary();
    return HubDesign::HubColor::Notch::textSecondary(increasedContrast);
}

QString PowerPeekView::symbol() const { return m_symbol->name(); }

QColor PowerPeekView::shownSymbolColor() const { return m_symbol->color(); }

// Takes over the announcer's state. A missing announcer counts as no battery, which hides the
// whole layout.
void PowerPeekView::follow(bool animated)
{
    const std::optional<BatteryState> battery = m_announcer ? m_announcer->battery() : std::nullopt;
    if (animated && battery == m_battery)
        return;
    // Only a change from one drawn state to another blends; the first state simply appears.
    const bool blends = animated && m_battery && battery;
    // Stored before the early return, so a battery that comes back after a gap finds no previous
    // state and appears without a blend.
    m_battery = battery;
    m_layout->setVisible(m_battery.has_value());
    if (!m_battery)
        return;

    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    m_symbol->replace(symbolName(*m_battery), symbolColor(*m_battery, contrast), blends);
    applyTexts();
    m_glyph->setLevel(m_battery->level);
    m_glyph->setFill(IslandBatteryLabel::fillColor(*m_battery));
    // The setters above may have started animations of their own; they are ended here so that no
    // part of a first state is seen moving.
    if (!blends) {
        m_glyph->levelAnimation()->finishNow();
        m_glyph->fillAnimation()->finishNow();
        m_transition->finishNow();
        return;
    }
    // The whole content moves on one curve, the same with reduced motion.
    const HubDesign::HubAnimation curve = HubDesign::HubMotion::resolved(
        HubDesign::HubMotion::control, HubDesign::IslandEnvironment::reducesMotion(this));
    // Replays the level animation on the shared curve, but only if the new level set it running;
    // an unchanged level stays still.
    m_transition->play(curve);
    if (m_glyph->levelAnimation()->state() == QAbstractAnimation::Running)
        m_glyph->levelAnimation()->play(curve);
}

void PowerPeekView::applyTexts()
{
    if (!m_battery)
        return;
    m_title->setText(m_battery->powerTitle());
    m_percentage->setText(HubDesign::percentText(m_battery->level, locale()));
}

void PowerPeekView::applyColors()
{
    if (m_battery)
        m_symbol->setColor(symbolColor(*m_battery, HubDesign::IslandEnvironment::increasesContrast(this)));
}

void PowerPeekView::changeEvent(QEvent* event)
{
    // The percentage is formatted with the widget's locale, so the texts are made again from the
    // stored state.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        applyTexts();
    QWidget::changeEvent(event);
}

} // namespace NotchKit

/*
 * Shows the day's prayer times as a card with a title, a countdown and one row per prayer.
 * rebuild() makes the rows afresh when the schedule, the settings or the island environment
 * change, and records each row's prayer by position. The rows ask highlightOpacity() for their
 * background at every paint, so one animated number drives the fade of both the old and the new
 * current row. The countdown runs apart from this: scheduleTick() arms itself again each second,
 * from showEvent() until hideEvent() or zero.
 */
#include <ModuleTurkey/Views/PrayerCard.h>

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerClock.h>
#include <ModuleTurkey/Prayer/PrayerSchedule.h>
#include <ModuleTurkey/Prayer/Province.h>
#include <ModuleTurkey/Views/TurkeyCardTitle.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace ModuleTurkey {

namespace {

// The current row's rounded background, at the opacity the card's highlight gives it now.
class PrayerRow final : public QWidget {
public:
    // The function is called at each paint, so it must stay valid as long as the row. The card
    // passes one that captures itself, and it owns the rows.
    PrayerRow(std::function<double()> opacity, QWidget* parent) : QWidget(parent), m_opacity(std::move(opacity)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double opacity = std::clamp(m_opacity(), 0.0, 1.0);
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setOpacity(opacity);
        painter.setBrush(HubDesign::HubColor::Notch::surfaceElevated());
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
    }

private:
    std::function<double()> m_opacity;
};

} // namespace

QString PrayerCard::countdown(qint64 seconds)
{
    // A moment already past shows 0:00:00. Otherwise 3,725 seconds give 1:02:05, and hours are
    // neither padded nor wrapped, so 90,000 seconds give 25:00:00.
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The highlight starts at 1.0, so the first current row is fully lit without a fade. The texts are
// created empty and filled by the rebuild() at the end.
PrayerCard::PrayerCard(PrayerSchedule& schedule, TurkeySettings& settings, HubCore::Scheduler& scheduler,
                       QWidget* parent)
    : HubDesign::NotchCard(parent)
    , m_schedule(schedule)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_highlight(new HubDesign::AnimatedNumber(1.0, this))
{
    m_title = new TurkeyCardTitle({}, QStringLiteral("moon.stars"), this);
    addWidget(m_title);

    auto* countdownRow = new QHBoxLayout;
    countdownRow->setSpacing(4);
    m_countdownPhrase = new HubDesign::OneLineText({}, this);
    m_countdownPhrase->setFont(HubDesign::HubFont::cardBody());
    m_countdown = new HubDesign::OneLineText({}, this);
    m_countdown->setFont(HubDesign::HubFont::cardBody());
    m_countdown->setColor(HubDesign::HubColor::Notch::textPrimary());
    countdownRow->addWidget(m_countdownPhrase);
    countdownRow->addWidget(m_countdown);
    countdownRow->addStretch(1);
    addLayout(countdownRow);

    m_rows = new QWidget(this);
    m_rows->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    addWidget(m_rows);
    // The rows do not watch the animation themselves, so each step asks them to repaint. Only
    // direct children are the rows; their labels lie one level deeper.
    connect(m_highlight, &HubDesign::AnimatedNumber::changed, m_rows, [this] {
        for (QWidget* row : m_rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            row->update();
    });

    connect(&schedule, &PrayerSchedule::changed, this, &PrayerCard::rebuild);
    connect(&settings, &TurkeySettings::changed, this, &PrayerCard::rebuild);
    HubDesign::IslandEnvironment::follow(this, [this] { rebuild(); });
    rebuild();
}

QString PrayerCard::titleText() const { return m_title->titleText()->text(); }

QString PrayerCard::countdownText() const { return m_countdownPhrase->text() + u' ' + m_countdown->text(); }

void PrayerCard::rebuild()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    m_title->setTitle(Province::resolve(m_settings.provincePlate()).name);
    //: %1 is the name of the next prayer; the countdown follows.
    m_countdownPhrase->setText(
        QCoreApplication::translate("PrayerCard", "%1 in").arg(prayerName(m_schedule.upcoming().prayer)));
    m_countdownPhrase->setColor(HubDesign::HubColor::Notch::textTertiary(contrast));

    // takeAt() gives up the item without freeing it or its widget, so both are deleted here. Doing
    // so at once leaves no old row to paint with an index into the lists cleared below.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rowTexts.clear();
    m_rowPrayers.clear();
    m_currentRow = -1;
    const std::optional<Prayer> current = m_schedule.current();
    // On the first build m_shownCurrent is still empty, and m_built keeps that from passing for a
    // change. A rebuild with the same current prayer, such as after a settings change, leaves a
    // running fade alone.
    if (m_built && current != m_shownCurrent) {
        // The highlight moves with the control ease, which reduced motion keeps.
        m_leavingCurrent = m_shownCurrent;
        // Starts from 0 however far an earlier fade had come: there the leaving row still has 1 -
        // 0 = 1 and the new one 0.
        m_highlight->jumpTo(0.0);
        m_highlight->animateTo(1.0, HubDesign::HubMotion::resolved(HubDesign::HubMotion::control,
                                                                   HubDesign::IslandEnvironment::reducesMotion(this)));
    }
    m_shownCurrent = current;
    m_built = true;
    for (const auto& [prayer, time] : m_schedule.today().ordered()) {
        const bool isCurrent = m_schedule.current() == prayer;
        const QColor color = isCurrent ? HubDesign::HubColor::Notch::textPrimary()
                                       : HubDesign::HubColor::Notch::textSecondary(contrast);
        const QFont font = isCurrent ? HubDesign::HubFont::cardTitle() : HubDesign::HubFont::cardBody();
        // The row's position, captured by value below. It matches the entry appended to
        // m_rowPrayers at the end of this pass.
        const int index = int(m_rowTexts.size());
        auto* row = new PrayerRow([this, index] { return highlightOpacity(index); }, m_rows);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->setSpacing(8);
        auto* symbol = new QLabel(HubDesign::SystemSymbol::text(prayerSymbol(prayer)), row);
        symbol->setFont(HubDesign::SystemSymbol::font(isCurrent ? 15 : 14));
        // One width for all symbols keeps the names aligned, although the current symbol is drawn
        // a size larger.
        symbol->setFixedWidth(int(HubDesign::HubSize::turkeyPrayerIconWidth));
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
        auto* name = new HubDesign::OneLineText(prayerName(prayer), row);
        name->setFont(font);
        name->setColor(color);
        auto* clock = new HubDesign::OneLineText(PrayerClock::string(time), row);
        clock->setFont(font);
        clock->setColor(color);
        layout->addWidget(symbol);
        layout->addWidget(name);
        layout->addStretch(1);
        layout->addSpacing(8);
        layout->addWidget(clock);
        if (isCurrent) {
            m_currentRow = int(m_rowTexts.size());
            row->setAccessibleDescription(QCoreApplication::translate("PrayerCard", "Selected"));
        }
        // Joins name and time, so that the row can be read out as one phrase.
        row->setAccessibleName(prayerName(prayer) + u' ' + PrayerClock::string(time));
        m_rowsLayout->addWidget(row);
        m_rowTexts.append({prayerName(prayer), PrayerClock::string(time)});
        m_rowPrayers.append(prayer);
    }
    updateCountdown();
}

double PrayerCard::highlightOpacity(int row) const
{
    // The empty test matters: an empty entry would equal an empty m_shownCurrent and light up
    // while no prayer is current.
    if (row < 0 || row >= m_rowPrayers.size() || !m_rowPrayers[row])
        return 0.0;
    const double progress = m_highlight->value();
    // The two rows share one progress value: at 0.25 the new current row has opacity 0.25 and the
    // one it replaces 0.75.
    if (m_rowPrayers[row] == m_shownCurrent)
        return progress;
    if (m_rowPrayers[row] == m_leavingCurrent)
        return 1.0 - progress;
    return 0.0;
}

void PrayerCard::updateCountdown()
{
    // Negative once the time has passed; countdown() turns that into zero.
    const qint64 left = m_scheduler.clock().wallNow().secsTo(m_schedule.upcoming().time);
    m_countdown->setText(countdown(left));
}

void PrayerCard::scheduleTick()
{
    // Dropping the pending tick first keeps a single chain, whether the call comes from the timer,
    // from showEvent() or from a schedule change.
    m_tick.reset();
    if (!isVisible())
        return;
    updateCountdown();
    // At zero the text waits for the schedule to move on instead of ticking on.
    if (m_scheduler.clock().wallNow() >= m_schedule.upcoming().time)
        return;
    // A single shot that leads back here, so visibility and the remaining time are tested anew
    // every second.
    m_tick = m_scheduler.after(1.0, [this] { scheduleTick(); });
}

void PrayerCard::showEvent(QShowEvent* event)
{
    HubDesign::NotchCard::showEvent(event);
    scheduleTick();
    // A schedule change starts the ticking again after it stopped at zero. The connection outlasts
    // hiding, so the unique flag prevents a second one at the next show; while the card is hidden,
    // scheduleTick() returns before arming anything.
    connect(&m_schedule, &PrayerSchedule::changed, this, &PrayerCard::scheduleTick, Qt::UniqueConnection);
}

void PrayerCard::hideEvent(QHideEvent* event)
{
    HubDesign::NotchCard::hideEvent(event);
    // Ends the chain now instead of letting one more tick fire on a hidden card.
    m_tick.reset();
}

} // namespace ModuleTurkey

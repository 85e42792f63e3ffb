#include <HubDesign/Components/EqualizerBars.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubAnimation.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QAbstractAnimation>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace HubDesign {

namespace {

// Runs until stopped and reports the seconds since it started, on a grid of `stepsPerSecond`;
// the bars read their rhythms off it. Qt's animation clock ticks about 60 times a second, and on
// X11 every repaint of the island's translucent window costs a flush and a round trip to the
// server however small it is; every step still lies on the rhythm's curve.
class RhythmClock final : public QAbstractAnimation {
public:
    RhythmClock(std::function<void(double)> tick, QObject* parent) : QAbstractAnimation(parent), m_tick(std::move(tick))
    {
    }

    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override
    {
        const long long step = static_cast<long long>(currentTime) * EqualizerBars::stepsPerSecond / 1000;
        if (step == m_step)
            return;
        m_step = step;
        m_tick(static_cast<double>(step) / EqualizerBars::stepsPerSecond);
    }

    void updateState(State newState, State oldState) override
    {
        // The caller shows the first step itself when it starts the clock.
        if (newState == Running && oldState == Stopped)
            m_step = 0;
    }

private:
    std::function<void(double)> m_tick;
    long long m_step = 0;
};

} // namespace

double EqualizerBars::Loop::heightAt(double elapsed) const
{
    if (heights.empty())
        return HubSize::equalizerMinimumHeight;
    if (!(duration > 0) || !(elapsed > 0) || !std::isfinite(elapsed))
        return heights.front();
    const double phase = std::fmod(elapsed, duration) / duration;
    for (std::size_t k = 0; k + 1 < keyTimes.size() && k + 1 < heights.size(); ++k) {
        if (phase <= keyTimes[k + 1]) {
            const double length = keyTimes[k + 1] - keyTimes[k];
            const double local = length > 0 ? (phase - keyTimes[k]) / length : 1.0;
            return heights[k] + (heights[k + 1] - heights[k]) * easedFraction(HubEasing::easeInOut, local);
        }
    }
    return heights.back();
}

int EqualizerBars::barCount()
{
    return static_cast<int>(HubMotion::equalizerRhythm().size());
}

double EqualizerBars::width(int barCount)
{
    const int n = std::max(1, barCount);
    return n * HubSize::equalizerBarWidth + (n - 1) * HubSize::equalizerBarSpacing;
}

double EqualizerBars::barHeight(double level)
{
    const double clamped = level > 0 ? std::min(level, 1.0) : 0.0;
    return HubSize::equalizerMinimumHeight
           + (HubSize::equalizerMaximumHeight - HubSize::equalizerMinimumHeight) * clamped;
}

EqualizerBars::Loop EqualizerBars::loop(const HubMotion::EqualizerRhythm& rhythm)
{
    Loop result;
    for (double level : rhythm.levels)
        result.heights.push_back(barHeight(level));
    const std::size_t m = std::max<std::size_t>(2, rhythm.levels.size());
    // A rhythm of fewer than two levels holds its height across the one segment.
    while (result.heights.size() < m)
        result.heights.push_back(result.heights.empty() ? barHeight(0) : result.heights.back());
    for (std::size_t k = 0; k < m; ++k)
        result.keyTimes.push_back(static_cast<double>(k) / static_cast<double>(m - 1));
    result.duration = rhythm.duration;
    return result;
}

double EqualizerBars::restHeight(int index)
{
    const auto& rhythms = HubMotion::equalizerRhythm();
    if (index < 0 || index >= static_cast<int>(rhythms.size()) || rhythms[index].levels.empty())
        return barHeight(0);
    return barHeight(rhythms[index].levels.front());
}

EqualizerBars::EqualizerBars(bool isAnimating, QWidget* parent)
    : QWidget(parent)
    , m_wantsMotion(isAnimating)
    , m_rhythm(new RhythmClock([this](double elapsed) { tick(elapsed); }, this))
{
    hideFromAccessibility(this);
    m_rhythm->setObjectName(QStringLiteral("rhythm"));
    for (int i = 0; i < barCount(); ++i) {
        m_loops.push_back(loop(HubMotion::equalizerRhythm()[i]));
        m_shown.push_back(restHeight(i));
        auto* settle = new AnimatedNumber(restHeight(i), this);
        settle->setObjectName(QStringLiteral("settle"));
        connect(settle, &AnimatedNumber::changed, this, [this, i, settle] {
            m_shown[i] = settle->value();
            update();
        });
        m_settles.push_back(settle);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    IslandEnvironment::follow(this, [this] { refresh(); });
}

void EqualizerBars::setAnimating(bool animating)
{
    if (m_wantsMotion == animating)
        return;
    m_wantsMotion = animating;
    refresh();
}

double EqualizerBars::shownHeight(int index) const
{
    return index >= 0 && index < static_cast<int>(m_shown.size()) ? m_shown[index] : 0.0;
}

QSize EqualizerBars::sizeHint() const
{
    return {static_cast<int>(std::ceil(width(barCount()))), static_cast<int>(std::ceil(HubSize::equalizerMaximumHeight))};
}

bool EqualizerBars::isOnScreen() const
{
    return isVisible() && IslandEnvironment::isShowing(this);
}

void EqualizerBars::refresh()
{
    if (!isOnScreen()) {
        // Nothing animates where nobody can see it.
        rest();
        return;
    }
    setLooping(m_wantsMotion && !IslandEnvironment::reducesMotion(this));
}

void EqualizerBars::setLooping(bool looping)
{
    if (m_isLooping == looping)
        return;
    m_isLooping = looping;
    if (looping) {
        for (AnimatedNumber* settle : m_settles)
            settle->jumpTo(settle->value());
        // Every rhythm starts again from its first level.
        m_rhythm->stop();
        tick(0);
        m_rhythm->start();
        return;
    }
    m_rhythm->stop();
    for (int i = 0; i < barCount(); ++i)
        settle(i);
}

void EqualizerBars::settle(int index)
{
    // From the height shown now, not from the last keyframe, back to rest.
    const double shown = m_shown[index];
    const double restAt = restHeight(index);
    AnimatedNumber* spring = m_settles[index];
    spring->jumpTo(shown);
    if (shown != restAt)
        spring->animateTo(restAt, HubMotion::meter);
}

void EqualizerBars::rest()
{
    m_isLooping = false;
    m_rhythm->stop();
    for (int i = 0; i < barCount(); ++i) {
        m_settles[i]->jumpTo(restHeight(i));
        m_shown[i] = restHeight(i);
    }
    update();
}

void EqualizerBars::tick(double elapsed)
{
    for (std::size_t i = 0; i < m_loops.size(); ++i)
        m_shown[i] = m_loops[i].heightAt(elapsed);
    update();
}

void EqualizerBars::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void EqualizerBars::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    rest();
}

void EqualizerBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = HubSize::equalizerBarWidth / 2.0;
    const double middle = height() / 2.0;
    for (int i = 0; i < static_cast<int>(m_shown.size()); ++i) {
        const double h = m_shown[i];
        const double left = i * (HubSize::equalizerBarWidth + HubSize::equalizerBarSpacing);
        QPainterPath path;
        path.addRoundedRect(QRectF(left, middle - h / 2.0, HubSize::equalizerBarWidth, h), radius, radius);
        painter.fillPath(path, HubColor::Notch::textPrimary());
    }
}

} // namespace HubDesign

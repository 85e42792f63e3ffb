/*
 * Plays a looping keyframe animation of small bars, and springs them back to rest when it ends. A
 * single decision point starts or stops the loop from the caller's wish, visibility and the
 * reduced-motion setting. While looping, a clock reading becomes a step number, the step gives
 * every bar's height, and a single-shot timer sleeps until a step whose rounded heights differ
 * from those drawn. Loop and springs both write the shown heights, which pass through one redraw
 * check before the widget updates and signals. An outside drawer can instead ask for coming
 * changes and paint them itself, and the timer then stays off. Painting takes cached images, one
 * per bar and pixel height.
 */
#include <HubDesign/Components/EqualizerBars.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SteadySeconds.h>
#include <HubDesign/Tokens/HubAnimation.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

// How many steps ahead the bars look for one that changes their drawing; with none, they wake
// there and look again.
constexpr long long lookAhead = 2 * EqualizerBars::stepsPerSecond;

} // namespace

// Wraps the time into one cycle, finds the segment holding that phase and eases between its two
// heights. With key times 0, 0.5 and 1 and a duration of 2 s, 2.5 s wraps to 0.5 s, phase 0.25,
// which is halfway through the first segment.
double EqualizerBars::Loop::heightAt(double elapsed) const
{
    if (heights.empty())
        return HubSize::equalizerMinimumHeight;
    // Written as negated comparisons so that NaN also ends up here, before it can reach fmod.
    if (!(duration > 0) || !(elapsed > 0) || !std::isfinite(elapsed))
        return heights.front();
    const double phase = std::fmod(elapsed, duration) / duration;
    for (std::size_t k = 0; k + 1 < keyTimes.size() && k + 1 < heights.size(); ++k) {
        if (phase <= keyTimes[k + 1]) {
            const double length = keyTimes[k + 1] - keyTimes[k];
            // Two equal key times would divide by zero; such a segment counts as finished instead.
            const double local = length > 0 ? (phase - keyTimes[k]) / length : 1.0;
            return heights[k] + (heights[k + 1] - heights[k]) * easedFraction(HubEasing::easeInOut, local);
        }
    }
    // Reached when the key times end before the phase, or when there is only one height and so no
    // segment.
    return heights.back();
}

int EqualizerBars::barCount() { return static_cast<int>(HubMotion::equalizerRhythm().size()); }

double EqualizerBars::width(int barCount)
{
    const int n = std::max(1, barCount);
    return n * HubSize::equalizerBarWidth + (n - 1) * HubSize::equalizerBarSpacing;
}

double EqualizerBars::barHeight(double level)
{
    // NaN fails the comparison and becomes 0, so the result stays between the minimum and maximum
    // height.
    const double clamped = level > 0 ? std::min(level, 1.0) : 0.0;
    return HubSize::equalizerMinimumHeight
           + (HubSize::equalizerMaximumHeight - HubSize::equalizerMinimumHeight) * clamped;
}

// Spreads the levels evenly over the cycle: four levels get the key times 0, 1/3, 2/3 and 1. At
// least two keyframes are made, so the division by m - 1 never meets zero.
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

// Equals the first height of the same bar's loop, so a loop that starts from rest begins without a
// jump.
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
    , m_clock(steadySeconds)
    , m_rhythm(new QTimer(this))
{
    hideFromAccessibility(this);
    // Qt's animation clock would wake the program 60 times a second for 30 steps; this timer
    // wakes it only for a step that changes what is painted.
    m_rhythm->setObjectName(QStringLiteral("rhythm"));
    // Each wake plans the next one itself, because the gap between visible changes varies.
    m_rhythm->setSingleShot(true);
    m_rhythm->setTimerType(Qt::PreciseTimer);
    connect(m_rhythm, &QTimer::timeout, this, [this] { step(); });
    // The per-bar vectors are filled together and share one index; redraw relies on m_drawn being
    // as long as m_shown.
    for (int i = 0; i < barCount(); ++i) {
        m_loops.push_back(loop(HubMotion::equalizerRhythm()[i]));
        m_shown.push_back(restHeight(i));
        m_drawn.push_back(devicePixels(restHeight(i), devicePixelRatioF()));
        auto* settle = new AnimatedNumber(restHeight(i), this);
        settle->setObjectName(QStringLiteral("settle"));
        connect(settle, &AnimatedNumber::changed, this, [this, i, settle] {
            m_shown[i] = settle->value();
            redraw(devicePixelRatioF());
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

// At a ratio of 2, a shown height of 5.3 becomes 10.6, rounds to 11 device pixels and is reported
// as 5.5.
double EqualizerBars::drawnHeight(int index) const
{
    const double ratio = devicePixelRatioF();
    return devicePixels(shownHeight(index), ratio) / ratio;
}

// An empty clock falls back to the steady one. m_startedAt is a reading of the clock in use when
// the loop began, so a swap during a loop shifts its phase.
void EqualizerBars::setClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(steadySeconds); }

int EqualizerBars::devicePixels(double height, double ratio) { return static_cast<int>(std::lround(height * ratio)); }

QSize EqualizerBars::sizeHint() const
{
    return {static_cast<int>(std::ceil(width(barCount()))),
            static_cast<int>(std::ceil(HubSize::equalizerMaximumHeight))};
}

bool EqualizerBars::isOnScreen() const { return isVisible() && IslandEnvironment::isShowing(this); }

// Every start or stop of the loop is decided here, apart from hiding, which rests the bars
// directly.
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
        // Springs write m_shown too, so each is pinned at its present value before the loop takes
        // over.
        for (AnimatedNumber* settle : m_settles)
            settle->jumpTo(settle->value());
        // Every rhythm starts again from its first level.
        m_startedAt = m_clock();
        // The step is shown before the next is scheduled, since scheduleAfter compares coming
        // steps with what m_drawn holds.
        showStep(0, devicePixelRatioF());
        scheduleAfter(0, devicePixelRatioF());
        return;
    }
    m_rhythm->stop();
    // Shown ahead, the heights on screen are the loop's now, not the last ones drawn here.
    if (m_drawnAhead)
        showStep(stepNow(), devicePixelRatioF());
    for (int i = 0; i < barCount(); ++i)
        settle(i);
}

void EqualizerBars::settle(int index)
{
    // From the height shown now, not from the last keyframe, back to rest.
    const double shown = m_shown[index];
    const double restAt = restHeight(index);
    AnimatedNumber* spring = m_settles[index];
    // The loop writes m_shown without telling the spring, whose own value may be old, so it is
    // first moved to the height on screen.
    spring->jumpTo(shown);
    if (shown != restAt)
        spring->animateTo(restAt, HubMotion::meter);
}

// Puts the bars at rest at once, without springs. As looping is cleared, the next start plays the
// rhythms from their first level.
void EqualizerBars::rest()
{
    m_isLooping = false;
    m_rhythm->stop();
    for (int i = 0; i < barCount(); ++i) {
        m_settles[i]->jumpTo(restHeight(i));
        m_shown[i] = restHeight(i);
    }
    redraw(devicePixelRatioF());
}

void EqualizerBars::step()
{
    if (m_drawnAhead)
        return;
    // The step comes from the clock, not from a count of wakes, so a late timer skips missed steps
    // instead of falling behind.
    const long long now = stepNow();
    // Asking the widget for its ratio looks up its screen; once a wake is enough.
    const double ratio = devicePixelRatioF();
    showStep(now, ratio);
    scheduleAfter(now, ratio);
}

long long EqualizerBars::stepNow() const
{
    // A wake on the step's instant counts as on it, whatever the rounding of the clock's seconds.
    const double elapsed = (m_clock() - m_startedAt) * stepsPerSecond + 1e-6;
    // A clock reading before the start, or one that is not finite, counts as step 0; converting
    // NaN to an integer would be undefined.
    return elapsed > 0 && std::isfinite(elapsed) ? static_cast<long long>(std::floor(elapsed)) : 0;
}

std::vector<double> EqualizerBars::heightsAt(long long step) const
{
    const double elapsed = static_cast<double>(step) / stepsPerSecond;
    std::vector<double> heights;
    heights.reserve(m_loops.size());
    for (const Loop& loop : m_loops)
        heights.push_back(loop.heightAt(elapsed));
    return heights;
}

void EqualizerBars::showStep(long long step, double ratio)
{
    m_shown = heightsAt(step);
    redraw(ratio);
}

std::vector<int> EqualizerBars::pixelsAt(long long step, double ratio) const
{
    std::vector<int> pixels;
    for (const double height : heightsAt(step))
        pixels.push_back(devicePixels(height, ratio));
    return pixels;
}

// Compares with what was last drawn, not with the step before, so small movements add up until
// they reach a whole pixel.
bool EqualizerBars::changesDrawing(long long step, double ratio) const { return pixelsAt(step, ratio) != m_drawn; }

// Walks the step grid through the interval and keeps the moments whose pixels differ from the
// previous step's. From 0.05 s to 0.15 s after the start, that checks steps 2, 3 and 4 and
// compares step 2 with step 1.
std::vector<double> EqualizerBars::changesBetween(double from, double until, double ratio) const
{
    std::vector<double> moments;
    if (!m_isLooping || !(until > from) || !std::isfinite(from) || !std::isfinite(until))
        return moments;
    // The small tolerance keeps a `from` that lies on a step, but was rounded slightly above it,
    // from skipping that step.
    const auto first = static_cast<long long>(std::ceil((from - m_startedAt) * stepsPerSecond - 1e-6));
    const long long start = std::max(0LL, first);
    // Step 0 has no predecessor; the empty vector makes it count as a change whenever there are
    // bars.
    std::vector<int> before = start > 0 ? pixelsAt(start - 1, ratio) : std::vector<int>();
    for (long long step = start;; ++step) {
        const double moment = m_startedAt + static_cast<double>(step) / stepsPerSecond;
        if (moment >= until)
            break;
        std::vector<int> pixels = pixelsAt(step, ratio);
        if (pixels != before)
            moments.push_back(moment);
        before = std::move(pixels);
    }
    return moments;
}

// Rounds the moment to a step as stepNow does, so a moment from changesBetween paints its own
// step. The shown heights are left untouched.
void EqualizerBars::paintAt(QPainter& painter, double moment) const
{
    const double elapsed = (moment - m_startedAt) * stepsPerSecond + 1e-6;
    const long long step = elapsed > 0 && std::isfinite(elapsed) ? static_cast<long long>(std::floor(elapsed)) : 0;
    paintHeights(painter, heightsAt(step));
}

void EqualizerBars::setDrawnAhead(bool ahead)
{
    if (m_drawnAhead == ahead)
        return;
    m_drawnAhead = ahead;
    if (ahead) {
        m_rhythm->stop();
        return;
    }
    // Back to drawing each step here, from where the loop is now.
    if (m_isLooping)
        step();
}

void EqualizerBars::scheduleAfter(long long step, double ratio)
{
    if (m_drawnAhead)
        return;
    // If step 10 is drawn and step 14 is the first to differ, the timer is set for step 14; if
    // none differs, it wakes at step 70 and searches again.
    long long next = step + 1;
    while (next < step + lookAhead && !changesDrawing(next, ratio))
        ++next;
    // Counted from the start of the loop rather than from now, so timer delays do not accumulate.
    const double due = m_startedAt + static_cast<double>(next) / stepsPerSecond;
    // Never early: a wake before the step would find the drawing unchanged and sleep again.
    const double wait = std::ceil((due - m_clock()) * 1000.0);
    // A step already due gives a wait of 0, and the upper bound is the look-ahead of two seconds.
    m_rhythm->start(static_cast<int>(std::clamp(wait, 0.0, 1000.0 * lookAhead / stepsPerSecond)));
}

// Both the loop and the springs end here. It records the new pixel heights, and repaints and
// signals only when one differs or the bars are drawn ahead.
void EqualizerBars::redraw(double ratio)
{
    // Shown ahead, what is on screen is the loop's, not what was drawn here last.
    bool changed = m_drawnAhead;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const int drawn = devicePixels(m_shown[i], ratio);
        if (drawn != m_drawn[i]) {
            m_drawn[i] = drawn;
            changed = true;
        }
    }
    if (!changed)
        return;
    update();
    emit drawingChanged();
}

void EqualizerBars::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void EqualizerBars::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden widget needs no spring back, so the bars go straight to rest.
    rest();
}

void EqualizerBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter);
}

void EqualizerBars::paint(QPainter& painter) const { paintHeights(painter, m_shown); }

void EqualizerBars::paintHeights(QPainter& painter, const std::vector<double>& heights) const
{
    // The ratio comes from the target being painted on, which may be an image with a different
    // density from the widget's screen.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const int tallest = devicePixels(HubSize::equalizerMaximumHeight, ratio);
    if (ratio != m_spriteRatio) {
        // Each bar has a slot for every height from 0 to `tallest`, hence the + 1. The images are
        // valid for one ratio, so a new ratio discards them all.
        m_sprites.assign(m_loops.size() * static_cast<std::size_t>(tallest + 1), QImage());
        m_spriteRatio = ratio;
    }
    for (int i = 0; i < static_cast<int>(heights.size()); ++i) {
        // Keeps the sprite index within this bar's slots even if a spring passes the tallest
        // height or drops below zero.
        const int pixels = std::clamp(devicePixels(heights[i], ratio), 0, tallest);
        const QImage& image = sprite(i, pixels, ratio);
        // The image's offset is in device pixels, while the painter works in logical ones.
        painter.drawImage(QPointF(image.offset()) / ratio, image);
    }
}

// A bar drawn once for each of its heights: a step paints four small images, not four rounded
// shapes, 30 times a second.
const QImage& EqualizerBars::sprite(int index, int pixels, double ratio) const
{
    const int tallest = devicePixels(HubSize::equalizerMaximumHeight, ratio);
    // With a tallest height of 24, bar 2 at 10 pixels lies at 2 * 25 + 10 = 60.
    QImage& image = m_sprites[static_cast<std::size_t>(index * (tallest + 1) + pixels)];
    if (!image.isNull())
        return image;
    const double left = index * (HubSize::equalizerBarWidth + HubSize::equalizerBarSpacing) * ratio;
    // Centres the bar vertically, so it grows up and down equally. An odd height may put its edges
    // on half pixels, which the aligned rectangle below widens to cover.
    const double top = height() / 2.0 * ratio - pixels / 2.0;
    const QRectF bar(left, top, HubSize::equalizerBarWidth * ratio, pixels);
    const QRect covered = bar.toAlignedRect();
    // A bar of 0 pixels would give a null image, which cannot be painted on and would look like an
    // empty slot each time.
    image = QImage(covered.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setOffset(covered.topLeft());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(HubColor::Notch::textPrimary());
    const double radius = HubSize::equalizerBarWidth / 2.0 * ratio;
    painter.drawRoundedRect(bar.translated(-covered.topLeft()), radius, radius);
    painter.end();
    // Set after painting, so that the coordinates above count device pixels.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace HubDesign

/*
 * Paints an animated greeting: a waving hand, letters that come in one by one, a message line and
 * a row of module badges. Three drivers act as clocks, for the entrance, the wave and the hop;
 * each frame only asks for a repaint, and the pose functions work out every element's place from
 * the clocks' progress. refresh() is the one place that starts and stops playing, from the
 * widget's visibility, the island's state and the motion setting. A scheduler call that renews
 * itself sets the waves going. layout() gives the resting rectangles, and paintEvent() applies the
 * poses on top of them.
 */
#include <App/Onboarding/GreetingScene.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ModuleIcon.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubGreetingMotion.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubSpring.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Brimvale {

using namespace HubDesign;

namespace {

namespace Motion = HubGreetingMotion;

constexpr auto handSymbol = u"hand.wave.fill";
// Hand and badges grow from this scale as they pop in.
constexpr double popStartScale = 0.4;
// How far below its place the message starts.
constexpr double messageRise = HubSpacing::s6;
constexpr double stackSpacing = HubSpacing::s10;

// Each keyframe of the wave and the hop eases towards its target on this spring, from wherever
// the previous keyframe left off.
constexpr HubSpring keyframeSpring{0.5, 1.0};

// A target is in the unit of what it drives, degrees for the wave and points for the hop; a
// duration is in seconds.
struct Keyframe {
    double target;
    double duration;
};

// Up, down, up, then back to rest in twice the time, so the whole wave lasts five steps.
constexpr std::array<Keyframe, 4> waveKeyframes{{
    {Motion::waveUp, Motion::waveStep},
    {Motion::waveDown, Motion::waveStep},
    {Motion::waveUp, Motion::waveStep},
    {0.0, 2 * Motion::waveStep},
}};

constexpr double waveDuration()
{
    double total = 0;
    for (const Keyframe& keyframe : waveKeyframes)
        total += keyframe.duration;
    return total;
}

// The value `elapsed` seconds into `keyframes` played from `from`; past the end, the last target.
double keyframeValue(double from, double elapsed, const Keyframe* keyframes, std::size_t count)
{
    double value = from;
    for (std::size_t k = 0; k < count; ++k) {
        const Keyframe& keyframe = keyframes[k];
        if (elapsed < keyframe.duration)
            return value + (keyframe.target - value) * keyframeSpring.progress(elapsed);
        // The next keyframe starts from the value reached, not from the target. From 0 towards 10
        // with a progress of 0.9 at the end, it starts at 9, so the value doesn't jump at the
        // seam.
        value += (keyframe.target - value) * keyframeSpring.progress(keyframe.duration);
        elapsed -= keyframe.duration;
    }
    return count > 0 ? keyframes[count - 1].target : from;
}

// Runs until the last badge has landed: four badges add three staggers to the delay, the rise and
// the fall. With no badges the stagger part is 0 rather than negative.
double hopDuration(int badgeCount)
{
    return Motion::hopDelay + std::max(0, badgeCount - 1) * Motion::hopStagger + Motion::hopUp + Motion::hopDown;
}

// Badge `index`'s hop `elapsed` seconds after all badges started: held on the ground for its
// stagger, then up and down again. Negative is up.
double hopOffset(int index, double elapsed)
{
    const std::array<Keyframe, 3> keyframes{{
        {0.0, Motion::hopDelay + index * Motion::hopStagger},
        {-Motion::hopHeight, Motion::hopUp},
        {0.0, Motion::hopDown},
    }};
    // The hold is a plain wait at rest, not a spring.
    if (elapsed < keyframes[0].duration)
        return 0.0;
    // Skips the hold and counts time from its end, so badge 2 starts rising after the delay plus
    // two staggers.
    return keyframeValue(0.0, elapsed - keyframes[0].duration, keyframes.data() + 1, 2);
}

// The delay is part of the animation itself, so this and the other entrances can all be read from
// one clock that starts at zero. Each takes the reduced flag, which has to be the same here as
// when the clock's length was worked out.
HubAnimation handAnimation(bool reduced)
{
    return HubMotion::resolved(HubMotion::select.delayed(Motion::handDelay), reduced);
}

HubAnimation letterAnimation(int index, bool reduced)
{
    return HubMotion::resolved(Motion::letter.delayed(Motion::lettersStart + index * Motion::letterStagger), reduced);
}

HubAnimation messageAnimation(bool reduced) { return HubMotion::resolved(Motion::message, reduced); }

HubAnimation badgeAnimation(int index, bool reduced)
{
    return HubMotion::resolved(HubMotion::select.delayed(Motion::iconsStart + index * Motion::iconStagger), reduced);
}

double lerp(double from, double to, double t) { return from + (to - from) * t; }

QFont letterFont() { return HubFont::greetingTitle(); }

// QFont::pixelSize() is -1 for a font set in points, so the title font has to be sized in pixels.
double handSize() { return letterFont().pixelSize(); }

// The hand and the letters beside it.
QSizeF greetingRowSize(const QStringList& letters)
{
    // Widths are added letter by letter, without kerning between them, because layout() places
    // each letter by its own advance; both have to measure alike for the row to be centred.
    const QFontMetricsF metrics(letterFont());
    double lettersWidth = 0;
    for (const QString& letter : letters)
        lettersWidth += metrics.horizontalAdvance(letter);
    const double width = handSize() + (letters.isEmpty() ? 0.0 : stackSpacing + lettersWidth);
    return {width, std::max(handSize(), metrics.height())};
}

// The closest badges may stand when the row would be wider than the scene.
constexpr double closestBadgeSpacing = HubSpacing::s4;

// Three badges take three icons and two gaps. The check for zero keeps an empty row from having a
// negative gap.
double badgeRowWidth(qsizetype count, double spacing = stackSpacing)
{
    return count > 0 ? count * HubSize::greetingModuleIcon + (count - 1) * spacing : 0.0;
}

// The gap between badges in a scene `width` wide: the row's own while it fits; with more modules
// than that holds, the gaps close up (to no less than the closest spacing), so every badge shows.
double badgeSpacing(qsizetype count, double width)
{
    // Fewer than two badges have no gap, and would make the division below divide by zero.
    if (count < 2 || badgeRowWidth(count) <= width)
        return stackSpacing;
    // The room the icons leave is shared among the gaps. If five icons of 40 stood in a width of
    // 300, each gap would get (300 - 200) / 4 = 25 before the clamp.
    const double fitting = (width - count * HubSize::greetingModuleIcon) / static_cast<double>(count - 1);
    return std::clamp(fitting, closestBadgeSpacing, stackSpacing);
}

// The blur's three box passes each reach this far (device pixels) for a blur `radius` in points;
// three boxes of about the radius in width come close to a Gaussian of half the radius.
int boxReach(double radius, double ratio) { return std::max(0, static_cast<int>(std::lround(radius * ratio / 2.0))); }

// Room around a letter's image for the widest blur to spread into.
double glyphPadding(double ratio) { return (3 * boxReach(Motion::letterBlur, ratio) + 1) / ratio; }

// One box pass along rows or columns of a premultiplied image; outside the image is clear.
void boxPass(QImage& image, int reach, bool alongRows)
{
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    const qsizetype bytesPerLine = image.bytesPerLine();
    uchar* bits = image.bits();
    const int window = 2 * reach + 1;
    // Each line is read from a copy, because the loop overwrites pixels that still have to leave
    // the window's sum.
    std::vector<uchar> line(static_cast<std::size_t>(length) * 4);
    for (int l = 0; l < lines; ++l) {
        const auto pixel = [&](int i) {
            return alongRows ? bits + l * bytesPerLine + i * 4 : bits + i * bytesPerLine + l * 4;
        };
        for (int i = 0; i < length; ++i)
            std::memcpy(&line[static_cast<std::size_t>(i) * 4], pixel(i), 4);
        std::array<int, 4> sum{};
        // The window around pixel 0 reaches from -reach to reach; the part before the line is
        // clear and adds nothing.
        for (int i = 0; i <= reach && i < length; ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += line[static_cast<std::size_t>(i) * 4 + c];
        // A running sum makes the cost per pixel independent of the reach. With a reach of 1, the
        // values 0 0 90 0 0 become 0 30 30 30 0.
        for (int i = 0; i < length; ++i) {
            uchar* out = pixel(i);
            // The divisor is the full window even near the ends, so edges fade into the clear
            // surroundings. A sum is at most 255 times the window, so the result fits a byte, and
            // since no colour sum exceeds the alpha sum, the pixel stays validly premultiplied.
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<uchar>(sum[c] / window);
            // The sum is moved on for pixel i + 1 after pixel i was written: one pixel enters in
            // front and one leaves behind, each only if it lies on the line.
            const int entering = i + reach + 1;
            const int leaving = i - reach;
            for (int c = 0; c < 4; ++c) {
                if (entering < length)
                    sum[c] += line[static_cast<std::size_t>(entering) * 4 + c];
                if (leaving >= 0)
                    sum[c] -= line[static_cast<std::size_t>(leaving) * 4 + c];
            }
        }
    }
}

// Works on a deep copy, so the cached sharp image stays as it is. Rows and columns are separate
// passes, which together make a square box.
QImage blurred(const QImage& sharp, int reach)
{
    QImage image = sharp.copy();
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, reach, true);
        boxPass(image, reach, false);
    }
    return image;
}

} // namespace

// The letters are split from the member m_greeting, since the parameter has been moved from by
// then; m_greeting therefore has to be declared before m_letters.
GreetingScene::GreetingScene(QString greeting, QString message, QList<ModuleBadge> modules,
                             HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_greeting(std::move(greeting))
    , m_message(std::move(message))
    , m_modules(std::move(modules))
    , m_letters(graphemes(m_greeting))
    , m_scheduler(scheduler)
    , m_entrance(new AnimationDriver(this))
    , m_wave(new AnimationDriver(this))
    , m_hop(new AnimationDriver(this))
{
    hideFromAccessibility(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The drivers hold no positions; a frame only triggers a repaint, in which the poses are
    // worked out anew.
    for (AnimationDriver* driver : {m_entrance, m_wave, m_hop})
        connect(driver, &AnimationDriver::progressed, this, [this] { update(); });
    IslandEnvironment::follow(this, [this] { refresh(); });
}

// The pending call captures this, so it is dropped before anything else is taken down.
GreetingScene::~GreetingScene() { m_nextWave.reset(); }

// Splits into what a reader sees as single characters, so that an accent or a joined emoji moves
// with its base. An "e" followed by a combining acute is one entry of two code units. Empty text
// gives an empty list.
QStringList GreetingScene::graphemes(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

// Tells whether a wave is scheduled, not whether the hand is moving: it is true in the pauses
// between waves, and false off screen or with reduced motion.
bool GreetingScene::isWaving() const { return m_nextWave.isPending(); }

bool GreetingScene::reducesMotion() const { return IslandEnvironment::reducesMotion(this); }

void GreetingScene::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_visible = true;
    refresh();
}

void GreetingScene::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_visible = false;
    refresh();
}

void GreetingScene::refresh()
{
    const bool onScreen = m_visible && IslandEnvironment::isShowing(this);
    // Only a change starts or stops playing, so refresh() can be called repeatedly without
    // restarting the entrance or the wait for a wave.
    if (onScreen != m_onScreen) {
        m_onScreen = onScreen;
        if (onScreen)
            startPlaying();
        else
            stopPlaying();
    } else if (onScreen && reducesMotion()) {
        // Motion was reduced while waving: the hand and the badges come to rest now.
        m_nextWave.reset();
        m_wave->finishNow();
        m_hop->finishNow();
    }
    // Repaints even when nothing started or stopped, because the message colour depends on the
    // contrast setting and is read while painting.
    update();
}

void GreetingScene::startPlaying()
{
    // The entrance plays once per scene: m_isShown isn't cleared when the scene is hidden, so a
    // later return only schedules waves.
    if (!m_isShown) {
        m_isShown = true;
        // The setting is fixed for the whole entrance. The clock's length and the poses are worked
        // out from it separately, and a change halfway would make them disagree.
        m_reducedEntrance = reducesMotion();
        // One clock for every entrance, long enough for the last of them to settle.
        const bool reduced = m_reducedEntrance;
        std::vector<HubAnimation> entrances{handAnimation(reduced), messageAnimation(reduced)};
        // The last letter has the longest delay, so it stands for all of them; the same goes for
        // the last badge.
        if (!m_letters.isEmpty())
            entrances.push_back(letterAnimation(m_letters.size() - 1, reduced));
        if (!m_modules.isEmpty())
            entrances.push_back(badgeAnimation(m_modules.size() - 1, reduced));
        double total = 0;
        for (const HubAnimation& entrance : entrances)
            total = std::max(total, entrance.totalDuration().value_or(0));
        // A linear run over the full time lets entranceElapsed() turn progress back into seconds;
        // each element's own curve is applied afterwards.
        m_entrance->play(HubAnimation::linear(total));
    }
    if (reducesMotion())
        return;
    // The first wave comes without a hop; the ones it schedules after itself have one.
    scheduleWave(Motion::firstWave, false);
}

void GreetingScene::stopPlaying()
{
    // No clock runs where nobody can see the scene; whatever was entering is in place when it returns.
    m_nextWave.reset();
    // Finishing the clocks, rather than just stopping them, puts each running element in its end
    // pose.
    for (AnimationDriver* driver : {m_entrance, m_wave, m_hop}) {
        if (driver->state() != QAbstractAnimation::Stopped)
            driver->finishNow();
    }
}

void GreetingScene::scheduleWave(double delay, bool withHop)
{
    // Each call schedules its successor, and m_nextWave holds whichever is pending. Resetting that
    // one handle therefore ends the whole chain.
    m_nextWave = m_scheduler.after(delay, [this, withHop] {
        wave(withHop);
        scheduleWave(Motion::waveInterval, true);
    });
}

void GreetingScene::wave(bool withHop)
{
    // The angle has to be read before the driver restarts, as handPose() takes it from the wave
    // still running. A wave that interrupts another then goes on from the hand's present angle.
    m_waveFrom = handPose().angle;
    ++m_waves;
    m_wave->play(HubAnimation::linear(waveDuration()));
    if (!withHop)
        return;
    ++m_hops;
    // The hop is counted above even without badges, but the clock runs only when there is
    // something to move.
    if (!m_modules.isEmpty())
        m_hop->play(HubAnimation::linear(hopDuration(m_modules.size())));
}

double GreetingScene::entranceElapsed() const
{
    // Half of a two-second entrance gives 1.0, the time that the delayed animations expect.
    return m_entrance->progress() * m_entrance->animation().totalDuration().value_or(0);
}

namespace {

// Progress of one element's entrance; settled elements sit exactly in their shown pose.
double entranceProgress(bool isShown, const HubAnimation& animation, double elapsed)
{
    if (!isShown)
        return 0.0;
    // Returns exactly 1 once the time is up, so that no small remainder of a curve leaves an
    // element slightly off its place.
    if (elapsed >= animation.totalDuration().value_or(0))
        return 1.0;
    return animation.progress(elapsed);
}

} // namespace

// Combines two independent motions: opacity and scale from the entrance, the angle from the wave.
// Before the first showing the current motion setting is used, afterwards the one fixed at the
// start.
GreetingScene::Pose GreetingScene::handPose() const
{
    const bool reduced = m_isShown ? m_reducedEntrance : reducesMotion();
    const double p = entranceProgress(m_isShown, handAnimation(reduced), entranceElapsed());
    Pose pose;
    // Opacity is limited to 0 to 1, while the scale takes the progress as it is and may overshoot:
    // a progress of 1.1 gives 0.4 + 0.6 * 1.1 = 1.06.
    pose.opacity = std::clamp(p, 0.0, 1.0);
    if (!reduced)
        pose.scale = lerp(popStartScale, 1.0, p);
    // An ended (or never started) wave rests exactly at its last keyframe.
    if (m_wave->progress() < 1.0)
        pose.angle = keyframeValue(m_waveFrom, m_wave->progress() * waveDuration(), waveKeyframes.data(),
                                   waveKeyframes.size());
    return pose;
}

// An index outside the letters gives a default pose. With reduced motion only the opacity changes,
// with no rise and no blur.
GreetingScene::Pose GreetingScene::letterPose(int index) const
{
    if (index < 0 || index >= m_letters.size())
        return {};
    const bool reduced = m_isShown ? m_reducedEntrance : reducesMotion();
    const double p = entranceProgress(m_isShown, letterAnimation(index, reduced), entranceElapsed());
    Pose pose;
    pose.opacity = std::clamp(p, 0.0, 1.0);
    if (!reduced) {
        pose.verticalOffset = Motion::letterRise * (1.0 - p);
        // A progress above 1 would make the radius negative, so it stops at 0; the offset may pass
        // its place and come back.
        pose.blur = std::max(0.0, Motion::letterBlur * (1.0 - p));
    }
    return pose;
}

GreetingScene::Pose GreetingScene::messagePose() const
{
    const bool reduced = m_isShown ? m_reducedEntrance : reducesMotion();
    const double p = entranceProgress(m_isShown, messageAnimation(reduced), entranceElapsed());
    Pose pose;
    pose.opacity = std::clamp(p, 0.0, 1.0);
    if (!reduced)
        pose.verticalOffset = messageRise * (1.0 - p);
    return pose;
}

GreetingScene::Pose GreetingScene::badgePose(int index) const
{
    if (index < 0 || index >= m_modules.size())
        return {};
    const bool reduced = m_isShown ? m_reducedEntrance : reducesMotion();
    const double p = entranceProgress(m_isShown, badgeAnimation(index, reduced), entranceElapsed());
    Pose pose;
    pose.opacity = std::clamp(p, 0.0, 1.0);
    if (!reduced)
        pose.scale = lerp(popStartScale, 1.0, p);
    // The hop sets only the vertical offset, which the badge's entrance leaves alone, so the two
    // can overlap.
    if (m_hop->progress() < 1.0)
        pose.verticalOffset = hopOffset(index, m_hop->progress() * hopDuration(m_modules.size()));
    return pose;
}

QColor GreetingScene::messageColor() const
{
    return HubColor::Notch::textSecondary(IslandEnvironment::increasesContrast(this));
}

// The natural size, with the message uncut and the badges at their full spacing. An empty message
// or badge list adds neither its height nor the gap above it.
QSizeF GreetingScene::contentSize() const
{
    const QSizeF row = greetingRowSize(m_letters);
    double width = row.width();
    double height = row.height();
    if (!m_message.isEmpty()) {
        const QFontMetricsF messageMetrics(HubFont::cardBody());
        width = std::max(width, messageMetrics.horizontalAdvance(m_message));
        height += stackSpacing + messageMetrics.height();
    }
    if (!m_modules.isEmpty()) {
        width = std::max(width, badgeRowWidth(m_modules.size()));
        height += stackSpacing + HubSize::greetingModuleIcon;
    }
    return {width, height};
}

// Worked out from the current widget size on each call, with no animation in it. The order has to
// match contentSize(), whose height centres the whole block; when the widget is lower than the
// content, the block runs over equally at top and bottom.
GreetingScene::Layout GreetingScene::layout() const
{
    Layout result;
    const QSizeF content = contentSize();
    const double width = this->width();
    double y = (height() - content.height()) / 2.0;

    const QFontMetricsF letterMetrics(letterFont());
    const QSizeF row = greetingRowSize(m_letters);
    const double rowHeight = row.height();
    double x = (width - row.width()) / 2.0;
    result.hand = QRectF(x, y + (rowHeight - handSize()) / 2.0, handSize(), handSize());
    // Letters start one gap after the hand, and each next one follows by its predecessor's
    // advance.
    x += handSize() + stackSpacing;
    for (const QString& letter : m_letters) {
        const double advance = letterMetrics.horizontalAdvance(letter);
        result.letters.emplace_back(x, y + (rowHeight - letterMetrics.height()) / 2.0, advance, letterMetrics.height());
        x += advance;
    }
    y += rowHeight;

    if (!m_message.isEmpty()) {
        y += stackSpacing;
        const double messageHeight = QFontMetricsF(HubFont::cardBody()).height();
        // The message gets the full width of the scene, so that paintEvent() can centre it or cut
        // it to that width.
        result.message = QRectF(0, y, width, messageHeight);
        y += messageHeight;
    }

    if (!m_modules.isEmpty()) {
        y += stackSpacing;
        const double side = HubSize::greetingModuleIcon;
        const double spacing = badgeSpacing(m_modules.size(), width);
        // The row has to be measured with the same spacing that the loop steps by, or it would not
        // be centred.
        x = (width - badgeRowWidth(m_modules.size(), spacing)) / 2.0;
        for (qsizetype i = 0; i < m_modules.size(); ++i) {
            result.badges.emplace_back(x, y, side, side);
            x += side + spacing;
        }
    }
    return result;
}

QRectF GreetingScene::handRect() const { return layout().hand; }

// Gives an empty rectangle for an index outside the badges.
QRectF GreetingScene::badgeRect(int index) const
{
    const Layout laidOut = layout();
    if (index < 0 || index >= static_cast<int>(laidOut.badges.size()))
        return {};
    return laidOut.badges[index];
}

QTransform GreetingScene::handTransform() const
{
    const QRectF rect = handRect();
    const Pose pose = handPose();
    const QPointF centre = rect.center();
    // The anchor is a fraction of the hand's rectangle: an x of 0.25 on a rectangle 40 wide that
    // starts at 10 would be 20.
    const QPointF wrist(rect.x() + Motion::wristAnchor.x() * rect.width(),
                        rect.y() + Motion::wristAnchor.y() * rect.height());
    // QTransform applies the last call first, so a point is turned about the wrist and then scaled
    // about the centre. Each pair of translations moves its fixed point to the origin and back.
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(pose.scale, pose.scale);
    transform.translate(-centre.x(), -centre.y());
    transform.translate(wrist.x(), wrist.y());
    transform.rotate(pose.angle);
    transform.translate(-wrist.x(), -wrist.y());
    return transform;
}

QSize GreetingScene::sizeHint() const
{
    const QSizeF content = contentSize();
    // Rounded up, as a fraction cut off would leave less room than the content needs.
    return {static_cast<int>(std::ceil(content.width())), static_cast<int>(std::ceil(content.height()))};
}

QSize GreetingScene::minimumSizeHint() const
{
    // The message may be cut short; the row and the badges may not.
    QSize size = sizeHint();
    // Takes the badges at their closest spacing, the least that badgeSpacing() gives, so they
    // still fit at this width. The height stays that of sizeHint().
    const double width = std::max(greetingRowSize(m_letters).width(),
                                  badgeRowWidth(m_modules.size(), closestBadgeSpacing));
    size.setWidth(static_cast<int>(std::ceil(width)));
    return size;
}

// Returns a reference into the cache, which a call with another ratio empties, so it should be
// used at once. The index isn't checked and must be that of a letter.
const QImage& GreetingScene::glyphImage(int index, double blur, double ratio)
{
    // Made for the device painted on, so a render into a sharper image stays sharp.
    if (ratio != m_glyphRatio || m_glyphs.size() != static_cast<std::size_t>(m_letters.size())) {
        m_glyphs.clear();
        m_glyphs.resize(m_letters.size());
        m_glyphRatio = ratio;
    }
    Glyph& glyph = m_glyphs[index];
    if (glyph.sharp.isNull()) {
        const QFont font = letterFont();
        const QFontMetricsF metrics(font);
        // With a widest reach of 4 pixels at a ratio of 2 this is (3 * 4 + 1) / 2 = 6.5 points on
        // each side: three passes spread 12 pixels, and one more stays clear.
        const double padding = glyphPadding(ratio);
        const QSizeF logical(metrics.horizontalAdvance(m_letters[index]) + 2 * padding, metrics.height() + 2 * padding);
        glyph.sharp = QImage(std::max(1, static_cast<int>(std::ceil(logical.width() * ratio))),
                             std::max(1, static_cast<int>(std::ceil(logical.height() * ratio))),
                             QImage::Format_ARGB32_Premultiplied);
        // The ratio is set before the painter starts, so the text is placed in points although the
        // image is measured in pixels.
        glyph.sharp.setDevicePixelRatio(ratio);
        glyph.sharp.fill(Qt::transparent);
        QPainter painter(&glyph.sharp);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(HubColor::Notch::textPrimary());
        // The letter's cell starts at the padding on both axes, which is why paintEvent() draws
        // the image that much up and to the left.
        painter.drawText(QPointF(padding, padding + metrics.ascent()), m_letters[index]);
    }
    // Blurred images are kept by whole-pixel reach, so frames with nearly equal radii share one. A
    // radius of 3 at a ratio of 2 has a reach of 3; one of 0.4 rounds to 0 and gives the sharp
    // image.
    const int reach = boxReach(blur, ratio);
    if (reach == 0)
        return glyph.sharp;
    auto found = glyph.blurred.find(reach);
    if (found == glyph.blurred.end())
        found = glyph.blurred.emplace(reach, blurred(glyph.sharp, reach)).first;
    return found->second;
}

void GreetingScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Layout laidOut = layout();

    const Pose hand = handPose();
    // Elements that are still invisible are skipped, so nothing is drawn before the entrance
    // reaches them.
    if (hand.opacity > 0) {
        painter.save();
        painter.setTransform(handTransform());
        painter.setOpacity(hand.opacity);
        SystemSymbol::paint(painter, laidOut.hand, handSymbol, handSize(), HubColor::Notch::textPrimary());
        painter.restore();
    }

    // Taken from the painter's device, which may be an image with another ratio than the widget's
    // screen.
    const double ratio = painter.device()->devicePixelRatioF();
    const double padding = glyphPadding(ratio);
    const QFont titleFont = letterFont();
    const double ascent = QFontMetricsF(titleFont).ascent();
    for (int i = 0; i < static_cast<int>(laidOut.letters.size()); ++i) {
        const Pose pose = letterPose(i);
        if (!(pose.opacity > 0))
            continue;
        const QRectF& rect = laidOut.letters[i];
        painter.setOpacity(pose.opacity);
        // The same rounding as in glyphImage() decides, so the switch from image to text comes
        // exactly when the blur has no reach left.
        if (boxReach(pose.blur, ratio) == 0) {
            // Sharp letters are set as text, so they stay crisp at any position.
            painter.setFont(titleFont);
            painter.setPen(HubColor::Notch::textPrimary());
            painter.drawText(QPointF(rect.x(), rect.y() + ascent + pose.verticalOffset), m_letters[i]);
            continue;
        }
        // On whole device pixels, so the image is not resampled.
        const QPointF origin(rect.x() - padding, rect.y() - padding + pose.verticalOffset);
        // At a ratio of 2, a position of 10.3 is 20.6 pixels, which rounds to 21 and is drawn at
        // 10.5.
        painter.drawImage(QPointF(std::round(origin.x() * ratio) / ratio, std::round(origin.y() * ratio) / ratio),
                          glyphImage(i, pose.blur, ratio));
    }
    // The letters set the opacity without saving the painter, so it is put back here for what
    // follows.
    painter.setOpacity(1);

    const Pose message = messagePose();
    // Without a message its rectangle was never set and is null.
    if (!laidOut.message.isNull() && message.opacity > 0) {
        const QFont messageFont = HubFont::cardBody();
        const QRectF rect = laidOut.message.translated(0, message.verticalOffset);
        painter.setOpacity(message.opacity);
        painter.setFont(messageFont);
        painter.setPen(messageColor());
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetricsF(messageFont).elidedText(m_message, Qt::ElideRight, rect.width()));
        painter.setOpacity(1);
    }

    for (int i = 0; i < static_cast<int>(laidOut.badges.size()); ++i) {
        const Pose pose = badgePose(i);
        if (!(pose.opacity > 0))
            continue;
        const QRectF& rect = laidOut.badges[i];
        const QPointF centre = rect.center();
        painter.save();
        // The hop is the outermost step, so its height isn't shrunk by the scale, which works
        // about the badge's own centre.
        painter.translate(0, pose.verticalOffset);
        painter.translate(centre);
        painter.scale(pose.scale, pose.scale);
        painter.translate(-centre);
        painter.setOpacity(pose.opacity);
        ModuleIcon::paint(painter, rect, m_modules[i].systemImage, m_modules[i].color);
        painter.restore();
    }
}

} // namespace Brimvale

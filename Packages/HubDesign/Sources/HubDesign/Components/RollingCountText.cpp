/*
 * Shows a number and, when it changes, slides and fades the old text out while the new one comes
 * in. Setting a value records when the roll began and how long it takes, besides starting the
 * animation driver. That gives two ways to find the progress: the driver's own, used for normal
 * painting, and one worked out from the steady clock, used when a host draws frames ahead. Both
 * end in the same number painting, which keeps shaped texts in a small cache. Changes to what is
 * shown go through one method that repaints and signals the host.
 */
#include <HubDesign/Components/RollingCountText.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/SteadySeconds.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

// Qt's animation clock: the frames a roll shows when it runs on its own.
constexpr double framesPerSecond = 60;

} // namespace

RollingCountText::RollingCountText(int value, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_previous(value)
    , m_roll(new AnimationDriver(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_roll, &AnimationDriver::progressed, this, [this] {
        // While the driver is being put back on the clock it stands at its start for a moment;
        // passing that on would show the wrong frame.
        if (!m_resuming)
            changed();
    });
}

QString RollingCountText::textOf(int value) const
{
    return m_format ? m_format(value, locale()) : locale().toString(value);
}

QString RollingCountText::text() const { return textOf(m_value); }

void RollingCountText::setValue(int value, const std::optional<HubAnimation>& animation)
{
    if (m_value == value)
        return;
    // Every digit is given the same width, so the length of the text stands for its width: 41 to
    // 42 needs no new layout, 99 to 100 does. It must be compared before the value is replaced.
    const bool widthChanges = textOf(value).size() != text().size();
    // A change in the middle of a roll starts from the number that roll was heading for, not from
    // the mix on screen.
    m_previous = m_value;
    m_value = value;
    if (animation) {
        m_rollStartedAt = steadySeconds();
        // An animation without a total duration is stored as -1, which the other methods read as a
        // roll without an end.
        m_rollLength = animation->totalDuration().value_or(-1.0);
        m_roll->play(*animation);
    } else {
        m_rollStartedAt = steadySeconds();
        // With a length of zero no moment from now on counts as rolling, so the steady clock
        // agrees with the finished driver.
        m_rollLength = 0;
        m_roll->finishNow();
    }
    if (widthChanges)
        updateGeometry();
    changed();
}

void RollingCountText::setFormat(Format format)
{
    m_format = std::move(format);
    m_layouts.clear();
    updateGeometry();
    changed();
}

void RollingCountText::setAlignment(Qt::Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    changed();
}

void RollingCountText::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    changed();
}

bool RollingCountText::isRolling() const
{
    // Drawn ahead, the driver may be stopped in the middle of a roll, so its state says nothing
    // and the recorded times decide.
    return m_drawnAhead ? rollsAt(steadySeconds()) : m_roll->state() == QAbstractAnimation::Running;
}

bool RollingCountText::rollsAt(double moment) const
{
    // The end itself is outside the roll: one begun at 10.0 that takes 0.5 still rolls at 10.49
    // and rests at 10.5.
    return m_rollLength < 0 || moment < m_rollStartedAt + m_rollLength;
}

std::vector<double> RollingCountText::changesBetween(double from, double until) const
{
    std::vector<double> moments;
    // Both bounds must be finite, because a roll without an end leaves the loop below only at
    // `until`. The negated comparison also turns away NaN.
    if (!isRolling() || !(until > from) || !std::isfinite(from) || !std::isfinite(until))
        return moments;
    const double end = m_rollLength < 0 ? until : m_rollStartedAt + m_rollLength;
    // A frame is drawn where it differs from the one before by a step of opacity: a spring's
    // long settling tail (and any overshoot, held at the end) draws nothing new.
    const HubAnimation& roll = m_roll->animation();
    const auto progressOf = [&](long long frame) {
        return std::clamp(roll.progress(static_cast<double>(frame) / framesPerSecond), 0.0, 1.0);
    };
    // Opacity is told apart in 255 steps: progress 0.500 and 0.501 both round to 128 and count as
    // one look.
    const auto look = [&](long long frame) { return std::lround(progressOf(frame) * 255.0); };
    // The first frame at or after `from`: 0.11 s into the roll is 6.6 frames, so frame 7. The tiny
    // subtraction keeps a time that lies on a frame from being rounded up to the next one.
    const auto first = std::max(0LL,
                                static_cast<long long>(std::ceil((from - m_rollStartedAt) * framesPerSecond - 1e-6)));
    // The frame just before the range is what is already on screen. Frame 0 has none before it,
    // and -1 matches no look, so it is always listed when in range.
    long before = first > 0 ? look(first - 1) : -1;
    long long frame = first;
    for (;; ++frame) {
        // Each moment is worked out from the start instead of added up, so rounding errors do not
        // gather over a long roll.
        const double moment = m_rollStartedAt + static_cast<double>(frame) / framesPerSecond;
        if (moment >= until || moment >= end)
            break;
        const long now = look(frame);
        if (now != before)
            moments.push_back(moment);
        before = now;
    }
    // The roll ends on the number at rest, exactly.
    if (m_rollLength >= 0 && end >= from && end < until && (frame == 0 || progressOf(frame - 1) < 1.0))
        moments.push_back(end);
    return moments;
}

void RollingCountText::paintAt(QPainter& painter, double moment)
{
    painter.save();
    const bool rolling = rollsAt(moment);
    // A moment before the start is drawn as the start; one after the end is drawn as the number at
    // rest.
    paintNumber(painter, rolling,
                rolling ? m_roll->animation().progress(std::max(0.0, moment - m_rollStartedAt)) : 1.0);
    painter.restore();
}

void RollingCountText::setDrawnAhead(bool ahead)
{
    if (m_drawnAhead == ahead)
        return;
    m_drawnAhead = ahead;
    if (ahead) {
        // Only the driver stops. The start time, length and animation stay, and they are enough to
        // draw any later moment.
        m_roll->stop();
        return;
    }
    // Back on Qt's clock where the roll is now, with no frame from its start in between.
    const double now = steadySeconds();
    // Nothing to resume when the driver already runs or when the roll has ended by the clock in
    // the meantime.
    if (m_roll->state() == QAbstractAnimation::Running || !rollsAt(now))
        return;
    m_resuming = true;
    m_roll->play(m_roll->animation());
    m_resuming = false;
    // Moves the restarted driver to the time already spent, in milliseconds: 0.25 s after the
    // start becomes 250.
    m_roll->setCurrentTime(static_cast<int>(std::lround((now - m_rollStartedAt) * 1000.0)));
}

double RollingCountText::textWidth(const QString& text, const QFont& font, const QLocale& locale)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (int digit = 0; digit <= 9; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(locale.toString(digit)));
    // Separators and signs keep their own width; every digit is given the widest digit's.
    double width = 0;
    for (const QChar character : text)
        width += character.isDigit() ? widest : metrics.horizontalAdvance(character);
    return width;
}

QSize RollingCountText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up, since a fraction cut off here would clip the last digit.
    return {static_cast<int>(std::ceil(textWidth(text(), font(), locale()))),
            static_cast<int>(std::ceil(metrics.height()))};
}

void RollingCountText::changed()
{
    update();
    Q_EMIT drawingChanged();
}

void RollingCountText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter);
}

void RollingCountText::paint(QPainter& painter)
{
    if (m_drawnAhead) {
        paintAt(painter, steadySeconds());
        return;
    }
    painter.save();
    paintNumber(painter, isRolling(), m_roll->progress());
    painter.restore();
}

void RollingCountText::paintNumber(QPainter& painter, bool rolling, double rollProgress)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // The sliding texts travel a full height, so they would leave the view without this clip.
    painter.setClipRect(rect());
    if (!rolling) {
        painter.setPen(m_color);
        drawText(painter, text(), 0);
        return;
    }
    const double progress = std::clamp(rollProgress, 0.0, 1.0);
    // Counting up the new number rises from below; counting down it drops from above.
    const double direction = m_value > m_previous ? 1.0 : -1.0;
    // With a height of 20, going from 3 to 4 at progress 0.25, the 3 stands at -5 with 75% of the
    // opacity and the 4 at +15 with 25%.
    const double travel = height() * direction;
    QColor leaving = m_color;
    leaving.setAlphaF(static_cast<float>(m_color.alphaF() * (1.0 - progress)));
    painter.setPen(leaving);
    drawText(painter, textOf(m_previous), -travel * progress);
    QColor arriving = m_color;
    arriving.setAlphaF(static_cast<float>(m_color.alphaF() * progress));
    painter.setPen(arriving);
    drawText(painter, text(), travel * (1.0 - progress));
}

// The reference points into the cache, so it holds only until the next call, which may erase or
// move entries; drawing uses it at once.
const QStaticText& RollingCountText::layoutOf(const QString& text)
{
    for (const auto& [shown, layout] : m_layouts)
        if (shown == text)
            return layout;
    // A roll shows two texts; older ones are not drawn again.
    if (m_layouts.size() >= 2)
        m_layouts.erase(m_layouts.begin());
    QStaticText layout(text);
    layout.setTextFormat(Qt::PlainText);
    layout.prepare(QTransform(), font());
    ++m_layoutsMade;
    return m_layouts.emplace_back(text, std::move(layout)).second;
}

// As one line aligned in the view, the way QPainter::drawText places it.
void RollingCountText::drawText(QPainter& painter, const QString& text, double yOffset)
{
    const QStaticText& layout = layoutOf(text);
    const QSizeF size = layout.size();
    // Swaps left and right in a right-to-left layout, so the tests below deal with visual sides
    // only.
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), m_alignment);
    double x = 0;
    if (alignment & Qt::AlignRight)
        x = width() - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = (width() - size.width()) / 2;
    double y = 0;
    if (alignment & Qt::AlignBottom)
        y = height() - size.height();
    else if (alignment & Qt::AlignVCenter)
        y = (height() - size.height()) / 2;
    painter.drawStaticText(QPointF(x, y + yOffset), layout);
}

void RollingCountText::changeEvent(QEvent* event)
{
    // The digits follow the user's locale, also when it changes while shown.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        // The cache is looked up by text alone, so layouts shaped in the old font would otherwise
        // be found again.
        m_layouts.clear();
        updateGeometry();
        changed();
    }
    QWidget::changeEvent(event);
}

} // namespace HubDesign

#pragma once

#include <HubDesign/Tokens/HubMotion.h>

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;
class QTimer;

namespace HubDesign {

class AnimatedNumber;

// The small playing-audio glyph: thin white bars that bounce in a loop while audio plays and
// spring back to rest when it stops. The bars loop only while they are on screen and motion is
// not reduced; clicks pass through them.
class EqualizerBars : public QWidget {
    Q_OBJECT
public:
    // One rhythm as keyframes: bar heights at evenly spaced key times, eased in and out between
    // them, repeating forever.
    struct Loop {
        std::vector<double> heights;
        std::vector<double> keyTimes;
        double duration = 0;

        // The height `elapsed` seconds after the loop started.
        double heightAt(double elapsed) const;
    };

    // The grid the looping bars take new heights on: each step moves a bar by under 2 pt. A step
    // that changes no bar by a whole device pixel is skipped: the bars sleep until the next one
    // that does.
    static constexpr int stepsPerSecond = 30;
    // Seconds on a steady clock; the rhythms read it.
    using Clock = std::function<double()>;

    // One bar per rhythm.
    static int barCount();
    // Width of a row of max(1, barCount) bars.
    static double width(int barCount);
    // Height of a bar at `level`, a fraction of the range between the shortest and tallest bar.
    static double barHeight(double level);
    static Loop loop(const HubMotion::EqualizerRhythm& rhythm);

    explicit EqualizerBars(bool isAnimating = false, QWidget* parent = nullptr);

    // The caller's wish that the bars move.
    bool isAnimating() const { return m_wantsMotion; }
    void setAnimating(bool animating);
    // The rhythms are running.
    bool isLooping() const { return m_isLooping; }
    // Height of bar `index` now, on its rhythm or its spring.
    double shownHeight(int index) const;
    // Height of bar `index` as painted: the shown height to the nearest device pixel.
    double drawnHeight(int index) const;
    // Replaces the real clock (tests run the rhythms in virtual time).
    void setClock(Clock clock);
    // Height of bar `index` at rest: its rhythm's first level.
    static double restHeight(int index);

    QSize sizeHint() const override;
    // Draws the bars as painted now, in the widget's own coordinates, over what is there.
    void paint(QPainter& painter) const;

    // While the bars loop their drawing is known ahead, for a drawer that hands frames to the
    // screen before their time: the moments on the bars' clock, in [from, until), at which the
    // drawing at `ratio` changes, and the drawing at one of them.
    std::vector<double> changesBetween(double from, double until, double ratio) const;
    void paintAt(QPainter& painter, double moment) const;
    // Someone shows the looping bars' frames ahead of time: the bars take no steps of their own,
    // and say `drawingChanged` when their drawing leaves the loop (they stop, rest or start
    // again), so that it is drawn as it comes from then on.
    void setDrawnAhead(bool ahead);
    bool isDrawnAhead() const { return m_drawnAhead; }

signals:
    // The painted bars changed: at most once a step, and only when a bar moved by a device pixel.
    void drawingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isOnScreen() const;
    void refresh();
    void setLooping(bool looping);
    void settle(int index);
    void rest();
    void step();
    long long stepNow() const;
    std::vector<double> heightsAt(long long step) const;
    std::vector<int> pixelsAt(long long step, double ratio) const;
    void paintHeights(QPainter& painter, const std::vector<double>& heights) const;
    void showStep(long long step, double ratio);
    void scheduleAfter(long long step, double ratio);
    static int devicePixels(double height, double ratio);
    bool changesDrawing(long long step, double ratio) const;
    const QImage& sprite(int index, int pixels, double ratio) const;
    void redraw(double ratio);

    bool m_wantsMotion;
    bool m_isLooping = false;
    std::vector<Loop> m_loops;
    std::vector<double> m_shown;
    // Device-pixel heights as last painted.
    std::vector<int> m_drawn;
    std::vector<AnimatedNumber*> m_settles;
    // One image per bar and device-pixel height, made when first painted.
    mutable std::vector<QImage> m_sprites;
    mutable double m_spriteRatio = 0;
    Clock m_clock;
    double m_startedAt = 0;
    bool m_drawnAhead = false;
    QTimer* m_rhythm;
};

} // namespace HubDesign

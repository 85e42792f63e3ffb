#pragma once

#include <HubDesign/Tokens/HubMotion.h>

#include <QWidget>

#include <vector>

class QAbstractAnimation;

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

    // How often the looping bars take a new height: each step moves a bar by under 2 pt.
    static constexpr int stepsPerSecond = 30;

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
    // Height of bar `index` as drawn now.
    double shownHeight(int index) const;
    // Height of bar `index` at rest: its rhythm's first level.
    static double restHeight(int index);

    QSize sizeHint() const override;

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
    void tick(double elapsed);

    bool m_wantsMotion;
    bool m_isLooping = false;
    std::vector<Loop> m_loops;
    std::vector<double> m_shown;
    std::vector<AnimatedNumber*> m_settles;
    QAbstractAnimation* m_rhythm;
};

} // namespace HubDesign

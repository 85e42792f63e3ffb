#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <map>
#include <vector>

namespace HubDesign {
class AnimationDriver;
}

namespace Brimvale {

// The animated welcome: a waving hand beside a greeting whose letters rise into place one after
// another, a message under it and a row of module badges that pop in and later hop.
//
// It plays by itself while on screen (visible, and its island showing): everything enters once,
// the hand waves after a short pause, then waves while the badges hop at a fixed interval. The
// waving runs on the given scheduler and stops when the scene leaves the screen or is destroyed;
// the entrances run on Qt's animation clock and are finished at once when it leaves. Under the
// island's reduced motion everything only fades in together, and nothing waves.
//
// Purely decorative: assistive tools see nothing of it (the peek's own label carries the text).
class GreetingScene final : public QWidget {
    Q_OBJECT
public:
    struct ModuleBadge {
        // Identifies the badge; may be empty.
        QString id;
        // Symbol name; an unknown or empty one draws the fallback glyph.
        QString systemImage;
        QColor color;
    };

    // How one element is drawn at this moment, relative to its place in the layout.
    struct Pose {
        double opacity = 1.0;
        // About the element's centre.
        double scale = 1.0;
        // Points; positive moves down.
        double verticalOffset = 0.0;
        // Blur radius in points.
        double blur = 0.0;
        // Degrees, clockwise on screen; the hand only, about its wrist.
        double angle = 0.0;
    };

    // `scheduler` must outlive the scene.
    GreetingScene(QString greeting, QString message, QList<ModuleBadge> modules, HubCore::Scheduler& scheduler,
                  QWidget* parent = nullptr);
    ~GreetingScene() override;

    // The user-perceived characters of `text`, each a whole grapheme cluster.
    static QStringList graphemes(const QString& text);

    const QString& greeting() const { return m_greeting; }
    const QString& message() const { return m_message; }
    const QList<ModuleBadge>& modules() const { return m_modules; }
    // One element per grapheme of the greeting, in order.
    const QStringList& letters() const { return m_letters; }

    // The entrance has started (it is never taken back).
    bool isShown() const { return m_isShown; }
    // A next wave is pending on the scheduler.
    bool isWaving() const;
    // How many waves and hops have started.
    int waves() const { return m_waves; }
    int hops() const { return m_hops; }

    // Poses at the drivers' current times; an index out of range reads as the resting pose.
    Pose handPose() const;
    Pose letterPose(int index) const;
    Pose messagePose() const;
    Pose badgePose(int index) const;
    QColor messageColor() const;

    // Where things are laid out in the scene's current size, before any pose is applied.
    QRectF handRect() const;
    QRectF badgeRect(int index) const;
    // The painter transform the hand is drawn with: its scale about the centre and its turn
    // about the wrist.
    QTransform handTransform() const;

    // The clocks the poses follow; tests set their times.
    HubDesign::AnimationDriver* entranceDriver() const { return m_entrance; }
    HubDesign::AnimationDriver* waveDriver() const { return m_wave; }
    HubDesign::AnimationDriver* hopDriver() const { return m_hop; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Layout {
        QRectF hand;
        std::vector<QRectF> letters;
        QRectF message;
        std::vector<QRectF> badges;
    };
    // One letter as a padded image, with its blurred forms made on demand.
    struct Glyph {
        QImage sharp;
        std::map<int, QImage> blurred;
    };

    void refresh();
    void startPlaying();
    void stopPlaying();
    void scheduleWave(double delay, bool withHop);
    void wave(bool withHop);
    bool reducesMotion() const;
    double entranceElapsed() const;
    Layout layout() const;
    QSizeF contentSize() const;
    const QImage& glyphImage(int index, double blur, double ratio);

    QString m_greeting;
    QString m_message;
    QList<ModuleBadge> m_modules;
    QStringList m_letters;
    HubCore::Scheduler& m_scheduler;

    HubDesign::AnimationDriver* m_entrance;
    HubDesign::AnimationDriver* m_wave;
    HubDesign::AnimationDriver* m_hop;
    HubCore::ScheduledTask m_nextWave;

    bool m_isShown = false;
    // Reduced motion as it was when the entrance started; the hidden poses follow it.
    bool m_reducedEntrance = false;
    bool m_visible = false;
    bool m_onScreen = false;
    int m_waves = 0;
    int m_hops = 0;
    double m_waveFrom = 0.0;

    std::vector<Glyph> m_glyphs;
    double m_glyphRatio = 0.0;
};

} // namespace Brimvale

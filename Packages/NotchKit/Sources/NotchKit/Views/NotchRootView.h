#pragma once

#include <NotchKit/Geometry/NotchMetrics.h>
#include <NotchKit/State/NotchState.h>

#include <HubDesign/Tokens/HubAnimation.h>

#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace HubCore {
class Scheduler;
class UserDefaults;
} // namespace HubCore

namespace HubDesign {
class AnimationDriver;
class IslandEnvironment;
} // namespace HubDesign

namespace NotchKit {

class DesktopAppearance;
class FileDropTarget;
class NotchViewModel;

// The one view of an island's panel: the black island hanging from the top centre at the size
// the model's metrics give, with the content of its state inside, a shadow below it while it
// shows anything, clicks and dropped files for the model, and the environment every island view
// reads. It tracks no hover of its own. Delays inside the island run on `scheduler`. The accent comes from
// `appDefaults`, the application's own store (not the island settings' store); without one the island is tinted blue.
class NotchRootView final : public QWidget {
    Q_OBJECT
public:
    NotchRootView(NotchViewModel& model, HubCore::Scheduler& scheduler, HubCore::UserDefaults* appDefaults = nullptr,
                  QWidget* parent = nullptr);
    ~NotchRootView() override;

    NotchViewModel& model() const { return m_model; }

    // The desktop's accessibility settings; every view inside reads them from the environment.
    void setSystemReducesMotion(bool on);
    bool systemReducesMotion() const { return m_systemReducesMotion; }
    void setIncreasedContrast(bool increased);
    bool increasedContrast() const { return m_increasedContrast; }
    // Takes both settings from `appearance` now and whenever they change.
    void follow(DesktopAppearance& appearance);

    // The island as drawn now, mid-animation included, in this view's coordinates.
    QRectF islandRect() const;
    QPainterPath islandShape() const;
    QSizeF displayedSize() const { return m_look.size; }
    double displayedTopRadius() const { return m_look.topRadius; }
    double displayedBottomRadius() const { return m_look.bottomRadius; }
    double shadowOpacity() const { return m_look.shadowOpacity; }
    // How often the shadow's blurred picture was made: once per shape, not once per frame.
    int shadowPicturesMade() const;
    // How often the shadow's opacity was baked into a copy of its picture: once per opacity.
    int shadowTintsMade() const;
    double islandOpacity() const { return m_look.opacity; }
    HubDesign::AnimationDriver* islandAnimation() const { return m_driver; }

    // The content of the current state; null while idle or while a peek's activity is gone.
    QWidget* content() const { return m_content; }
    // The widget in the island's outline that takes clicks and drops.
    QWidget* island() const { return m_host; }
    FileDropTarget* fileDropTarget() const { return m_dropTarget; }
    HubDesign::IslandEnvironment* environment() const { return m_environment; }

    // A rectangle with both top corners of `topRadius` and both bottom corners of
    // `bottomRadius`, curving smoothly out of its straight edges.
    static QPainterPath shape(const QRectF& rect, double topRadius, double bottomRadius);
    // The radii `shape` draws in a rectangle of `size`: each at most half the width, and both
    // shrunk together when they would not fit the height.
    struct Corners {
        double top = 0;
        double bottom = 0;
    };
    static Corners corners(const QSizeF& size, double topRadius, double bottomRadius);

Q_SIGNALS:
    // The outline moved or changed size; the panel cuts its window to it.
    void islandShapeChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Look {
        QSizeF size;
        double topRadius = 0;
        double bottomRadius = 0;
        double shadowOpacity = 0;
        double opacity = 1;
    };
    // What content shows: nothing, the compact strip, one activity's peek, or the open island.
    struct ContentKey {
        NotchState::Kind kind = NotchState::Kind::idle;
        QUuid activityID;
        friend bool operator==(const ContentKey&, const ContentKey&) = default;
    };

    Look targetLook() const;
    void animate(const HubDesign::HubAnimation& animation);
    void applyLook();
    void updateContent();
    void prepareContent();
    void placeContent();
    void applyReducedMotion();
    void applyEnvironment();
    void applyAccent();

    NotchViewModel& m_model;
    HubCore::Scheduler& m_scheduler;
    QPointer<HubCore::UserDefaults> m_appDefaults;
    bool m_systemReducesMotion = false;
    bool m_increasedContrast = false;
    // The first child: made before every view that looks it up, and so also deleted before
    // them; a view must not read the environment while it is being destroyed.
    HubDesign::IslandEnvironment* m_environment;
    QWidget* m_shapeView;
    QWidget* m_host;
    FileDropTarget* m_dropTarget;
    HubDesign::AnimationDriver* m_driver;
    Look m_look;
    Look m_from;
    Look m_to;
    ContentKey m_contentKey;
    QPointer<QWidget> m_content;
};

} // namespace NotchKit

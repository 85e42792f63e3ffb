#pragma once

#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/State/NotchViewModel.h>

#include <HubCore/Platform/Scheduler.h>

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <variant>

namespace HubCore {
class ModuleRegistry;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {

class ActivityCenter;
class DesktopAppearance;
class FullscreenMonitor;
class NotchRootView;
class NotchSettings;

// A self-running miniature of the island for the settings and onboarding windows: the real
// island views over a model and an activity center of its own, on a canvas standing in for the
// screen. What it shows never reaches the real island or the system's notifications, and it
// takes no hover: it gets to its state only through its mode, applied once.
class NotchPreview final : public QWidget {
    Q_OBJECT
public:
    struct Peek {
        NotchActivity activity;
    };
    struct Expanded {
        std::optional<QString> tab;
    };
    struct Idle {};
    // The same as idle: the island shows compact indicators when the modules offer any.
    struct Compact {};
    using Mode = std::variant<Peek, Expanded, Idle, Compact>;

    // `settings` none: settings of its own, every one at its default and nothing stored. The
    // mode is applied `startDelay` seconds after the preview is first shown, at once for zero.
    // The island inside follows the desktop's `appearance` and the accent in `appDefaults`, the
    // application's own store, as the real island does; without them the defaults apply.
    NotchPreview(Mode mode, HubCore::ModuleRegistry& registry, bool hasNotch, QSizeF notchSize, double startDelay,
                 NotchSettings* settings, NotchViewModel::Environment environment,
                 DesktopAppearance* appearance = nullptr, HubCore::UserDefaults* appDefaults = nullptr,
                 QWidget* parent = nullptr);
    ~NotchPreview() override;

    // The pretend screen of a canvas: a notch as wide as asked but never wider than the canvas,
    // or the pill where no notch is wanted or none fits.
    static NotchGeometry geometry(QSizeF canvas, bool hasNotch, QSizeF notchSize);

    // None until first shown.
    NotchViewModel* model() const { return m_model.get(); }
    ActivityCenter* activityCenter() const { return m_center.get(); }
    NotchRootView* rootView() const { return m_rootView; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeModel(QSizeF canvas);
    void apply();

    Mode m_mode;
    HubCore::ModuleRegistry& m_registry;
    bool m_hasNotch;
    QSizeF m_notchSize;
    double m_startDelay;
    NotchSettings* m_givenSettings;
    NotchViewModel::Environment m_environment;
    QPointer<DesktopAppearance> m_appearance;
    QPointer<HubCore::UserDefaults> m_appDefaults;

    std::unique_ptr<ActivityCenter> m_center;
    std::unique_ptr<NotchSettings> m_ownSettings;
    std::unique_ptr<FullscreenMonitor> m_fullscreen;
    std::unique_ptr<NotchViewModel> m_model;
    NotchRootView* m_rootView = nullptr;
    HubCore::ScheduledTask m_startTask;
};

} // namespace NotchKit

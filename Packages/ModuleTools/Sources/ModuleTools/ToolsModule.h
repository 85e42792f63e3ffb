#pragma once

#include <ModuleTools/Monitoring/FocusTimer.h>
#include <ModuleTools/Power/SleepBlocking.h>

#include <NotchKit/Module/FeatureModule.h>

#include <QLatin1StringView>

#include <memory>

namespace HubCore {
class Scheduler;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleTools {

class KeepAwake;
class ToolsSettings;

// The tools module: owns the settings, the keep-awake switch and the focus timer for its whole
// life. Starting restores nothing; stopping (turned off, or the application quitting) ends
// keep-awake, releasing every hold, and the countdown, without a peek or a sound.
// Main thread only.
class ToolsModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"tools"};
    // The freedesktop theme's sound for a finished countdown.
    static constexpr QLatin1StringView focusSoundName{"complete"};

    // What the module takes; the services must outlive it.
    struct Environment {
        HubCore::UserDefaults* defaults = nullptr;
        NotchKit::ActivityPosting* poster = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        std::unique_ptr<SleepBlocking> blocker = {};
        // The finished countdown's sound.
        FocusTimer::PlaySound playSound = {};

        // Logind and the desktop hold the system awake, and the end sound is the theme's,
        // played through the process runner.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit ToolsModule(Environment environment, QObject* parent = nullptr);
    ~ToolsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("timer"); }
    QColor tint() const override;

    // While a countdown runs or is paused, or keep-awake is on.
    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    ToolsSettings& settings() const { return *m_settings; }
    KeepAwake& keepAwake() const { return *m_keepAwake; }
    FocusTimer& focus() const { return *m_focus; }

private:
    HubCore::Scheduler& m_scheduler;
    std::unique_ptr<ToolsSettings> m_settings;
    std::unique_ptr<SleepBlocking> m_blocker;
    std::unique_ptr<KeepAwake> m_keepAwake;
    std::unique_ptr<FocusTimer> m_focus;
};

} // namespace ModuleTools

#pragma once

#include <ModuleTools/Models/FocusTimer.h>

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

#include <memory>

namespace HubCore {
class Scheduler;
}

namespace NotchKit {
struct AppServices;
}

namespace ModuleTools {

class KeepAwake;
class SleepBlocking;
class ThemeSoundPlayer;
class ToolsSettings;

// The tools module: owns the settings, the keep-awake switch and the focus timer for its whole
// life. Starting restores nothing; stopping (turned off, or the application quitting) ends
// keep-awake, releasing every hold, and the countdown, without a peek or a sound.
// Main thread only.
class ToolsModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"tools"};
    // The freedesktop theme's sound for a finished countdown.
    static constexpr QLatin1StringView focusSoundName{"complete"};

    // Over the application's services (which must outlive the module): logind and the desktop
    // hold the system awake, and the end sound is the theme's, played through the process runner.
    explicit ToolsModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // With the given blocker and end sound, for tests.
    ToolsModule(const NotchKit::AppServices& services, std::unique_ptr<SleepBlocking> blocker,
                FocusTimer::PlaySound playSound, QObject* parent = nullptr);
    ~ToolsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("timer"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    void start(Done done) override;
    void stop(Done done) override;

    // While a countdown runs or is paused, or keep-awake is on.
    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    ToolsSettings& settings() const { return *m_settings; }
    KeepAwake& keepAwake() const { return *m_keepAwake; }
    FocusTimer& focus() const { return *m_focus; }

private:
    void followCompactIndicator();

    HubCore::Scheduler& m_scheduler;
    bool m_showsCompactIndicator = false;
    std::unique_ptr<ToolsSettings> m_settings;
    std::unique_ptr<SleepBlocking> m_blocker;
    std::unique_ptr<ThemeSoundPlayer> m_soundPlayer;
    std::unique_ptr<KeepAwake> m_keepAwake;
    std::unique_ptr<FocusTimer> m_focus;
};

} // namespace ModuleTools

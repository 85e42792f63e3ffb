#pragma once

#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>

#include <NotchKit/App/PlaceholderModule.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QLatin1StringView>

#include <functional>
#include <memory>
#include <optional>

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleScreenshots {

class ScreenshotSettings;

// The screenshot assistant as a module of the hub: starts and stops it, answers its commands
// and makes its pages. No compact indicator. Main thread only.
class ScreenshotsModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"screenshots"};
    static constexpr int latestCandidates = 10;
    // Search texts longer than this are cut before they reach the index.
    static constexpr qsizetype maximumSearchLength = 64 * 1024;

    using LatestDone = std::function<void(const HubCore::CommandOutcome& outcome, const std::optional<QString>& file)>;
    using SearchDone = std::function<void(const HubCore::CommandOutcome& outcome)>;
    // Shows a file selected in the file manager.
    using Reveal = std::function<void(const QString& path)>;

    // The live assistant over the application's defaults and services, which must outlive it.
    explicit ScreenshotsModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // Over given settings and environment; `replies` must outlive the module.
    ScreenshotsModule(std::unique_ptr<ScreenshotSettings> settings, ScreenshotAssistant::Environment environment,
                      NotchKit::ActivityPosting* replies, Reveal reveal = {}, QObject* parent = nullptr);
    ~ScreenshotsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("camera.viewfinder"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::folderAccess}; }

    bool hasCompactIndicator() const override { return false; }

    // Done once the index has opened or failed and watching has begun or failed.
    void start(Done done) override;
    void stop(Done done) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    ScreenshotAssistant& assistant() const { return *m_assistant; }

    // The newest indexed screenshot whose file still exists, posted as a reply that reveals it.
    void findLatest(LatestDone done);
    // Counts the screenshots matching the trimmed text and puts it on the page; posts a reply
    // only when the index is not available.
    void search(const QString& text, SearchDone done);

    static HubCore::CommandOutcome unavailable();

private:
    std::unique_ptr<ScreenshotSettings> m_settings;
    std::unique_ptr<ScreenshotAssistant> m_assistant;
    NotchKit::ActivityPosting* m_replies = nullptr;
    Reveal m_reveal;
};

} // namespace ModuleScreenshots

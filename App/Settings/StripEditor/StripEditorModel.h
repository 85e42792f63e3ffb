#pragma once

#include <NotchKit/Status/IslandStripLayout.h>
#include <NotchKit/Window/ScreenListing.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace HubCore {
class ModuleRegistry;
class Scheduler;
} // namespace HubCore

namespace NotchKit {
class IslandStatus;
class NotchSettings;
class SystemStatusReading;
} // namespace NotchKit

namespace Brimvale {

// What the strip editor and the Notch page's top-row preview share: the module list, the
// island settings that hold the layout, the editor's own live status and the camera gap the
// row is drawn with. It keeps no layout of its own: the layout always lives in the settings.
// Main thread only.
class StripEditorModel final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Required; it times the status sampling and the clock labels and must outlive the model.
        HubCore::Scheduler* scheduler = nullptr;
        // Makes the reader behind the editor's status; none reads the running machine.
        std::function<std::unique_ptr<NotchKit::SystemStatusReading>()> systemStatus;
        // The desktop's screens in its order; none lists Qt's.
        std::function<std::vector<NotchKit::ListedScreen>()> screens;
    };

    // Samples nothing: whoever shows the values refreshes and runs the status.
    StripEditorModel(HubCore::ModuleRegistry& registry, NotchKit::NotchSettings& settings, Environment environment,
                     QObject* parent = nullptr);
    ~StripEditorModel() override;

    HubCore::ModuleRegistry& registry() const { return m_registry; }
    NotchKit::NotchSettings& settings() const { return m_settings; }
    NotchKit::IslandStatus& status() const { return *m_status; }
    HubCore::Scheduler& scheduler() const { return *m_environment.scheduler; }
    // The housing width of the first screen that has one, taken when the model was made; 0 when
    // every screen shows the pill.
    double cameraGap() const { return m_cameraGap; }

    // Every registered module that can ever show an indicator, on or off, in registry order.
    QStringList moduleIDs() const;
    // The stored layout brought up to date with moduleIDs(), or the standard one.
    NotchKit::IslandStripLayout layout() const;

private:
    HubCore::ModuleRegistry& m_registry;
    NotchKit::NotchSettings& m_settings;
    Environment m_environment;
    std::unique_ptr<NotchKit::IslandStatus> m_status;
    double m_cameraGap = 0;
};

} // namespace Brimvale

#include <App/Settings/StripEditor/StripEditorModel.h>

#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Status/SystemStatusReading.h>
#include <NotchKit/Window/QtScreenListing.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

namespace Brimvale {

namespace {

std::unique_ptr<NotchKit::IslandStatus> makeStatus(const StripEditorModel::Environment& environment)
{
    if (environment.systemStatus) {
        if (auto reader = environment.systemStatus())
            return std::make_unique<NotchKit::IslandStatus>(std::move(reader), *environment.scheduler);
    }
    return NotchKit::IslandStatus::live(*environment.scheduler);
}

double firstCameraGap(const StripEditorModel::Environment& environment)
{
    const std::vector<NotchKit::ListedScreen> screens =
        environment.screens ? environment.screens() : NotchKit::QtScreenListing().screens();
    for (const NotchKit::ListedScreen& screen : screens) {
        if (!screen.description)
            continue;
        const NotchKit::NotchGeometry geometry(*screen.description, false);
        if (geometry.hasNotch)
            return geometry.cameraGap();
    }
    return 0;
}

} // namespace

StripEditorModel::StripEditorModel(HubCore::ModuleRegistry& registry, NotchKit::NotchSettings& settings,
                                   Environment environment, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_settings(settings)
    , m_environment(std::move(environment))
    , m_status(makeStatus(m_environment))
    , m_cameraGap(firstCameraGap(m_environment))
{
}

StripEditorModel::~StripEditorModel() = default;

QStringList StripEditorModel::moduleIDs() const
{
    QStringList ids;
    for (const HubCore::HubModule* module : m_registry.modules()) {
        if (module->hasCompactIndicator())
            ids.append(module->id());
    }
    return ids;
}

NotchKit::IslandStripLayout StripEditorModel::layout() const { return m_settings.stripLayout(moduleIDs()); }

} // namespace Brimvale

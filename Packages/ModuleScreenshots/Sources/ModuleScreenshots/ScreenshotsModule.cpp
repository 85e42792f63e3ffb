#include <ModuleScreenshots/ScreenshotsModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleScreenshots {

ScreenshotsModule::ScreenshotsModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

ScreenshotsModule::~ScreenshotsModule() = default;

QString ScreenshotsModule::displayName() const { return QCoreApplication::translate("ScreenshotsModule", "Screenshots"); }

QString ScreenshotsModule::summary() const
{
    return QCoreApplication::translate("ScreenshotsModule", "Names your screenshots with on-device OCR and makes them searchable.");
}

QColor ScreenshotsModule::tint() const { return HubDesign::HubColor::Module::screenshots(); }

} // namespace ModuleScreenshots

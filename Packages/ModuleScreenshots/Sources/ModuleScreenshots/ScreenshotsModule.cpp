#include <ModuleScreenshots/ScreenshotsModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleScreenshots {

ScreenshotsModule::ScreenshotsModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

ScreenshotsModule::~ScreenshotsModule() = default;

QString ScreenshotsModule::displayName() const { return QCoreApplication::translate("ScreenshotsModule", "Screenshots"); }

QString ScreenshotsModule::summary() const
{
    return QCoreApplication::translate("ScreenshotsModule", "Names your screenshots with on-device OCR and makes them searchable.");
}

QColor ScreenshotsModule::tint() const { return HubDesign::HubColor::Module::screenshots(); }

void ScreenshotsModule::start(Done done) { done(); }

void ScreenshotsModule::stop(Done done) { done(); }

QWidget* ScreenshotsModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* ScreenshotsModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* ScreenshotsModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleScreenshots

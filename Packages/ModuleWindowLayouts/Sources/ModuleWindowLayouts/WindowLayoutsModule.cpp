#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleWindowLayouts {

WindowLayoutsModule::WindowLayoutsModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

WindowLayoutsModule::~WindowLayoutsModule() = default;

QString WindowLayoutsModule::displayName() const { return QCoreApplication::translate("WindowLayoutsModule", "Window Layouts"); }

QString WindowLayoutsModule::summary() const
{
    return QCoreApplication::translate("WindowLayoutsModule", "Saves and restores window positions for each display setup.");
}

QColor WindowLayoutsModule::tint() const { return HubDesign::HubColor::Module::windowLayouts(); }

} // namespace ModuleWindowLayouts

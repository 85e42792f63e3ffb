#include <ModuleTools/ToolsModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleTools {

ToolsModule::ToolsModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

ToolsModule::~ToolsModule() = default;

QString ToolsModule::displayName() const { return QCoreApplication::translate("ToolsModule", "Tools"); }

QString ToolsModule::summary() const
{
    return QCoreApplication::translate("ToolsModule", "Keeps the computer awake for a while and runs a focus timer.");
}

QColor ToolsModule::tint() const { return HubDesign::HubColor::Module::tools(); }

} // namespace ModuleTools

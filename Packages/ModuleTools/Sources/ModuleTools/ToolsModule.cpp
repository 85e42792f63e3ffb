#include <ModuleTools/ToolsModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleTools {

ToolsModule::ToolsModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

ToolsModule::~ToolsModule() = default;

QString ToolsModule::displayName() const { return QCoreApplication::translate("ToolsModule", "Tools"); }

QString ToolsModule::summary() const
{
    return QCoreApplication::translate("ToolsModule", "Keeps the computer awake for a while and runs a focus timer.");
}

QColor ToolsModule::tint() const { return HubDesign::HubColor::Module::tools(); }

void ToolsModule::start(Done done) { done(); }

void ToolsModule::stop(Done done) { done(); }

QWidget* ToolsModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* ToolsModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* ToolsModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleTools

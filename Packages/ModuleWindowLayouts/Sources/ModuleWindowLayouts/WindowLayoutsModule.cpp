#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleWindowLayouts {

WindowLayoutsModule::WindowLayoutsModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

WindowLayoutsModule::~WindowLayoutsModule() = default;

QString WindowLayoutsModule::displayName() const { return QCoreApplication::translate("WindowLayoutsModule", "Window Layouts"); }

QString WindowLayoutsModule::summary() const
{
    return QCoreApplication::translate("WindowLayoutsModule", "Saves and restores window positions for each display setup.");
}

QColor WindowLayoutsModule::tint() const { return HubDesign::HubColor::Module::windowLayouts(); }

void WindowLayoutsModule::start(Done done) { done(); }

void WindowLayoutsModule::stop(Done done) { done(); }

QWidget* WindowLayoutsModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* WindowLayoutsModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* WindowLayoutsModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleWindowLayouts

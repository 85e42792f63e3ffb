#include <ModuleShelf/ShelfModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleShelf {

ShelfModule::ShelfModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

ShelfModule::~ShelfModule() = default;

QString ShelfModule::displayName() const { return QCoreApplication::translate("ShelfModule", "Shelf"); }

QString ShelfModule::summary() const
{
    return QCoreApplication::translate("ShelfModule", "Keeps files you drop on the notch, ready to drag out or send to a nearby device.");
}

QColor ShelfModule::tint() const { return HubDesign::HubColor::Module::shelf(); }

void ShelfModule::start(Done done) { done(); }

void ShelfModule::stop(Done done) { done(); }

QWidget* ShelfModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* ShelfModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* ShelfModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleShelf

#include <ModuleShelf/ShelfModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleShelf {

ShelfModule::ShelfModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

ShelfModule::~ShelfModule() = default;

QString ShelfModule::displayName() const { return QCoreApplication::translate("ShelfModule", "Shelf"); }

QString ShelfModule::summary() const
{
    return QCoreApplication::translate("ShelfModule", "Keeps files you drop on the notch, ready to drag out or send to a nearby device.");
}

QColor ShelfModule::tint() const { return HubDesign::HubColor::Module::shelf(); }

} // namespace ModuleShelf

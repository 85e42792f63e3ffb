#include <ModulePrompter/PrompterModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModulePrompter {

PrompterModule::PrompterModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

PrompterModule::~PrompterModule() = default;

QString PrompterModule::displayName() const { return QCoreApplication::translate("PrompterModule", "Prompter"); }

QString PrompterModule::summary() const
{
    return QCoreApplication::translate("PrompterModule", "Scrolls your script right under the camera.");
}

QColor PrompterModule::tint() const { return HubDesign::HubColor::Module::prompter(); }

} // namespace ModulePrompter

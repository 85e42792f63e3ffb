/*
 * Gives each channel its translated label; sender keys begin with this text, so a changed
 * translation changes them too.
 */
#include <ModuleStatusBoard/Models/StatusChannel.h>

#include <QCoreApplication>

namespace ModuleStatusBoard {

QString displayName(StatusChannel channel)
{
    switch (channel) {
    case StatusChannel::shortcuts: return QCoreApplication::translate("StatusChannel", "Automation");
    case StatusChannel::commandLine: return QCoreApplication::translate("StatusChannel", "Command line");
    }
    return {};
}

} // namespace ModuleStatusBoard

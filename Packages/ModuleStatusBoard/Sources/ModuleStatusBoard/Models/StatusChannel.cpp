#include <ModuleStatusBoard/Models/StatusChannel.h>

#include <QCoreApplication>

namespace ModuleStatusBoard {

QString toString(StatusChannel channel)
{
    switch (channel) {
    case StatusChannel::shortcuts: return QStringLiteral("shortcuts");
    case StatusChannel::commandLine: return QStringLiteral("commandLine");
    }
    return {};
}

std::optional<StatusChannel> statusChannelFromString(QStringView raw)
{
    for (StatusChannel channel : allStatusChannels) {
        if (toString(channel) == raw)
            return channel;
    }
    return std::nullopt;
}

QString displayName(StatusChannel channel)
{
    switch (channel) {
    case StatusChannel::shortcuts: return QCoreApplication::translate("StatusChannel", "Automation");
    case StatusChannel::commandLine: return QCoreApplication::translate("StatusChannel", "Command line");
    }
    return {};
}

} // namespace ModuleStatusBoard

#include <HubCore/Module/OperatingSystemVersion.h>

namespace HubCore {

QString OperatingSystemVersion::displayString() const
{
    if (minorVersion == 0)
        return QString::number(majorVersion);
    return QStringLiteral("%1.%2").arg(majorVersion).arg(minorVersion);
}

} // namespace HubCore

namespace HubCore::ProcessInfo {

namespace {
std::optional<OperatingSystemVersion>& runningVersion()
{
    static std::optional<OperatingSystemVersion> version;
    return version;
}
} // namespace

bool isOperatingSystemAtLeast(const OperatingSystemVersion& version)
{
    const auto& running = runningVersion();
    return !running || *running >= version;
}

void setRunningVersionForTesting(std::optional<OperatingSystemVersion> version) { runningVersion() = version; }

} // namespace HubCore::ProcessInfo

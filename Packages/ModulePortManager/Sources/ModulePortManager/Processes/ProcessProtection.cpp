/*
 * Decides from a pid, an owner and an executable path alone whether a process is off limits,
 * reading nothing from the system itself.
 */
#include <ModulePortManager/Processes/ProcessProtection.h>

#include <array>

namespace ModulePortManager::ProcessProtection {

bool isSystemPath(const QByteArray& path)
{
    // Each prefix ends in a slash, so "/sbin/init" matches and "/sbin-tools/x" does not.
    static constexpr std::array prefixes{"/usr/sbin/", "/sbin/", "/usr/libexec/", "/usr/lib/systemd/", "/lib/systemd/"};
    for (const char* prefix : prefixes) {
        if (path.startsWith(prefix))
            return true;
    }
    return false;
}

bool isSystemAccount(std::uint32_t uid) { return uid >= 1 && uid <= 999; }

bool isProtected(std::int32_t pid, std::uint32_t uid, const std::optional<QByteArray>& executablePath,
                 std::int32_t ownPID, std::uint32_t ownUID)
{
    // The path test must stay last: it dereferences the optional checked just before it.
    return pid < 2 || pid == ownPID || uid != ownUID || isSystemAccount(uid) || !executablePath
           || isSystemPath(*executablePath);
}

} // namespace ModulePortManager::ProcessProtection

#include <ModuleServerMonitor/Models/ServerFailure.h>

#include <QCoreApplication>

namespace ModuleServerMonitor {

// Made here, beside the views that show it, so the model stays free of user texts.
QString ServerFailure::explanation() const
{
    const auto text = [](const char* source) { return QCoreApplication::translate("ServerFailure", source); };
    switch (m_kind) {
    case Kind::authenticationFailed: return text("SSH key login failed. Password logins are not supported.");
    case Kind::hostKeyNotTrusted:
        return text("The server's host key is not trusted yet. Connect once with ssh in a terminal.");
    case Kind::hostNotFound: return text("The host name could not be found.");
    case Kind::unreachable: return text("The server is not responding.");
    case Kind::unsupportedSystem: return text("Only Linux servers are supported.");
    case Kind::invalidAddress: return text("The host, user or port is not valid.");
    case Kind::localNetworkDenied:
        return text("Brimvale may not reach devices on your local network. Allow it in your desktop's privacy "
                    "settings.");
    case Kind::other: return m_message;
    }
    return m_message;
}

} // namespace ModuleServerMonitor

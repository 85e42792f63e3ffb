/*
 * Turns a failure's kind into the sentence shown to the user, looked up for translation on each
 * call, so a language change takes effect at the next one.
 */
#include <ModuleServerMonitor/Models/ServerFailure.h>

#include <QCoreApplication>

namespace ModuleServerMonitor {

// Made here, beside the views that show it, so the model stays free of user texts.
QString ServerFailure::explanation() const
{
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added without a text.
    switch (m_kind) {
    case Kind::authenticationFailed:
        return QCoreApplication::translate("ServerFailure", "SSH key login failed. Password logins are not supported.");
    case Kind::hostKeyNotTrusted:
        return QCoreApplication::translate(
            "ServerFailure", "The server's host key is not trusted yet. Connect once with ssh in a terminal.");
    case Kind::hostNotFound: return QCoreApplication::translate("ServerFailure", "The host name could not be found.");
    case Kind::unreachable: return QCoreApplication::translate("ServerFailure", "The server is not responding.");
    case Kind::unsupportedSystem:
        return QCoreApplication::translate("ServerFailure", "Only Linux servers are supported.");
    case Kind::invalidAddress:
        return QCoreApplication::translate("ServerFailure", "The host, user or port is not valid.");
    case Kind::localNetworkDenied:
        return QCoreApplication::translate(
            "ServerFailure", "Brimvale may not reach devices on your local network. Allow it in your desktop's privacy "
                             "settings.");
    // This kind has no fixed sentence: the message stored in the failure is passed on
    // untranslated.
    case Kind::other: return m_message;
    }
    // Reached just for a value outside the listed kinds; it gives the function a result on that
    // path too.
    return m_message;
}

} // namespace ModuleServerMonitor

/*
 * Maps each link kind to the word shown to the user, translated on every call, so the text follows
 * the translator installed at that moment.
 */
#include <NotchKit/SystemEvents/NetworkState.h>

#include <QCoreApplication>

namespace NotchKit {

QString name(NetworkState::Link link)
{
    switch (link) {
    case NetworkState::Link::wifi: return QCoreApplication::translate("NotchKit::NetworkState", "Wi-Fi");
    case NetworkState::Link::ethernet: return QCoreApplication::translate("NotchKit::NetworkState", "Ethernet");
    case NetworkState::Link::cellular: return QCoreApplication::translate("NotchKit::NetworkState", "Cellular");
    case NetworkState::Link::other: break;
    }
    // Outside the switch, so every path returns a name.
    return QCoreApplication::translate("NotchKit::NetworkState", "Network");
}

} // namespace NotchKit

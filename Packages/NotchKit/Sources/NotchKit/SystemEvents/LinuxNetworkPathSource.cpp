/*
 * Picks one of two network path sources at each start and passes the caller's handler on to it.
 * start asks the bus two questions in turn, whether the service has an owner and whether it can be
 * activated, and run creates the source that fits. With no bus connection, or with neither
 * question answered yes, the netlink source is used.
 */
#include <NotchKit/SystemEvents/LinuxNetworkPathSource.h>

#include <NotchKit/SystemEvents/NetlinkPathSource.h>
#include <NotchKit/SystemEvents/NetworkManagerPathSource.h>

#include <HubCore/Platform/DBus/MessageBus.h>
#include <HubCore/Platform/DBus/NetworkManager.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

namespace NotchKit {

LinuxNetworkPathSource::LinuxNetworkPathSource(QDBusConnection systemBus, QString sysfsNetRoot, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(systemBus))
    , m_sysfsNetRoot(std::move(sysfsNetRoot))
{
}

LinuxNetworkPathSource::~LinuxNetworkPathSource() = default;

void LinuxNetworkPathSource::start(Handler handler)
{
    stop();
    m_handler = std::move(handler);
    if (!m_bus.isConnected()) {
        run(Choice::netlink);
        return;
    }
    const HubCore::MessageBus::Daemon daemon(m_bus);
    auto* ownerWatcher = new QDBusPendingCallWatcher(daemon.nameHasOwner(HubCore::NetworkManager::service), this);
    connect(ownerWatcher, &QDBusPendingCallWatcher::finished, this,
            [this, daemon, generation = m_generation](QDBusPendingCallWatcher* owned) {
                owned->deleteLater();
                // stop raises the number and start calls stop first, so an answer from before
                // either is dropped: a reply asked for under 1 no longer matches once a second
                // start has made it 2.
                if (generation != m_generation)
                    return;
                const QDBusPendingReply<bool> hasOwnerReply = *owned;
                if (hasOwnerReply.isValid() && hasOwnerReply.value()) {
                    run(Choice::networkManager);
                    return;
                }
                // A failed first reply lands here too and is treated as a plain no.
                auto* listWatcher = new QDBusPendingCallWatcher(daemon.listActivatableNames(), this);
                connect(listWatcher, &QDBusPendingCallWatcher::finished, this,
                        [this, generation](QDBusPendingCallWatcher* listed) {
                            listed->deleteLater();
                            if (generation != m_generation)
                                return;
                            const QDBusPendingReply<QStringList> names = *listed;
                            const bool activatable = names.isValid()
                                                     && names.value().contains(HubCore::NetworkManager::service);
                            run(activatable ? Choice::networkManager : Choice::netlink);
                        });
            });
}

void LinuxNetworkPathSource::stop()
{
    ++m_generation;
    m_running.reset();
    m_handler = {};
    m_choice = Choice::none;
}

void LinuxNetworkPathSource::run(Choice choice)
{
    // Set before the source starts, so a handler called from within its start already sees the
    // choice.
    m_choice = choice;
    if (choice == Choice::networkManager)
        m_running = std::make_unique<NetworkManagerPathSource>(m_bus);
    else
        m_running = std::make_unique<NetlinkPathSource>(m_sysfsNetRoot);
    m_running->start(m_handler);
}

} // namespace NotchKit

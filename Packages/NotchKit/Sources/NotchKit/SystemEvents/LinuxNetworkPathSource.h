#pragma once

#include <NotchKit/SystemEvents/NetworkPathSource.h>

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

namespace NotchKit {

class NetlinkPathSource;
class NetworkManagerPathSource;

// The network path from NetworkManager on `systemBus` when it has an owner or can be started
// there, else from the kernel's routing tables. Asks the bus at each start, without waiting on
// it; watches nothing until started. Main thread.
class LinuxNetworkPathSource final : public QObject, public NetworkPathSource {
    Q_OBJECT
public:
    enum class Choice { none, networkManager, netlink };

    explicit LinuxNetworkPathSource(QDBusConnection systemBus, QString sysfsNetRoot = QStringLiteral("/sys/class/net"),
                                    QObject* parent = nullptr);
    ~LinuxNetworkPathSource() override;

    void start(Handler handler) override;
    void stop() override;
    // None until the bus has answered after a start.
    Choice choice() const { return m_choice; }

private:
    void run(Choice choice);

    QDBusConnection m_bus;
    const QString m_sysfsNetRoot;
    Handler m_handler;
    quint64 m_generation = 0;
    Choice m_choice = Choice::none;
    std::unique_ptr<NetworkPathSource> m_running;
};

} // namespace NotchKit

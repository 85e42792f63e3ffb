#pragma once

#include <NotchKit/SystemEvents/NetworkPathSource.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <map>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace NotchKit {

// What one buffer of rtnetlink messages says about links and default routes.
struct NetlinkMessages {
    struct Link {
        int index = 0;
        QString name;
        // Administratively up with the carrier on.
        bool isUp = false;
        bool isLoopback = false;
    };
    std::vector<Link> links;
    // The outgoing interface of each next hop of each unicast default route, IPv4 and IPv6.
    std::vector<int> defaultRouteInterfaces;
    // The dump ended (NLMSG_DONE).
    bool isDone = false;
    // The kernel says the dump was interrupted by a change: its answer is inconsistent.
    bool isInterrupted = false;
    // An error answer, or a message whose lengths do not hold: nothing after it is trusted.
    bool failed = false;
};

// The network path from the kernel's routing tables where NetworkManager is absent: online while
// a default route leaves over an up, non-loopback interface; the link kind from sysfs. It dumps
// links and routes once started and again after every link or route notification. Main thread.
class NetlinkPathSource final : public QObject, public NetworkPathSource {
    Q_OBJECT
public:
    explicit NetlinkPathSource(QString sysfsNetRoot = QStringLiteral("/sys/class/net"), QObject* parent = nullptr);
    ~NetlinkPathSource() override;

    void start(Handler handler) override;
    void stop() override;

    // Reads a buffer as received from the socket; messages of another sequence number than
    // `sequence` (when given) are passed over. Every length is checked before it is used.
    static NetlinkMessages parse(QByteArrayView buffer, std::optional<quint32> sequence = std::nullopt);
    // The kind of one interface from its sysfs folder under `sysfsNetRoot`.
    static NetworkState::Link linkKind(const QString& sysfsNetRoot, const QString& interfaceName);
    static NetworkState pathState(const std::vector<NetlinkMessages::Link>& links,
                                  const std::vector<int>& defaultRouteInterfaces, const QString& sysfsNetRoot);

private:
    enum class Phase { idle, links, routes };

    bool openDumpSocket();
    void closeSockets();
    void requestDump();
    bool sendDumpRequest(quint16 type);
    void abandonDump();
    void readEvents();
    void readDump();
    void finishDump();

    const QString m_sysfsNetRoot;
    Handler m_handler;
    int m_eventSocket = -1;
    int m_dumpSocket = -1;
    QSocketNotifier* m_eventNotifier = nullptr;
    QSocketNotifier* m_dumpNotifier = nullptr;
    QByteArray m_buffer;
    Phase m_phase = Phase::idle;
    quint32 m_sequence = 0;
    // A notification came while a dump ran, or the dump was interrupted: dump again after it.
    bool m_dumpAgain = false;
    bool m_interrupted = false;
    std::map<int, NetlinkMessages::Link> m_links;
    std::vector<int> m_defaultRouteInterfaces;
    std::optional<NetworkState> m_delivered;
};

} // namespace NotchKit

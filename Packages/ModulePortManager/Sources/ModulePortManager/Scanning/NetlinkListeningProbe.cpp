/*
 * Asks the kernel over netlink for listening TCP sockets, once for IPv4 and once for IPv6. dump()
 * sends the request and feeds each reply to parse(), which appends the sockets and says whether
 * more is to come. listeningSockets() joins both families, and listeningPorts() reduces them to
 * port numbers. If either family fails there is no result at all, so a partial list is not taken
 * for a complete one.
 */
#include <ModulePortManager/Scanning/NetlinkListeningProbe.h>

#include <algorithm>
#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ModulePortManager {

namespace {

// Closes the descriptor on every way out of dump(). Copying is deleted because two copies would
// close the same descriptor twice.
struct Descriptor {
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

// May have appended sockets before it returns false, so the caller must discard the list on
// failure.
bool dump(int family, std::vector<ListeningSocketProbing::Socket>& sockets)
{
    const Descriptor socket(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (socket.fd < 0)
        return false;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = std::uint8_t(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    // The field is a mask with one bit per TCP state; TCP_LISTEN is 10, so this sets 1024 and asks
    // for listeners alone.
    message.request.idiag_states = 1u << TCP_LISTEN;
    if (::send(socket.fd, &message, sizeof message, 0) != ssize_t(sizeof message))
        return false;

    QByteArray buffer(32768, Qt::Uninitialized);
    // The bound makes an answer that never reports its end a failure instead of an endless loop.
    for (int received = 0; received < NetlinkListeningProbe::messageLimit; ++received) {
        const ssize_t length = ::recv(socket.fd, buffer.data(), size_t(buffer.size()), 0);
        if (length <= 0)
            return false;
        // fromRawData() wraps the buffer without copying, which works because parse() is finished
        // with it before the next recv() overwrites it.
        switch (NetlinkListeningProbe::parse(QByteArray::fromRawData(buffer.constData(), length), sockets)) {
        case NetlinkListeningProbe::Parsed::done: return true;
        case NetlinkListeningProbe::Parsed::failed: return false;
        case NetlinkListeningProbe::Parsed::more: break;
        }
    }
    return false;
}

QString addressText(const inet_diag_msg& socket)
{
    char text[INET6_ADDRSTRLEN] = {};
    const int family = socket.idiag_family == AF_INET6 ? AF_INET6 : AF_INET;
    if (!::inet_ntop(family, socket.id.idiag_src, text, sizeof text))
        return QStringLiteral("*");
    const QString address = QString::fromLatin1(text);
    // Both families' wildcards become "*", so listeners on either look alike to later comparisons.
    if (address == QLatin1StringView("0.0.0.0") || address == QLatin1StringView("::"))
        return QStringLiteral("*");
    return address;
}

} // namespace

// Ports are appended unsorted and may repeat; after a failure, those read before it are still
// added.
NetlinkListeningProbe::Parsed NetlinkListeningProbe::parse(const QByteArray& buffer, QList<int>& ports)
{
    std::vector<Socket> sockets;
    const Parsed parsed = parse(buffer, sockets);
    for (const Socket& socket : sockets)
        ports << int(socket.port);
    return parsed;
}

NetlinkListeningProbe::Parsed NetlinkListeningProbe::parse(const QByteArray& buffer, std::vector<Socket>& sockets)
{
    int length = int(buffer.size());
    // NLMSG_NEXT walks a copy, so the buffer's alignment does not matter to the caller.
    QByteArray aligned = buffer;
    for (auto* header = reinterpret_cast<nlmsghdr*>(aligned.data()); NLMSG_OK(header, length);
         header = NLMSG_NEXT(header, length)) {
        if (header->nlmsg_type == NLMSG_DONE)
            return Parsed::done;
        // The length must be checked before the cast below, or a short message would be read past
        // its end.
        if (header->nlmsg_type == NLMSG_ERROR || header->nlmsg_type != SOCK_DIAG_BY_FAMILY
            || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
            return Parsed::failed;
        const auto* socket = reinterpret_cast<const inet_diag_msg*>(NLMSG_DATA(header));
        // The port arrives in network byte order: the bytes 0x0B 0xB8 become 3000.
        sockets.push_back({std::int64_t(ntohs(socket->id.idiag_sport)), addressText(*socket), socket->idiag_uid});
    }
    // NLMSG_NEXT takes each message's aligned size off `length`, so zero means the buffer was used
    // up exactly and the end marker is still to come. Any other remainder is a broken message.
    return length == 0 ? Parsed::more : Parsed::failed;
}

std::optional<std::vector<ListeningSocketProbing::Socket>> NetlinkListeningProbe::listeningSockets()
{
    std::vector<Socket> sockets;
    if (!dump(AF_INET, sockets) || !dump(AF_INET6, sockets))
        return std::nullopt;
    return sockets;
}

std::optional<QList<int>> NetlinkListeningProbe::listeningPorts()
{
    const auto sockets = listeningSockets();
    if (!sockets)
        return std::nullopt;
    QList<int> ports;
    ports.reserve(qsizetype(sockets->size()));
    for (const Socket& socket : *sockets)
        ports << int(socket.port);
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

} // namespace ModulePortManager

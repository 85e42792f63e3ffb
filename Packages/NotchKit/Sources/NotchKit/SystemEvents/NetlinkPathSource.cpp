/*
 * Works out the network state from the kernel's routing tables: there is a path when some unicast
 * default route leaves through a running interface that is not loopback. One socket is subscribed
 * to link and route changes and serves only as a signal; a second carries the dumps. requestDump
 * starts a dump, readDump gathers links and then routes, and finishDump turns both into a state
 * and tells the handler if it differs from the last one delivered. m_phase keeps one dump running
 * at a time, and m_dumpAgain remembers a change heard meanwhile.
 */
#include <NotchKit/SystemEvents/NetlinkPathSource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <linux/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace NotchKit {

namespace {

Q_LOGGING_CATEGORY(log, "com.tessmerrow.brimvale.network")

// Large enough for any one datagram the kernel sends in a dump; a cut one is noticed (MSG_TRUNC).
constexpr qsizetype receiveBufferSize = 64 * 1024;
constexpr qsizetype maxUeventBytes = 4096;

constexpr qsizetype align4(qsizetype length) { return (length + 3) & ~qsizetype(3); }

// Copies the value out because its place in the buffer need not be aligned for T. An offset past
// the end makes the difference negative, so it is refused like a value that does not fit.
template <typename T>
std::optional<T> readAt(QByteArrayView bytes, qsizetype offset)
{
    if (offset < 0 || bytes.size() - offset < qsizetype(sizeof(T)))
        return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Walks route attributes; false when one's length does not fit.
template <typename Visit>
bool forEachAttribute(QByteArrayView area, Visit visit)
{
    qsizetype offset = 0;
    while (offset < area.size()) {
        const auto attribute = readAt<rtattr>(area, offset);
        // A length of zero would leave the offset where it is and loop forever, so anything
        // shorter than the header ends the walk.
        if (!attribute || attribute->rta_len < sizeof(rtattr) || attribute->rta_len > area.size() - offset)
            return false;
        const qsizetype header = align4(sizeof(rtattr));
        const qsizetype payload = qMax<qsizetype>(0, attribute->rta_len - header);
        visit(attribute->rta_type & NLA_TYPE_MASK, area.sliced(qMin<qsizetype>(offset + header, area.size()), payload));
        // A length of 9 means 5 bytes of payload after the 4-byte header and a step of 12. The
        // last attribute may lack its padding; the offset then passes the end and the loop stops.
        offset += align4(attribute->rta_len);
    }
    return true;
}

std::optional<NetlinkMessages::Link> parseLink(QByteArrayView payload)
{
    const auto info = readAt<ifinfomsg>(payload, 0);
    if (!info)
        return std::nullopt;
    NetlinkMessages::Link link;
    link.index = info->ifi_index;
    // Both flags are needed: an enabled port without a cable is up but not running.
    link.isUp = (info->ifi_flags & IFF_UP) && (info->ifi_flags & IFF_RUNNING);
    link.isLoopback = info->ifi_flags & IFF_LOOPBACK;
    const qsizetype start = qMin<qsizetype>(align4(sizeof(ifinfomsg)), payload.size());
    const bool ok = forEachAttribute(payload.sliced(start), [&](int type, QByteArrayView value) {
        if (type != IFLA_IFNAME)
            return;
        // The name ends at its NUL or at 16 bytes, whichever comes first. Without this attribute
        // it stays empty, and linkKind then answers other.
        const QByteArrayView bounded = value.first(qMin<qsizetype>(value.size(), IFNAMSIZ));
        const auto* end = static_cast<const char*>(std::memchr(bounded.data(), '\0', size_t(bounded.size())));
        link.name = QString::fromLatin1(bounded.first(end ? end - bounded.data() : bounded.size()));
    });
    if (!ok)
        return std::nullopt;
    return link;
}

// False for a malformed route; a route that is not a unicast default adds nothing.
bool parseRoute(QByteArrayView payload, std::vector<int>& interfaces)
{
    const auto route = readAt<rtmsg>(payload, 0);
    if (!route)
        return false;
    // A prefix length of 0 matches every address. The type test leaves out defaults that reject or
    // drop traffic.
    const bool isDefault = (route->rtm_family == AF_INET || route->rtm_family == AF_INET6) && route->rtm_dst_len == 0
                           && route->rtm_type == RTN_UNICAST;
    std::vector<int> found;
    bool nextHopsOk = true;
    const qsizetype start = qMin<qsizetype>(align4(sizeof(rtmsg)), payload.size());
    const bool ok = forEachAttribute(payload.sliced(start), [&](int type, QByteArrayView value) {
        if (type == RTA_OIF) {
            if (const auto index = readAt<int>(value, 0))
                found.push_back(*index);
            else
                nextHopsOk = false;
        } else if (type == RTA_MULTIPATH) {
            // Each hop's length covers its own attributes, so the step skips them: an 8-byte hop
            // with an 8-byte gateway attribute moves the offset by 16. The return on a bad hop
            // leaves just the lambda, so nextHopsOk carries the failure out.
            qsizetype offset = 0;
            while (offset < value.size()) {
                const auto hop = readAt<rtnexthop>(value, offset);
                if (!hop || hop->rtnh_len < sizeof(rtnexthop) || hop->rtnh_len > value.size() - offset) {
                    nextHopsOk = false;
                    return;
                }
                found.push_back(hop->rtnh_ifindex);
                offset += align4(hop->rtnh_len);
            }
        }
    });
    if (!ok || !nextHopsOk)
        return false;
    if (isDefault)
        interfaces.insert(interfaces.end(), found.begin(), found.end());
    return true;
}

// A name the kernel could have given: nothing that walks out of the sysfs folder.
bool isInterfaceName(const QString& name)
{
    return !name.isEmpty() && name.size() < IFNAMSIZ && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char(':'))
           && std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c.isNull(); });
}

QByteArray readBounded(const QString& path, qsizetype limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

int rank(NetworkState::Link link)
{
    switch (link) {
    case NetworkState::Link::ethernet: return 0;
    case NetworkState::Link::wifi: return 1;
    case NetworkState::Link::cellular: return 2;
    case NetworkState::Link::other: break;
    }
    return 3;
}

int openRouteSocket(unsigned groups)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    // With nl_pid left zero the kernel gives each socket its own address, so both can be open at
    // once. Without groups the socket receives just the answers to its own requests.
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = groups;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Reads the messages of one datagram; a malformed one or a kernel error stops it with failed set,
// and readDump then throws away the whole dump. A given sequence limits it to answers to that
// request; without one, no message is skipped for its number.
NetlinkMessages NetlinkPathSource::parse(QByteArrayView buffer, std::optional<quint32> sequence)
{
    NetlinkMessages result;
    qsizetype offset = 0;
    while (offset < buffer.size()) {
        const auto header = readAt<nlmsghdr>(buffer, offset);
        if (!header || header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > buffer.size() - offset) {
            result.failed = true;
            return result;
        }
        const qsizetype headerLength = align4(sizeof(nlmsghdr));
        const QByteArrayView payload = buffer.sliced(qMin(offset + headerLength, buffer.size()),
                                                     qMax<qsizetype>(0, header->nlmsg_len - headerLength));
        offset += align4(header->nlmsg_len);
        if (sequence && header->nlmsg_seq != *sequence)
            continue;
        // The kernel sets this when a table changed while it was being dumped; finishDump then
        // asks again.
        if (header->nlmsg_flags & NLM_F_DUMP_INTR)
            result.isInterrupted = true;
        switch (header->nlmsg_type) {
        case NLMSG_DONE: result.isDone = true; return result;
        case NLMSG_ERROR: {
            const auto error = readAt<int>(payload, 0);
            // Zero is an acknowledgement.
            if (!error || *error != 0) {
                result.failed = true;
                return result;
            }
            break;
        }
        case RTM_NEWLINK:
            if (const auto link = parseLink(payload)) {
                result.links.push_back(*link);
            } else {
                result.failed = true;
                return result;
            }
            break;
        case RTM_NEWROUTE:
            if (!parseRoute(payload, result.defaultRouteInterfaces)) {
                result.failed = true;
                return result;
            }
            break;
        default: break;
        }
    }
    return result;
}

// The order of the tests matters: a wireless card also has a device entry and type 1, so it must
// be recognised before the ethernet test. A bridge has type 1 but no device entry and ends up as
// other.
NetworkState::Link NetlinkPathSource::linkKind(const QString& sysfsNetRoot, const QString& interfaceName)
{
    if (!isInterfaceName(interfaceName))
        return NetworkState::Link::other;
    const QString folder = sysfsNetRoot + QLatin1Char('/') + interfaceName + QLatin1Char('/');
    if (QFileInfo::exists(folder + QLatin1String("wireless")) || QFileInfo::exists(folder + QLatin1String("phy80211")))
        return NetworkState::Link::wifi;
    const QList<QByteArray> uevent = readBounded(folder + QLatin1String("uevent"), maxUeventBytes).split('\n');
    if (uevent.contains(QByteArrayLiteral("DEVTYPE=wwan")))
        return NetworkState::Link::cellular;
    // A device entry means real hardware; type 1 is ARPHRD_ETHER.
    if (QFileInfo::exists(folder + QLatin1String("device"))
        && readBounded(folder + QLatin1String("type"), 16).trimmed() == QByteArrayLiteral("1"))
        return NetworkState::Link::ethernet;
    return NetworkState::Link::other;
}

// Routes over interfaces 2 (up, wifi) and 3 (up, ethernet) give ethernet, rank 0 against 1; with 3
// down they give wifi. An index with no matching link is passed over, and with nothing left there
// is no path.
NetworkState NetlinkPathSource::pathState(const std::vector<NetlinkMessages::Link>& links,
                                          const std::vector<int>& defaultRouteInterfaces, const QString& sysfsNetRoot)
{
    std::optional<NetworkState::Link> best;
    for (const int index : defaultRouteInterfaces) {
        const auto link = std::find_if(links.begin(), links.end(), [index](const auto& l) { return l.index == index; });
        if (link == links.end() || !link->isUp || link->isLoopback)
            continue;
        const NetworkState::Link kind = linkKind(sysfsNetRoot, link->name);
        if (!best || rank(kind) < rank(*best))
            best = kind;
    }
    if (!best)
        return NetworkState{false, std::nullopt, false};
    return NetworkState{true, best, true};
}

NetlinkPathSource::NetlinkPathSource(QString sysfsNetRoot, QObject* parent)
    : QObject(parent)
    , m_sysfsNetRoot(std::move(sysfsNetRoot))
{
}

NetlinkPathSource::~NetlinkPathSource() { stop(); }

void NetlinkPathSource::start(Handler handler)
{
    stop();
    m_handler = std::move(handler);
    // Subscribed before the first dump is requested, so a change during that dump is heard and
    // leads to another one.
    m_eventSocket = openRouteSocket(RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE);
    if (m_eventSocket < 0 || !openDumpSocket()) {
        qCWarning(log) << "Cannot follow the routing tables:" << std::strerror(errno);
        closeSockets();
        return;
    }
    m_buffer.resize(receiveBufferSize);
    m_eventNotifier = new QSocketNotifier(m_eventSocket, QSocketNotifier::Read, this);
    connect(m_eventNotifier, &QSocketNotifier::activated, this, &NetlinkPathSource::readEvents);
    // The answer is read when it arrives, so the first state never reaches the handler inside start.
    requestDump();
}

void NetlinkPathSource::stop()
{
    closeSockets();
    m_handler = {};
    m_phase = Phase::idle;
    m_dumpAgain = false;
    // Forgotten so that the first state after a new start is delivered even if it equals the last.
    m_delivered.reset();
}

bool NetlinkPathSource::openDumpSocket()
{
    m_dumpSocket = openRouteSocket(0);
    if (m_dumpSocket < 0)
        return false;
    m_dumpNotifier = new QSocketNotifier(m_dumpSocket, QSocketNotifier::Read, this);
    connect(m_dumpNotifier, &QSocketNotifier::activated, this, &NetlinkPathSource::readDump);
    return true;
}

void NetlinkPathSource::closeSockets()
{
    delete m_eventNotifier;
    m_eventNotifier = nullptr;
    delete m_dumpNotifier;
    m_dumpNotifier = nullptr;
    for (int* fd : {&m_eventSocket, &m_dumpSocket}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void NetlinkPathSource::requestDump()
{
    // The running dump may have passed the changed entry already, so it is repeated at its end.
    // Several changes during one dump cost a single repeat.
    if (m_phase != Phase::idle) {
        m_dumpAgain = true;
        return;
    }
    m_links.clear();
    m_defaultRouteInterfaces.clear();
    m_interrupted = false;
    // Routes are asked for in readDump once the links are complete. A failed send leaves the phase
    // idle, so the next notification tries afresh.
    if (sendDumpRequest(RTM_GETLINK))
        m_phase = Phase::links;
}

bool NetlinkPathSource::sendDumpRequest(quint16 type)
{
    if (m_dumpSocket < 0)
        return false;
    // rtmsg is the larger body; its leading family byte is all either dump reads.
    struct {
        nlmsghdr header;
        rtmsg body;
    } request{};
    request.header.nlmsg_len = sizeof(request);
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    // A new number for each request lets parse drop leftovers of an earlier one.
    request.header.nlmsg_seq = ++m_sequence;
    // No particular family, so IPv4 and IPv6 routes come in one dump.
    request.body.rtm_family = AF_UNSPEC;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    const ssize_t sent = ::sendto(m_dumpSocket, &request, sizeof(request), 0,
                                  reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel));
    return sent == ssize_t(sizeof(request));
}

void NetlinkPathSource::abandonDump()
{
    // A fresh socket, so the rest of the broken dump cannot block the next one.
    m_phase = Phase::idle;
    delete m_dumpNotifier;
    m_dumpNotifier = nullptr;
    if (m_dumpSocket >= 0)
        ::close(m_dumpSocket);
    m_dumpSocket = -1;
    if (!openDumpSocket())
        qCWarning(log) << "Cannot dump the routing tables:" << std::strerror(errno);
}

// Drains the socket and ignores the contents, so a burst of notifications leads to one request. It
// can share m_buffer with readDump, as neither keeps anything in it between calls.
void NetlinkPathSource::readEvents()
{
    bool heard = false;
    while (m_eventSocket >= 0) {
        const ssize_t length = ::recv(m_eventSocket, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT);
        if (length > 0 || (length < 0 && errno == ENOBUFS)) {
            // An overrun lost notifications; the full dump that follows covers them.
            heard = true;
            continue;
        }
        if (length < 0 && errno == EINTR)
            continue;
        break;
    }
    if (heard)
        requestDump();
}

// A dump may arrive in several datagrams over several wake-ups; phase, links and routes live in
// members so that the next call goes on where this one stopped.
void NetlinkPathSource::readDump()
{
    while (m_dumpSocket >= 0 && m_phase != Phase::idle) {
        iovec vector{m_buffer.data(), size_t(m_buffer.size())};
        msghdr message{};
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        const ssize_t length = ::recvmsg(m_dumpSocket, &message, MSG_DONTWAIT);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // A cut datagram has lost entries, and a missing link or route could give a wrong state,
        // so the whole dump is dropped.
        if (length <= 0 || (message.msg_flags & MSG_TRUNC)) {
            abandonDump();
            break;
        }
        const NetlinkMessages messages = parse(QByteArrayView(m_buffer.constData(), length), m_sequence);
        if (messages.failed) {
            abandonDump();
            break;
        }
        m_interrupted = m_interrupted || messages.isInterrupted;
        for (const NetlinkMessages::Link& link : messages.links)
            m_links[link.index] = link;
        m_defaultRouteInterfaces.insert(m_defaultRouteInterfaces.end(), messages.defaultRouteInterfaces.begin(),
                                        messages.defaultRouteInterfaces.end());
        if (!messages.isDone)
            continue;
        // The routes wait for the end of the link dump because the kernel runs one dump per socket
        // at a time.
        if (m_phase == Phase::links) {
            if (sendDumpRequest(RTM_GETROUTE))
                m_phase = Phase::routes;
            else
                abandonDump();
            continue;
        }
        finishDump();
        // Nothing is touched after finishDump, because the handler may have stopped or restarted
        // the source.
        return;
    }
    // Broken off: nothing is reported until the next notification asks again.
    if (m_phase == Phase::idle && m_dumpAgain) {
        m_dumpAgain = false;
        requestDump();
    }
}

void NetlinkPathSource::finishDump()
{
    m_phase = Phase::idle;
    // The gathered tables may mix old and new entries, so they are not reported; the next dump
    // decides.
    if (m_interrupted || m_dumpAgain) {
        m_dumpAgain = false;
        requestDump();
        return;
    }
    std::vector<NetlinkMessages::Link> links;
    for (const auto& [index, link] : m_links)
        links.push_back(link);
    const NetworkState state = pathState(links, m_defaultRouteInterfaces, m_sysfsNetRoot);
    if (m_delivered == state || !m_handler)
        return;
    // Stored before the call, so that a stop or restart from the handler, which clears it, is not
    // overwritten afterwards. The handler is copied because stop would otherwise destroy the
    // function while it runs.
    m_delivered = state;
    const Handler handler = m_handler;
    handler(state);
}

} // namespace NotchKit

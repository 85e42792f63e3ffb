/*
 * Feeds hand-built rtnetlink bytes to NetlinkPathSource::parse and checks which links and default
 * routes come out, then tests the later stages one at a time. The byte helpers nest as the
 * protocol does: a value becomes raw bytes, goes into an attribute, then into a body, and
 * message() puts the header on. linkKind and pathState are called directly, with a temporary
 * folder in place of sysfs. The last test starts a real source and needs the event loop to run
 * before it hears anything.
 */
#include <NotchKit/SystemEvents/NetlinkPathSource.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <linux/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>
#include <vector>

using namespace NotchKit;

namespace {

// Stamped on messages unless a test says otherwise, and passed to parse, which keeps only the
// messages that carry it.
constexpr quint32 sequence = 7;
const NetworkState offline{false, std::nullopt, false};

template <typename T>
QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Fills up with zeros to the next multiple of four, the alignment of netlink messages and
// attributes: 9 bytes gain 3, while 8 gain none. attribute() and message() set their length before
// padding, so the filler is not counted in it.
QByteArray padded(QByteArray bytes)
{
    bytes.append(QByteArray(NLMSG_ALIGN(bytes.size()) - bytes.size(), '\0'));
    return bytes;
}

QByteArray attribute(quint16 type, const QByteArray& payload)
{
    rtattr header{};
    // Covers the 4-byte header and the payload without padding: the name eth0 with its end byte is
    // 5 bytes, so rta_len is 9 and the attribute takes up 12.
    header.rta_len = RTA_LENGTH(payload.size());
    header.rta_type = type;
    return padded(bytesOf(header) + payload);
}

// One message as the kernel lays it out; `lengthChange` makes its header lie.
QByteArray message(quint16 type, const QByteArray& body, quint32 seq = sequence, int lengthChange = 0,
                   quint16 flags = NLM_F_MULTI)
{
    nlmsghdr header{};
    // The bytes stay the same whatever lengthChange is, so only the header's claim differs from
    // what the buffer holds.
    header.nlmsg_len = NLMSG_HDRLEN + body.size() + lengthChange;
    header.nlmsg_type = type;
    header.nlmsg_flags = flags;
    header.nlmsg_seq = seq;
    return padded(bytesOf(header) + body);
}

QByteArray linkBody(int index, const char* name, unsigned flags)
{
    ifinfomsg info{};
    info.ifi_family = AF_UNSPEC;
    info.ifi_index = index;
    info.ifi_flags = flags;
    // The name goes in with its terminating zero, as the kernel sends it, hence one more than
    // strlen.
    return padded(bytesOf(info)) + attribute(IFLA_IFNAME, QByteArray(name, int(std::strlen(name)) + 1));
}

QByteArray routeHead(unsigned char family, unsigned char dstLength, unsigned char type = RTN_UNICAST)
{
    rtmsg route{};
    route.rtm_family = family;
    // A destination length of 0 matches every address, which makes the route a default one; 24
    // covers a single subnet.
    route.rtm_dst_len = dstLength;
    route.rtm_table = RT_TABLE_MAIN;
    route.rtm_type = type;
    return padded(bytesOf(route));
}

QByteArray routeBody(unsigned char family, unsigned char dstLength, int outInterface, unsigned char type = RTN_UNICAST)
{
    // A route with one way out names its interface in this attribute. Routes with several use
    // routeHead with RTA_MULTIPATH instead.
    return routeHead(family, dstLength, type) + attribute(RTA_OIF, bytesOf(outInterface));
}

QByteArray nextHop(int index, int lengthChange = 0)
{
    rtnexthop hop{};
    // The true length is 8, which is already aligned, so hops can be joined end to end without
    // padding. With a lengthChange of 32 a hop claims 40 bytes, with -4 only 4.
    hop.rtnh_len = sizeof(rtnexthop) + lengthChange;
    hop.rtnh_ifindex = index;
    return bytesOf(hop);
}

QByteArray errorBody(int code)
{
    nlmsgerr error{};
    // Netlink gives failures as negative errno values and uses 0 for an acknowledgement.
    error.error = code;
    return bytesOf(error);
}

QByteArray done() { return message(NLMSG_DONE, bytesOf(0)); }

// Both bits are needed for a link to count as up: IFF_UP says it is enabled, IFF_RUNNING that it
// is operational.
constexpr unsigned upFlags = IFF_UP | IFF_RUNNING;

} // namespace

TEST(NetlinkPathSource, readsLinksAndDefaultRoutesFromADump)
{
    const QByteArray buffer = message(RTM_NEWLINK, linkBody(1, "lo", upFlags | IFF_LOOPBACK))
                              + message(RTM_NEWLINK, linkBody(2, "eth0", upFlags))
                              + message(RTM_NEWLINK, linkBody(3, "wlan0", IFF_UP))
                              // Another request's answer is passed over.
                              + message(RTM_NEWLINK, linkBody(9, "stale0", upFlags), sequence + 1)
                              + message(RTM_NEWROUTE, routeBody(AF_INET, 0, 2))
                              + message(RTM_NEWROUTE, routeBody(AF_INET, 24, 4))
                              + message(RTM_NEWROUTE, routeBody(AF_INET6, 0, 5, RTN_UNREACHABLE))
                              + message(RTM_NEWROUTE, routeBody(AF_INET6, 0, 6))
                              + message(RTM_NEWROUTE,
                                        routeHead(AF_INET, 0) + attribute(RTA_MULTIPATH, nextHop(7) + nextHop(8)))
                              + done()
                              // Nothing after the end counts.
                              + message(RTM_NEWLINK, linkBody(10, "late0", upFlags));
    const NetlinkMessages messages = NetlinkPathSource::parse(buffer, sequence);
    EXPECT_FALSE(messages.failed);
    EXPECT_TRUE(messages.isDone);
    EXPECT_FALSE(messages.isInterrupted);
    // Five link messages went in; the stale one and the late one are left out.
    ASSERT_EQ(messages.links.size(), 3u);
    EXPECT_EQ(messages.links[0].name, QStringLiteral("lo"));
    EXPECT_TRUE(messages.links[0].isLoopback);
    EXPECT_EQ(messages.links[1].index, 2);
    EXPECT_EQ(messages.links[1].name, QStringLiteral("eth0"));
    EXPECT_TRUE(messages.links[1].isUp);
    EXPECT_FALSE(messages.links[1].isLoopback);
    EXPECT_FALSE(messages.links[2].isUp) << "up without a carrier";
    // 2 and 6 come from plain default routes, 7 and 8 from the hops of the multipath route, in
    // buffer order. Interface 4 is missing because its route covers only a /24, and 5 because an
    // unreachable route leads nowhere.
    EXPECT_EQ(messages.defaultRouteInterfaces, (std::vector<int>{2, 6, 7, 8}));

    // The kernel sets NLM_F_DUMP_INTR when its tables changed during a dump and the result may be
    // inconsistent. The flag has to show on an ordinary link message, without waiting for the end
    // of the dump.
    const NetlinkMessages interrupted = NetlinkPathSource::parse(
        message(RTM_NEWLINK, linkBody(2, "eth0", upFlags), sequence, 0, NLM_F_MULTI | NLM_F_DUMP_INTR));
    EXPECT_TRUE(interrupted.isInterrupted);
    EXPECT_FALSE(interrupted.isDone);
}

TEST(NetlinkPathSource, refusesMessagesWhoseLengthsDoNotHold)
{
    const QByteArray link = message(RTM_NEWLINK, linkBody(2, "eth0", upFlags));
    QByteArray oversizedAttribute = attribute(IFLA_IFNAME, "eth0");
    // Overwrites the low byte of rta_len on a little-endian machine. The true value is 8, a 4-byte
    // header and 4 bytes of name, so 60 reaches past the message and the 2 below does not even
    // cover the header.
    oversizedAttribute[0] = char(60);
    QByteArray tinyAttribute = attribute(IFLA_IFNAME, "eth0");
    tinyAttribute[0] = char(2);
    struct Row {
        const char* name;
        QByteArray buffer;
    };
    // Lengths are checked at every level: a message header needs 16 bytes, a link body 16, a route
    // body 12, an attribute 4, a next hop 8 and an interface index 4. The message with a
    // lengthChange of -4 claims 12, for instance. The last row leaves 12 stray bytes after a whole
    // message, and the good start does not make up for them.
    const Row rows[] = {
        {"a header cut short", link.first(10)},
        {"a message cut short", link.first(link.size() - 8)},
        {"a length past the buffer", message(RTM_NEWLINK, linkBody(2, "eth0", upFlags), sequence, 64)},
        {"a length shorter than its header", message(RTM_NEWLINK, {}, sequence, -4)},
        {"a link body shorter than its header", message(RTM_NEWLINK, QByteArray(4, '\0'))},
        {"a route body shorter than its header", message(RTM_NEWROUTE, QByteArray(4, '\0'))},
        {"an attribute longer than its message",
         message(RTM_NEWLINK, padded(bytesOf(ifinfomsg{})) + oversizedAttribute)},
        {"an attribute shorter than its header", message(RTM_NEWLINK, padded(bytesOf(ifinfomsg{})) + tinyAttribute)},
        {"an interface index cut short", message(RTM_NEWROUTE, routeHead(AF_INET, 0) + attribute(RTA_OIF, "\x02\x00"))},
        {"a next hop longer than its attribute",
         message(RTM_NEWROUTE, routeHead(AF_INET, 0) + attribute(RTA_MULTIPATH, nextHop(2, 32)))},
        {"a next hop shorter than itself",
         message(RTM_NEWROUTE, routeHead(AF_INET, 0) + attribute(RTA_MULTIPATH, nextHop(2, -4)))},
        {"an error answer", message(NLMSG_ERROR, errorBody(-EBUSY))},
        {"an error answer cut short", message(NLMSG_ERROR, QByteArray(2, '\0'))},
        {"good messages before a bad one", link + link.first(12)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const NetlinkMessages messages = NetlinkPathSource::parse(row.buffer, sequence);
        EXPECT_TRUE(messages.failed);
        EXPECT_FALSE(messages.isDone);
    }
    EXPECT_FALSE(NetlinkPathSource::parse(message(NLMSG_ERROR, errorBody(0))).failed) << "an acknowledgement";
    // An empty buffer is no failure either; there is just nothing to read.
    EXPECT_FALSE(NetlinkPathSource::parse({}).failed);
}

TEST(NetlinkPathSource, tellsTheLinkKindFromSysfs)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Builds one interface folder with its type and uevent files. It returns nothing because
    // gtest's ASSERT macros leave a function with a plain return.
    const auto make = [&](const QString& name, const QStringList& entries, const QByteArray& type,
                          const QByteArray& uevent) {
        QDir folder(root.filePath(name));
        // Makes the folder itself, which veth0 needs because it has no entries that would create
        // it on the way.
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        for (const QString& entry : entries)
            ASSERT_TRUE(folder.mkpath(entry));
        for (const auto& [file, contents] :
             {std::pair{QStringLiteral("type"), type}, {QStringLiteral("uevent"), uevent}}) {
            QFile out(folder.filePath(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(contents);
        }
    };
    // Two ways of being Wi-Fi: wlan0 has a wireless entry and a DEVTYPE line, while wlp2s0 has
    // neither and shows it only by phy80211.
    make(QStringLiteral("wlan0"), {QStringLiteral("device"), QStringLiteral("wireless")}, "1\n",
         "DEVTYPE=wlan\nINTERFACE=wlan0\n");
    make(QStringLiteral("wlp2s0"), {QStringLiteral("device"), QStringLiteral("phy80211")}, "1\n", "INTERFACE=wlp2s0\n");
    // DEVTYPE stands on the second line here, so the uevent file has to be searched past its
    // first.
    make(QStringLiteral("wwan0"), {QStringLiteral("device")}, "1\n", "INTERFACE=wwan0\nDEVTYPE=wwan\n");
    make(QStringLiteral("enp3s0"), {QStringLiteral("device")}, "1\n", "INTERFACE=enp3s0\n");
    // The type is the same as for Ethernet, but there is no device entry, and that keeps a virtual
    // interface from counting as Ethernet.
    make(QStringLiteral("veth0"), {}, "1\n", "INTERFACE=veth0\n");
    // This one and the next have a device entry, yet their type is not 1, so they are not Ethernet
    // either.
    make(QStringLiteral("tun0"), {QStringLiteral("device")}, "65534\n", "DEVTYPE=tun\n");
    make(QStringLiteral("ib0"), {QStringLiteral("device")}, "32\n", "INTERFACE=ib0\n");
    // Outside the sysfs root, where a name made of dots would lead.
    make(QStringLiteral("wireless"), {QStringLiteral("device")}, "1\n", "");

    struct Row {
        const char* name;
        NetworkState::Link expected;
    };
    // The last two names climb out of the sysfs folder. Followed literally, the first reaches a
    // folder that holds an entry called wireless, and the second one that looks just like enp3s0;
    // both must still give other.
    const Row rows[] = {
        {"wlan0", NetworkState::Link::wifi},
        {"wlp2s0", NetworkState::Link::wifi},
        {"wwan0", NetworkState::Link::cellular},
        {"enp3s0", NetworkState::Link::ethernet},
        {"veth0", NetworkState::Link::other},
        {"tun0", NetworkState::Link::other},
        {"ib0", NetworkState::Link::other},
        {"missing0", NetworkState::Link::other},
        {"", NetworkState::Link::other},
        {"..", NetworkState::Link::other},
        {"../wireless", NetworkState::Link::other},
    };
    const QString sysfs = root.filePath(QStringLiteral("sys"));
    ASSERT_TRUE(QDir().mkpath(sysfs));
    // Moves the interfaces one level down and leaves the wireless folder behind, beside sys.
    for (const char* name : {"wlan0", "wlp2s0", "wwan0", "enp3s0", "veth0", "tun0", "ib0"})
        ASSERT_TRUE(QDir(root.path()).rename(QLatin1String(name), QStringLiteral("sys/") + QLatin1String(name)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NetlinkPathSource::linkKind(sysfs, QLatin1String(row.name)), row.expected);
    }
}

TEST(NetlinkPathSource, isOnlineWhileADefaultRouteLeavesOverAnUpInterface)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* name : {"eth0", "wlan0"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(name) + QStringLiteral("/device")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("wlan0/wireless")));
    QFile type(root.filePath(QStringLiteral("eth0/type")));
    ASSERT_TRUE(type.open(QIODevice::WriteOnly) && type.write("1\n") == 2);
    // Closing flushes the file; until then the text may sit in QFile's buffer, where pathState
    // cannot see it.
    type.close();

    // eth1 is the only link that is down. Neither it nor tun0 has a folder in the temporary root.
    const std::vector<NetlinkMessages::Link> links{
        {1, QStringLiteral("lo"), true, true},     {2, QStringLiteral("eth0"), true, false},
        {3, QStringLiteral("wlan0"), true, false}, {4, QStringLiteral("eth1"), false, false},
        {5, QStringLiteral("tun0"), true, false},
    };
    struct Row {
        const char* name;
        std::vector<int> routes;
        NetworkState expected;
    };
    // A route counts only if its interface is listed, up and not loopback. With {3, 4, 2} the down
    // eth1 is skipped and Ethernet wins over Wi-Fi although it comes last; with {5, 1} loopback is
    // skipped and tun0, lacking a sysfs folder, gives other. Without a usable route isLinkUp is
    // false too, even though eth0 and wlan0 are up.
    const Row rows[] = {
        {"no default route", {}, offline},
        {"over loopback", {1}, offline},
        {"over a link that is down", {4}, offline},
        {"over a link not listed", {42}, offline},
        {"over Wi-Fi", {3}, NetworkState{true, NetworkState::Link::wifi, true}},
        {"over Wi-Fi and Ethernet", {3, 4, 2}, NetworkState{true, NetworkState::Link::ethernet, true}},
        {"over a tunnel", {5, 1}, NetworkState{true, NetworkState::Link::other, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NetlinkPathSource::pathState(links, row.routes, root.path()), row.expected);
    }
}

TEST(NetlinkPathSource, answersFromTheMachinesOwnRouteTable)
{
    NetlinkPathSource source;
    std::vector<NetworkState> states;
    source.start([&](const NetworkState& state) { states.push_back(state); });
    EXPECT_TRUE(states.empty()) << "the first state came inside start";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.empty(); }, 5000));
    // The reference holds only until a later push_back moves the vector's storage, so the checks
    // on it come before the second start.
    const NetworkState& state = states.front();
    // The machine may be online or not, so only what holds either way is checked: online, link up
    // and a known link go together.
    EXPECT_EQ(state.isOnline, state.isLinkUp);
    EXPECT_EQ(state.isOnline, state.link.has_value());
    source.stop();
    // A restarted source has to report even if nothing has changed since the first run.
    source.start([&](const NetworkState& again) { states.push_back(again); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.size() >= 2; }, 5000)) << "a new start reports again";
}

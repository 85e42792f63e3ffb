/*
 * Tests that a monitor at rest leaves out scans while the kernel's set of listening ports stays
 * the same, and that the probe reads this set correctly. The first tests use the fakes: they set
 * the probe's answer, move time and count the scans asked for. The parser is then fed netlink
 * buffers built by hand, and the last test opens real TCP sockets and looks for them in the
 * kernel's tables, so it depends on Linux.
 */
#include "PortFakes.h"

#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Scanning/NetlinkListeningProbe.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>

using namespace PortTests;
using ModulePortManager::NetlinkListeningProbe;

// With the default favourites announced and no page open, lsof runs again only when the kernel's
// listening ports change: at rest the loop starts no child process.
TEST(PortMonitorAtRest, scansOnlyWhenTheListeningPortsChange)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    // Port 22 is in the probe's answer but in no scan's. The turns skipped below show that the
    // probe's answers are compared with one another, not with the ports a scan listed.
    rig.probe->ports = QList<int>{22, 8080};
    rig.startWith({listening(8080, 10)});
    ASSERT_EQ(rig.scanner->calls, 1) << "the baseline";

    // Longer than the detector remembers a port it has not seen: the one still listening must
    // not come back as new at the next real scan.
    rig.scheduler.advance(60);
    EXPECT_EQ(rig.scanner->calls, 1);
    // One turn every 3 s makes 60 / 3 = 20 turns, and each of them was skipped.
    EXPECT_EQ(rig.monitor->skippedScans(), 20);
    EXPECT_FALSE(rig.scheduler.pendingCount() == 0) << "the loop still turns, to see a change";

    rig.probe->ports = QList<int>{22, 3000, 8080};
    rig.scheduler.advance(3);
    ASSERT_EQ(rig.scanner->calls, 2);
    rig.scanner->answerAll({listening(8080, 10), listening(3000, 20)});
    ASSERT_EQ(rig.poster.posted.size(), 1u) << "only the new favourite";
    EXPECT_EQ(rig.poster.posted[0].title(), QStringLiteral("localhost:3000"));

    rig.scheduler.advance(30);
    EXPECT_EQ(rig.scanner->calls, 2) << "the new set is the one seen at the last scan";
}

// Each block has its own rig and a different reason why a turn must scan although the probe shows
// no change since the last scan.
TEST(PortMonitorAtRest, scansEveryTurnWhileAPageShowsAfterAFailureOrWithoutAProbe)
{
    {
        SCOPED_TRACE("a page shows");
        HubCore::InMemoryDefaults defaults;
        MonitorRig rig(defaults);
        rig.probe->ports = QList<int>{8080};
        rig.startWith({listening(8080, 10)});
        rig.monitor->viewDidAppear();
        // The appearing page asks for a scan of its own. It is answered here and counted in
        // `before`, so the difference below comes from the loop's next turn alone.
        rig.scanner->answerAll({listening(8080, 10)});
        const int before = rig.scanner->calls;
        rig.scheduler.advance(3);
        EXPECT_EQ(rig.scanner->calls, before + 1) << "a page lists owners too, which the tables do not show";
    }
    {
        SCOPED_TRACE("the last scan failed");
        HubCore::InMemoryDefaults defaults;
        MonitorRig rig(defaults);
        rig.probe->ports = QList<int>{8080};
        rig.startWith({listening(8080, 10)});
        // The changed set brings on the second scan, which is made to fail. The set then stays as
        // it is, so only the failure can explain the third scan.
        rig.probe->ports = QList<int>{3000, 8080};
        rig.scheduler.advance(3);
        ASSERT_EQ(rig.scanner->calls, 2);
        {
            TestSupport::ExpectedMessages expected;
            expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Port scan failed:")));
            rig.scanner->answer(std::unexpected(ModulePortManager::PortScanError::failed(QStringLiteral("lsof: no"))));
        }
        rig.scheduler.advance(3);
        EXPECT_EQ(rig.scanner->calls, 3) << "the same tables, but nothing was learnt from them";
    }
    {
        SCOPED_TRACE("the tables cannot be read");
        HubCore::InMemoryDefaults defaults;
        MonitorRig rig(defaults);
        // `probe->ports` was left unset, so the probe answers nullopt: the turn scans and does not
        // count as skipped.
        rig.startWith({listening(8080, 10)});
        rig.scheduler.advance(3);
        EXPECT_EQ(rig.scanner->calls, 2);
        EXPECT_EQ(rig.monitor->skippedScans(), 0);
    }
}

namespace {

// One netlink message as the kernel sends it: a header and, for a socket, its diagnostics.
QByteArray message(std::uint16_t type, std::optional<std::uint16_t> port = std::nullopt, int cutBy = 0)
{
    // NLMSG_LENGTH adds the 16-byte header to the payload. Without a port the payload is a single
    // int, 4 bytes, which makes 20 in all; a socket message has 72 and makes 88.
    QByteArray bytes(int(NLMSG_LENGTH(port ? sizeof(inet_diag_msg) : sizeof(int))), '\0');
    auto* header = reinterpret_cast<nlmsghdr*>(bytes.data());
    header->nlmsg_type = type;
    // Set before the cut, so a shortened message claims more than the buffer holds: with `cutBy` 8
    // it says 88 bytes where 80 are left.
    header->nlmsg_len = std::uint32_t(bytes.size());
    // The port field is in network byte order: 8080 is 0x1F90 and must lie in memory as 1F 90 on
    // every machine.
    if (port)
        reinterpret_cast<inet_diag_msg*>(NLMSG_DATA(header))->id.idiag_sport = htons(*port);
    // Netlink messages start on 4-byte boundaries; the padding lets two of them be joined with
    // `+`.
    bytes.resize(NLMSG_ALIGN(bytes.size()));
    bytes.chop(cutBy);
    return bytes;
}

} // namespace

TEST(NetlinkListeningProbe, readsEachListeningSocketsPortFromTheDump)
{
    using Parsed = NetlinkListeningProbe::Parsed;
    struct Row {
        const char* name;
        QByteArray buffer;
        Parsed parsed;
        QList<int> ports;
    };
    // The first row expects 8080 before 22, the order of the messages, so parsing does not sort.
    // The last row has a truthful length of 20 bytes; it fails only if the payload is also
    // measured against a socket message.
    const std::vector<Row> rows{
        {"two sockets, more to come",
         message(SOCK_DIAG_BY_FAMILY, 8080) + message(SOCK_DIAG_BY_FAMILY, 22),
         Parsed::more,
         {8080, 22}},
        {"the end of the dump", message(SOCK_DIAG_BY_FAMILY, 3000) + message(NLMSG_DONE), Parsed::done, {3000}},
        {"the kernel refused", message(NLMSG_ERROR), Parsed::failed, {}},
        {"a message cut short", message(SOCK_DIAG_BY_FAMILY, 3000, 8), Parsed::failed, {}},
        {"a socket message too short", message(SOCK_DIAG_BY_FAMILY), Parsed::failed, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<int> ports;
        EXPECT_EQ(NetlinkListeningProbe::parse(row.buffer, ports), row.parsed);
        EXPECT_EQ(ports, row.ports);
    }
}

TEST(NetlinkListeningProbe, seesTheListenersOfThisMachineComeAndGo)
{
    NetlinkListeningProbe probe;
    QTcpServer four;
    QTcpServer six;
    // No port is given, so the system picks a free one and the test cannot clash with a running
    // server.
    ASSERT_TRUE(four.listen(QHostAddress::LocalHost));
    // A machine may have no IPv6 loopback; the checks for it are then left out and do not fail.
    const bool hasSix = six.listen(QHostAddress::LocalHostIPv6);
    const std::optional<QList<int>> listening = probe.listeningPorts();
    ASSERT_TRUE(listening.has_value());
    EXPECT_TRUE(listening->contains(four.serverPort()));
    if (hasSix) {
        EXPECT_TRUE(listening->contains(six.serverPort()));
    }
    // The order is checked first because `adjacent_find` sees repeats only where equal ports stand
    // side by side. Sorted lists without repeats can be compared whole to find a change.
    EXPECT_TRUE(std::is_sorted(listening->begin(), listening->end()));
    EXPECT_EQ(std::adjacent_find(listening->begin(), listening->end()), listening->end()) << "each port once";

    // With its address as lsof writes it and its owner.
    const auto sockets = probe.listeningSockets();
    ASSERT_TRUE(sockets.has_value());
    using Socket = ListeningSocketProbing::Socket;
    EXPECT_NE(std::ranges::find(*sockets, Socket{four.serverPort(), QStringLiteral("127.0.0.1"), ::getuid()}),
              sockets->end());
    if (hasSix) {
        EXPECT_NE(std::ranges::find(*sockets, Socket{six.serverPort(), QStringLiteral("::1"), ::getuid()}),
                  sockets->end());
    }
    // A socket bound to all IPv4 addresses must come back as `*` and not as 0.0.0.0.
    QTcpServer anywhere;
    ASSERT_TRUE(anywhere.listen(QHostAddress::AnyIPv4));
    const auto withWildcard = probe.listeningSockets();
    ASSERT_TRUE(withWildcard.has_value());
    EXPECT_NE(std::ranges::find(*withWildcard, Socket{anywhere.serverPort(), QStringLiteral("*"), ::getuid()}),
              withWildcard->end());

    const int port = four.serverPort();
    four.close();
    // The fallback list holds the port itself, so tables that cannot be read fail the test and do
    // not pass for a closed socket.
    EXPECT_FALSE(probe.listeningPorts().value_or(QList<int>{port}).contains(port));
}

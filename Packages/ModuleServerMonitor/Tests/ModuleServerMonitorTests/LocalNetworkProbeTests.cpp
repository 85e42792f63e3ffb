#include <ModuleServerMonitor/Checks/LinuxLocalNetworkProbe.h>
#include <ModuleServerMonitor/Checks/LocalNetworkProbe.h>

#include <gtest/gtest.h>

#include <limits>

using namespace ModuleServerMonitor;

TEST(LocalNetworkProbe, suspectsARefusalOnlyWhenSSHNamesAMissingRoute)
{
    const struct {
        const char* name;
        QString standardError;
        bool suspected;
    } rows[] = {
        {"no route, as ssh writes it", "ssh: connect to host 192.168.1.9 port 22: No route to host", true},
        {"capitals", "NO ROUTE TO HOST", true},
        {"no network", "connect: Network is unreachable", true},
        {"refused", "ssh: connect to host 192.168.1.9 port 22: Connection refused", false},
        {"timed out", "ssh: connect to host 192.168.1.9 port 22: Connection timed out", false},
        {"empty", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LocalNetworkProbe::mightBeDenied(row.standardError), row.suspected);
    }
}

TEST(LocalNetworkProbe, linuxNeverDeniesWhateverTheEndpoint)
{
    // Loopback, so nothing would leave the machine even if it tried to connect.
    LinuxLocalNetworkProbe probe;
    for (const std::int64_t port : {std::int64_t(0), std::int64_t(-1), std::int64_t(22), std::int64_t(65536),
                                    std::numeric_limits<std::int64_t>::max()})
        EXPECT_FALSE(probe.isDenied(QStringLiteral("127.0.0.1"), port));
}

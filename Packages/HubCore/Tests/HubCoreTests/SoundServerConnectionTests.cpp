/*
 * Runs one shared connection against a private sound server and checks what two recording clients
 * are told. A test attaches the clients with an event mask, waits for their ready calls, then
 * starts a recording, kills the server or detaches, and compares the counts. The callbacks arrive
 * on the connection's loop thread while the test reads the counts on its own, so each recorder
 * guards its fields with a mutex. The fixture detaches both clients before they are destroyed.
 */
#include <HubCore/Platform/Pulse/SoundServerConnection.h>

#include <TestSupport/PrivatePulse.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

using HubCore::SoundServerConnection;
using TestSupport::PrivatePulse;
using TestSupport::waitForOutside;

namespace {

// What the connection told one client, from its loop thread.
class RecordingClient final : public SoundServerConnection::Client {
public:
    int readies() const
    {
        std::lock_guard lock(m_mutex);
        return m_readies;
    }
    int losses() const
    {
        std::lock_guard lock(m_mutex);
        return m_losses;
    }
    std::vector<unsigned> facilities() const
    {
        std::lock_guard lock(m_mutex);
        return m_facilities;
    }
    bool heard(unsigned facility) const
    {
        // facilities() takes the lock and hands back a copy, which is searched after the lock is
        // released. Locking m_mutex here as well would lock it twice on one thread.
        const std::vector<unsigned> all = facilities();
        return std::find(all.begin(), all.end(), facility) != all.end();
    }

private:
    void ready(pa_context*) override
    {
        std::lock_guard lock(m_mutex);
        ++m_readies;
    }
    void lost() override
    {
        std::lock_guard lock(m_mutex);
        ++m_losses;
    }
    void changed(pa_subscription_event_type_t type, std::uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        // The mask drops the kind of event and keeps the facility: a removed source output arrives
        // as 0x23 and is stored as 0x03.
        m_facilities.push_back(type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK);
    }

    mutable std::mutex m_mutex;
    int m_readies = 0;
    int m_losses = 0;
    std::vector<unsigned> m_facilities;
};

// attach() takes these mask bits, while heard() compares facility numbers: a source output is bit
// 0x08 in a mask but the number 3 in an event.
constexpr auto sourceOutputs = PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT;
constexpr auto sinkInputs = PA_SUBSCRIPTION_MASK_SINK_INPUT;

class SoundServerConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivatePulse::isAvailable())
            GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
        ASSERT_TRUE(pulse.startServer());
        connection = std::make_unique<SoundServerConnection>(pulse.address());
    }
    void TearDown() override
    {
        // Null when SetUp skipped or failed early, since TearDown runs even then. Members are
        // destroyed in reverse order, so without these calls both clients would be gone while the
        // connection still had them attached.
        if (connection) {
            connection->detach(first);
            connection->detach(second);
        }
    }

    int ownClients() const { return pulse.clientsOf(::getpid()); }

    PrivatePulse pulse;
    std::unique_ptr<SoundServerConnection> connection;
    RecordingClient first;
    RecordingClient second;
};

} // namespace

TEST_F(SoundServerConnectionTest, servesEveryClientOverOneServerClientAndLeavesWithTheLast)
{
    ASSERT_TRUE(connection->attach(first, sourceOutputs));
    ASSERT_TRUE(waitForOutside([&] { return first.readies() == 1; }));
    EXPECT_EQ(ownClients(), 1);

    // A client that comes to a ready connection hears so at once, and no second session starts.
    ASSERT_TRUE(connection->attach(second, sinkInputs));
    EXPECT_EQ(second.readies(), 1);
    EXPECT_EQ(ownClients(), 1);

    connection->detach(first);
    EXPECT_EQ(ownClients(), 1);
    connection->detach(second);
    EXPECT_TRUE(waitForOutside([&] { return ownClients() == 0; }));
    // One ready per client, so neither detach caused another.
    EXPECT_EQ(first.readies() + second.readies(), 2);
}

TEST_F(SoundServerConnectionTest, handsEachClientOnlyTheChangesItAskedFor)
{
    ASSERT_TRUE(connection->attach(first, sourceOutputs));
    ASSERT_TRUE(connection->attach(second, sinkInputs));
    ASSERT_TRUE(waitForOutside([&] { return first.readies() == 1 && second.readies() == 1; }));

    pulse.record(QStringLiteral("Recorder"));
    ASSERT_TRUE(waitForOutside([&] { return first.heard(PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT); }));
    // Both are told from the same event, so the other has had its chance.
    EXPECT_TRUE(second.facilities().empty());
}

TEST_F(SoundServerConnectionTest, tellsEveryClientWhenTheServerGoesAndConnectsAgainWhenAsked)
{
    ASSERT_TRUE(connection->attach(first, sourceOutputs));
    ASSERT_TRUE(connection->attach(second, sinkInputs));
    ASSERT_TRUE(waitForOutside([&] { return first.readies() == 1 && second.readies() == 1; }));

    pulse.killServer();
    ASSERT_TRUE(waitForOutside([&] { return first.losses() == 1 && second.losses() == 1; }));
    {
        // Still gone: the attempt fails, and says so once to each.
        SoundServerConnection::Lock lock(*connection);
        connection->reconnect();
    }
    ASSERT_TRUE(waitForOutside([&] { return first.losses() == 2 && second.losses() == 2; }));

    ASSERT_TRUE(pulse.startServer());
    {
        // The scope ends the lock before the wait below, and both reconnect calls fall under one
        // hold of it.
        SoundServerConnection::Lock lock(*connection);
        connection->reconnect();
        // Asked twice while connecting: still one attempt.
        connection->reconnect();
    }
    ASSERT_TRUE(waitForOutside([&] { return first.readies() == 2 && second.readies() == 2; }));
    EXPECT_EQ(ownClients(), 1);
    // One loss from the kill and one from the failed attempt; connecting again adds none.
    EXPECT_EQ(first.losses(), 2);
}

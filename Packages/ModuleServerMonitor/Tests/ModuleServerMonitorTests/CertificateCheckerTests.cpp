/*
 * Runs the certificate check against loopback servers and looks at its answer, its timer and its
 * socket. Time comes from a manual scheduler, so limits are reached by advancing it and not by
 * waiting, while network events still need the real event loop through waitUntil. Each test starts
 * a check, waits for the answer or a connection, and then confirms that neither a timer nor an
 * open connection is left behind where that matters.
 */
#include "CheckFixtures.h"

#include <ModuleServerMonitor/Checks/CertificateChecker.h>

#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>
#include <QSslSocket>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;

namespace {

// Holds one check with its scheduler and answer. The callback captures this, so the fixture must
// stay in place until the check has answered or been cancelled.
struct CertificateFixture {
    TestSupport::ManualScheduler scheduler;
    std::optional<CertificateChecker::Result> result;
    // Kept after the start so that a test can cancel the check while it runs.
    CheckCall call;

    void start(const QString& host, std::uint16_t port)
    {
        // Clears an earlier answer first; otherwise the callback would report a second start as a
        // double answer.
        result.reset();
        call = CertificateChecker::expiryDate(host, port, scheduler, [this](CertificateChecker::Result answer) {
            EXPECT_FALSE(result.has_value()) << "answered twice";
            result = answer;
        });
    }

    CertificateChecker::Result check(const QString& host, std::uint16_t port)
    {
        start(host, port);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
        return result.value_or(std::unexpected(CertificateCheckError::timedOut));
    }
};

} // namespace

TEST(CertificateChecker, readsTheEndDateOfAnyCertificateWithoutTrustingIt)
{
    ASSERT_TRUE(QSslSocket::supportsSsl()) << "the TLS backend is missing";
    const auto& identities = CheckFixtures::identities();
    struct Row {
        const char* name;
        const std::optional<TestSupport::TlsIdentity>& identity;
    };
    // Expired, self-signed and issued for another name: three reasons for normal validation to
    // refuse, each of which must still yield a date.
    const Row rows[] = {{"expired", identities.expired},
                        {"self-signed", identities.selfSigned},
                        {"another name", identities.otherName}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An identity can be missing when it could not be made; stopping here avoids reading an
        // empty optional in the next line.
        ASSERT_TRUE(row.identity.has_value()) << "openssl made no certificate";
        TestSupport::LoopbackTlsServer server(*row.identity);
        ASSERT_TRUE(server.isListening());
        CertificateFixture f;
        const CertificateChecker::Result result = f.check(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, row.identity->certificate.expiryDate());
        // The server notices the closing later than the client's answer, so this is waited for and
        // not read once.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return server.openConnectionCount() == 0; }))
            << "closed after reading";
        // The time limit's timer must be gone once the answer is in, or it could fire for a
        // finished check.
        EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    }
    // The temporary server lives until the end of the whole expression, so it is still serving
    // while check() runs. The date is compared with the fixed one asked for when the certificate
    // was made, independent of how the certificate is read.
    EXPECT_EQ(*CertificateFixture().check(QStringLiteral("127.0.0.1"),
                                          TestSupport::LoopbackTlsServer(*identities.expired).port()),
              identities.expiredAt)
        << "the past date itself, not an error";
}

TEST(CertificateChecker, failsAtOnceForBadInputOrNoConnection)
{
    struct Row {
        const char* name;
        QString host;
        std::uint16_t port;
        CertificateCheckError error;
    };
    // The first two rows are refused for their input; the third has valid input and fails at the
    // connection, so it must carry the other error.
    const Row rows[] = {
        {"empty host", QString(), 443, CertificateCheckError::invalidHost},
        {"port 0", QStringLiteral("127.0.0.1"), 0, CertificateCheckError::invalidHost},
        {"nothing listens", QStringLiteral("127.0.0.1"), TestSupport::closedLoopbackPort(),
         CertificateCheckError::connectionFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CertificateFixture f;
        f.start(row.host, row.port);
        // Even an error known at once arrives later through the event loop, so the caller has its
        // CheckCall before the callback runs.
        EXPECT_FALSE(f.result.has_value()) << "never inside the call";
        ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
        ASSERT_FALSE(f.result->has_value());
        EXPECT_EQ(f.result->error(), row.error);
        EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    }
}

TEST(CertificateChecker, aServerThatNeverHandshakesTimesOutAtTenSeconds)
{
    TestSupport::SilentTcpServer silent;
    CertificateFixture f;
    f.start(QStringLiteral("127.0.0.1"), silent.port());
    // Wait for the connection before moving the clock; otherwise the later test for no open
    // connections could pass without a socket ever having been opened.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return silent.connectionCount() == 1; }));
    // Stops 0.1 short of the limit to show that nothing is answered early; the next step of 0.1
    // reaches it exactly.
    f.scheduler.advance(CertificateChecker::timeLimit - 0.1);
    EXPECT_FALSE(f.result.has_value());
    f.scheduler.advance(0.1);
    // No waiting here: the timeout answers within advance() itself.
    ASSERT_TRUE(f.result.has_value());
    EXPECT_EQ(*f.result, std::unexpected(CertificateCheckError::timedOut));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return silent.openConnectionCount() == 0; })) << "the socket is aborted";
}

TEST(CertificateChecker, aCancelledCheckClosesItsSocketAndNeverAnswers)
{
    TestSupport::SilentTcpServer silent;
    CertificateFixture f;
    f.start(QStringLiteral("127.0.0.1"), silent.port());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return silent.connectionCount() == 1; }));
    f.call.cancel();
    // Read straight after cancel(), with no events in between: the timer has to be dropped within
    // the call.
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return silent.openConnectionCount() == 0; }));
    // Passes the full limit and runs waiting events, giving a late answer both ways to show up
    // before its absence is checked.
    f.scheduler.advance(CertificateChecker::timeLimit);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.result.has_value());
}

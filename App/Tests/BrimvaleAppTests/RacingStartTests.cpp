/*
 * Starts two copies of the application at once on one private bus and one home directory, and
 * checks that exactly one stays. In each round the test waits for a copy to leave, checks that the
 * other owns the service name, ends it with SIGTERM and waits for the name to be free.
 */
#include <TestSupport/PrivateBus.h>

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

constexpr int timeoutMilliseconds = 20'000;

// Returns without waiting for the process to be up, so that two calls in a row really race. Both
// copies get the same directories and bus, and no display of the desktop running the test. Error
// output is merged into standard output, so readAll in a failure message shows both.
std::unique_ptr<QProcess> startCopy(const QString& home, const QString& busAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral(BRIMVALE_BINARY_DIR "/bin/brimvale"), {});
    return process;
}

} // namespace

// Two copies of one session started at the same moment: whichever loses the name hands over and
// ends by itself with 0; the one left owns the name and ends on SIGTERM.
TEST(RacingStart, twoCopiesStartedAtOnceLeaveExactlyOne)
{
    TestSupport::PrivateBus bus;
    QTemporaryDir home;
    ASSERT_TRUE(bus.isValid() && home.isValid());
    QDir().mkpath(home.filePath(QStringLiteral("config/brimvale")));
    QFile defaults(home.filePath(QStringLiteral("config/brimvale/defaults.json")));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(
        R"({"onboarding.completed": true, "module.statusBoard.enabled": true, "module.clock.enabled": true})");
    // Closing writes the settings out before any copy can read them.
    defaults.close();
    QDBusConnectionInterface* names = bus.connection().interface();
    const QString name = QStringLiteral("com.tessmerrow.brimvale");

    // One start could go well by luck; repeating it gives the race more chances to fall
    // differently.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::array<std::unique_ptr<QProcess>, 2> copies{startCopy(home.path(), bus.address()),
                                                        startCopy(home.path(), bus.address())};
        const auto ended = [&](int i) { return copies[i]->state() == QProcess::NotRunning; };
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended(0) || ended(1); }, timeoutMilliseconds)) << "neither copy left";
        // If both copies have ended, copy 0 counts as the loser, and the check that the survivor
        // is running fails below.
        const int loser = ended(0) ? 0 : 1;
        QProcess& survivor = *copies[1 - loser];
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        EXPECT_EQ(copies[loser]->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copies[loser]->exitCode(), 0) << copies[loser]->readAll().toStdString();
        ASSERT_EQ(survivor.state(), QProcess::Running) << survivor.readAll().toStdString();
        // The bus itself names the owner's process, so a copy that runs on without the name does
        // not pass.
        EXPECT_EQ(names->servicePid(name).value(), static_cast<uint>(survivor.processId()));

        survivor.terminate();
        ASSERT_TRUE(survivor.waitForFinished(timeoutMilliseconds)) << "SIGTERM did not end the copy left";
        EXPECT_EQ(survivor.exitCode(), 0);
        // The next round has to start with the name free; otherwise both new copies could find it
        // taken and leave.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !names->isServiceRegistered(name).value(); }, timeoutMilliseconds));
    }
}

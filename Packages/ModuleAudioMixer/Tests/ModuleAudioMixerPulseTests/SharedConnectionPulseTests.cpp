/*
 * Starts a private sound server and counts the clients it attributes to this process while the
 * mixer and the microphone-usage source work over one SoundServerConnection. The mixer joins
 * first, then the source, then the mixer leaves. The count has to stay at one throughout and fall
 * to zero once the source stops too. Outside programs, a recorder and a pacat player, give each
 * side something it has to notice.
 */
#include "PulseTestSupport.h"

#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>

#include <NotchKit/SystemEvents/LinuxDeviceUsageSource.h>

#include <HubCore/Platform/Pulse/SoundServerConnection.h>
#include <HubCore/Platform/SystemClock.h>

#include <TestSupport/PrivatePulse.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <optional>

using ModuleAudioMixer::AudioProcess;
using ModuleAudioMixer::PulseAudioSystem;
using NotchKit::DeviceUsage;
using NotchKit::LinuxDeviceUsageSource;
using TestSupport::PrivatePulse;
using TestSupport::waitForOutside;

TEST(SharedSoundServerConnection, theMixerConnectsWhenObservedAndSharesOneConnectionWithTheMicrophone)
{
    if (!PrivatePulse::isAvailable())
        GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.startServer());
    QTemporaryDir folder;
    HubCore::SoundServerConnection shared(pulse.address());
    // Counting by this process's pid keeps the pacat player, a process of its own, out of the
    // number.
    const auto ownClients = [&] { return pulse.clientsOf(::getpid()); };

    PulseAudioSystem::Options mixerOptions;
    mixerOptions.recordsPath = folder.filePath(QStringLiteral("taps.json"));
    mixerOptions.connection = &shared;
    auto mixer = std::make_unique<PulseAudioSystem>(std::move(mixerOptions));
    // A mixer that is made but never started never reaches the server.
    EXPECT_FALSE(waitForOutside([&] { return ownClients() != 0; }, 300));
    mixer->startObserving([](ModuleAudioMixer::AudioSystemChange) {});
    ASSERT_TRUE(mixer->waitUntilReady());
    EXPECT_EQ(ownClients(), 1);

    HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler(clock);
    // The test never creates these three folders, so a microphone report has to come through the
    // shared connection and not from the machine's own device files.
    LinuxDeviceUsageSource::Options sourceOptions{folder.filePath(QStringLiteral("proc")),
                                                  folder.filePath(QStringLiteral("dev")),
                                                  folder.filePath(QStringLiteral("sys")),
                                                  {},
                                                  &shared};
    LinuxDeviceUsageSource source(scheduler, std::move(sourceOptions));
    std::optional<DeviceUsage> last;
    source.start([&](const DeviceUsage& usage) { last = usage; });
    // Compares the whole list in order, so the second use below passes only if Recorder is still
    // listed, ahead of Dictation.
    const auto recording = [&](const QStringList& apps) {
        return waitForOutside([&] { return last && last->microphoneInUse && last->microphoneApps == apps; });
    };

    pulse.record(QStringLiteral("Recorder"));
    EXPECT_TRUE(recording({QStringLiteral("Recorder")}));
    const QString tone = folder.filePath(QStringLiteral("tone.raw"));
    PulseTestSupport::writeTone(tone);
    QProcess player;
    player.start(QStringLiteral("pacat"),
                 PulseTestSupport::toneArguments(QString::fromUtf8(pulse.address()), QStringLiteral("speakers"),
                                                 QStringLiteral("org.example.Player"))
                     + QStringList{tone});
    // The match is on the application.id that toneArguments hands to pacat, which the mixer has to
    // report as the bundle ID.
    EXPECT_TRUE(waitForOutside([&] {
        for (const AudioProcess& process : mixer->processes())
            if (process.bundleID == QStringLiteral("org.example.Player"))
                return true;
        return false;
    }));
    EXPECT_EQ(ownClients(), 1);

    // The mixer stopping leaves the microphone's side listening on the same connection.
    mixer.reset();
    pulse.record(QStringLiteral("Dictation"));
    EXPECT_TRUE(recording({QStringLiteral("Recorder"), QStringLiteral("Dictation")}));
    EXPECT_EQ(ownClients(), 1);

    source.stop();
    // `shared` itself is still alive here, so zero is reached only if the connection closes when
    // its last user leaves.
    EXPECT_TRUE(waitForOutside([&] { return ownClients() == 0; }));
    PrivatePulse::stopProcess(player);
}

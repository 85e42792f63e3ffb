// The built application on a private bus, driven by gdbus as a script would, against the
// private sound server.
#include "PulseTestSupport.h"

#include <TestSupport/AutomationCall.h>
#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>

#include <QProcess>

#include <gtest/gtest.h>

using namespace PulseTestSupport;

namespace {

// An empty address means that no test server was started, and the test is skipped.
QString server() { return qEnvironmentVariable("BRIMVALE_TEST_PULSE_SERVER"); }
QString pactl(const QStringList& arguments) { return PulseTestSupport::pactl(server(), arguments); }

using Answer = TestSupport::GdbusAnswer;
using TestSupport::gdbus;

} // namespace

// Walks through the actions in an order where later steps need earlier ones: the app must be
// listed before its volume can be set, and it must be at 50% before the mute toggles can report
// that level. After most changes the sound server itself or the reply sentence is checked, and the
// malformed calls come last, while the tone is still playing.
TEST(AudioActionsEndToEnd, switchesTheOutputMutesTheMicrophoneAndSetsAnAppsVolume)
{
    if (server().isEmpty())
        GTEST_SKIP() << "No sound server answers (scripts/test starts one)";
    TestSupport::PrivateXServer x;
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(x.isValid());
    ASSERT_TRUE(bus.isValid());
    // The default starts at the first sink, so that the later switch to the second one is a real
    // change.
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("brimvale_test_a")});

    QTemporaryDir folder;
    const QString tone = folder.filePath(QStringLiteral("tone.raw"));
    writeTone(tone);
    QProcess player;
    // The tone gets both an application id and a client name. The calls below address it as
    // client.Tone, which comes from the name and not from the id.
    player.start(QStringLiteral("pacat"), toneArguments(server(), QStringLiteral("brimvale_test_a"),
                                                        QStringLiteral("org.example.Tone"), QStringLiteral("Tone"))
                                              << tone);
    ASSERT_TRUE(player.waitForStarted(3000));

    QProcessEnvironment extra;
    // Points the application at the same server that pactl and the tone use.
    extra.insert(QStringLiteral("PULSE_SERVER"), server());
    TestSupport::RunningApplication app(
        bus.address(), R"({"module.audioMixer.enabled": true, "onboarding.completed": true})", x.display(), extra);
    // Calls can only be answered once the application owns its name on the private bus.
    ASSERT_TRUE(bus.waitForOwner(QStringLiteral("com.tessmerrow.brimvale"), true));

    Answer outputs;
    // The name can be owned before the outputs are known, so the suggestions are asked for again
    // until the second sink is among them.
    ASSERT_TRUE(waitUntil(
        [&] {
            outputs = gdbus(bus.address(), QStringLiteral("Suggested"), {QStringLiteral("AudioOutputEntity")});
            return outputs.output.contains(QStringLiteral("brimvale_test_b"));
        },
        10000))
        << outputs.output.toStdString() << outputs.error.toStdString();
    // The parameters are written as GVariant text: a dictionary whose values stand in angle
    // brackets because each one is a variant.
    Answer set = gdbus(bus.address(), QStringLiteral("Perform"),
                       {QStringLiteral("SetSoundOutputIntent"), QStringLiteral("{'output': <'brimvale_test_b'>}")});
    // Only the start of the sentence is compared, since the rest names the output. The next check
    // asks the server, so a correct sentence without a real switch would fail.
    EXPECT_TRUE(set.output.startsWith(QStringLiteral("('Sound now plays through "))) << set.output.toStdString();
    EXPECT_TRUE(pactl({QStringLiteral("get-default-sink")}).contains(QStringLiteral("brimvale_test_b")));

    // The first toggle has to mute and the second to unmute, which needs a source that starts
    // unmuted and leaves it that way again.
    for (const char* expected : {"yes", "no"}) {
        const Answer toggled = gdbus(bus.address(), QStringLiteral("Perform"),
                                     {QStringLiteral("ToggleMicrophoneIntent"), QStringLiteral("{}")});
        EXPECT_EQ(toggled.exitCode, 0) << toggled.error.toStdString();
        EXPECT_TRUE(pactl({QStringLiteral("get-source-mute"), QStringLiteral("brimvale_test_source")})
                        .contains(QString::fromLatin1(expected)));
    }

    Answer apps;
    // The stream reaches the application some time after the player starts, so its entry is polled
    // for up to ten seconds.
    ASSERT_TRUE(waitUntil(
        [&] {
            apps = gdbus(bus.address(), QStringLiteral("Suggested"), {QStringLiteral("AudioAppEntity")});
            return apps.output.contains(QStringLiteral("client.Tone"));
        },
        10000))
        << apps.output.toStdString();
    // The percent is marked as int64 because a bare number in GVariant text would be read as a
    // 32-bit integer.
    const Answer volume = gdbus(
        bus.address(), QStringLiteral("Perform"),
        {QStringLiteral("SetAppVolumeIntent"), QStringLiteral("{'app': <'client.Tone'>, 'percent': <int64 50>}")});
    EXPECT_TRUE(volume.output.contains(QStringLiteral(" is now at 50%."))) << volume.output.toStdString();
    const Answer muted = gdbus(bus.address(), QStringLiteral("Perform"),
                               {QStringLiteral("ToggleAppMuteIntent"), QStringLiteral("{'app': <'client.Tone'>}")});
    EXPECT_TRUE(muted.output.contains(QStringLiteral(" is muted."))) << muted.output.toStdString();
    // The same action now unmutes, and the sentence shows that muting kept the 50% set before.
    const Answer back = gdbus(bus.address(), QStringLiteral("Perform"),
                              {QStringLiteral("ToggleAppMuteIntent"), QStringLiteral("{'app': <'client.Tone'>}")});
    EXPECT_TRUE(back.output.contains(QStringLiteral(" is back at 50%."))) << back.output.toStdString();

    // Malformed calls: refused by the interface, or answered with the refusal sentence.
    struct Row {
        const char* name;
        QStringList arguments;
        // The first three rows expect part of an error name, the last three a sentence in the
        // reply.
        QString errorOrSentence;
    };
    // A very long id has to get the same answer as any other app that is not playing.
    const QString longID(2000, QLatin1Char('x'));
    const Row rows[] = {
        {"percent out of range",
         {"SetAppVolumeIntent", "{'app': <'client.Tone'>, 'percent': <int64 151>}"},
         QStringLiteral("Error.OutOfRange")},
        {"percent of the wrong type",
         {"SetAppVolumeIntent", "{'app': <'client.Tone'>, 'percent': <'loud'>}"},
         QStringLiteral("Error.WrongType")},
        {"missing app", {"ToggleAppMuteIntent", "{}"}, QStringLiteral("Error.MissingParameter")},
        {"unknown app",
         {"ToggleAppMuteIntent", "{'app': <'org.example.Nobody'>}"},
         QStringLiteral("That app is not playing audio right now.")},
        {"long id",
         {"ToggleAppMuteIntent", "{'app': <'" + longID + "'>}"},
         QStringLiteral("That app is not playing audio right now.")},
        {"unplugged output",
         {"SetSoundOutputIntent", "{'output': <'brimvale_test_gone'>}"},
         QStringLiteral("That output is not connected.")},
    };
    for (const Row& row : rows) {
        // The row's name is added to a failure message, since all rows share one check.
        SCOPED_TRACE(row.name);
        const Answer answer = gdbus(bus.address(), QStringLiteral("Perform"), row.arguments);
        // Refusals by the interface arrive as error text and the sentences as normal output, so
        // both are joined before the search.
        EXPECT_TRUE((answer.output + answer.error).contains(row.errorOrSentence))
            << answer.output.toStdString() << answer.error.toStdString();
    }

    // The tone is stopped and the default sink put back, because the sound server outlives this
    // test.
    player.kill();
    player.waitForFinished(3000);
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("brimvale_test_a")});
    // An exit code of 0 shows that the application also ended normally after the refused calls.
    EXPECT_EQ(app.quit(), 0);
}

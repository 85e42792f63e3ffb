/*
 * Checks the device model against a scripted device system, and the reading of PulseAudio sinks
 * against hand-made structs. The model reads the system at start and again when the system's
 * handler fires, keeps its own copy of what it read, and signals only if that copy changed. Writes
 * go the other way, through the fake, which logs them and can be told to refuse. The sink tests
 * need no server: they call kindOf and sinkFrom directly.
 */
#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Devices/PulseAudioDeviceSystem.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeDeviceSystem.h>

#include <QSignalSpy>

#include <pulse/def.h>

#include <gtest/gtest.h>

using namespace ModuleAudioMixer;
using Kind = AudioDevice::Kind;

namespace {

// Uid and name follow from the id, so two devices made with the same id and kind hold equal
// values.
AudioDevice device(std::uint32_t id, Kind kind = Kind::speakers)
{
    return AudioDevice{id, QStringLiteral("uid-%1").arg(id), QStringLiteral("Device %1").arg(id), kind};
}

// A started model with two outputs, the first current, and an unmuted microphone. The fake is
// declared before the model that is built on it.
struct Model {
    std::shared_ptr<TestSupport::FakeDeviceSystem> system = std::make_shared<TestSupport::FakeDeviceSystem>();
    std::unique_ptr<AudioDevices> devices;
    Model()
    {
        system->outputs = {device(1), device(2, Kind::headphones)};
        system->defaultID = 1;
        system->input = AudioInput{device(7, Kind::other), false};
        devices = std::make_unique<AudioDevices>(system);
        // The fake must be filled before this, because start is when the model first reads it.
        devices->start();
        // Forgets the calls made by starting, so a test sees only those it causes itself.
        system->calls.clear();
    }
};

} // namespace

TEST(AudioDevices, followsTheSystemAndTellsOnlyRealChanges)
{
    Model model;
    ASSERT_EQ(model.devices->outputs().size(), 2u);
    EXPECT_EQ(model.devices->currentOutputID(), 1u);
    QSignalSpy changed(model.devices.get(), &AudioDevices::changed);

    // Nothing was changed in the fake, so the refresh reads values equal to those held and no
    // signal may follow.
    model.system->fire();
    EXPECT_EQ(changed.count(), 0) << "a refresh reading the same values tells nobody";

    // The headphones are pulled: the same device comes back as speakers.
    model.system->outputs[1].kind = Kind::speakers;
    // The id, uid and name stay the same; a change of kind alone is enough for a signal.
    model.system->fire();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.devices->outputs()[1].kind, Kind::speakers);

    model.devices->stop();
    // With the handler gone, the system has no way left to trigger a refresh.
    EXPECT_FALSE(model.system->handler);
    // The list is emptied behind the model's back. Two devices afterwards show that outputs()
    // returns the held copy and does not ask the system.
    model.system->outputs.clear();
    EXPECT_EQ(model.devices->outputs().size(), 2u) << "a stopped model keeps what it last held";
}

TEST(AudioDevices, selectsOutputsAndLogsRefusals)
{
    Model model;
    // Succeeds without a call, since device 1 is already the current one.
    EXPECT_TRUE(model.devices->selectOutput(1));
    EXPECT_TRUE(model.system->calls.isEmpty()) << "the current output is neither written nor refreshed";

    EXPECT_TRUE(model.devices->selectOutput(2));
    EXPECT_EQ(model.devices->currentOutputID(), 2u);

    // Refused from here on. The model must report false, log the failure and stay on device 2
    // instead of showing the device it asked for.
    model.system->refusesOutput = true;
    TestSupport::ExpectedMessages expected;
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Could not switch the sound output$")));
    EXPECT_FALSE(model.devices->selectOutput(1));
    EXPECT_EQ(model.devices->currentOutputID(), 2u);
}

// A toggle writes the opposite of the held mute state, and writes nothing when there is no input
// or the input has no mute. A refused write is tried once and leaves the state as it was.
TEST(AudioDevices, mutesTheMicrophoneOnlyWhenItCanBeMuted)
{
    struct Row {
        const char* name;
        std::optional<AudioInput> input;
        bool refuses;
        bool toggled;
        // Empty both for no input and for an input without a mute; the comparison at the end
        // treats the two alike.
        std::optional<bool> mutedAfter;
    };
    const Row rows[] = {
        {"unmuted input mutes", AudioInput{device(7), false}, false, true, true},
        {"muted input unmutes", AudioInput{device(7), true}, false, true, false},
        {"no input", std::nullopt, false, false, std::nullopt},
        {"input without a mute", AudioInput{device(7), std::nullopt}, false, false, std::nullopt},
        {"refused write", AudioInput{device(7), false}, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new model per row, so that a refusal or a mute does not carry over into the next.
        Model model;
        model.system->input = row.input;
        // The input was replaced after start, so the model has to read it again. The log is
        // cleared after this, as the refresh is not part of what the row counts.
        model.devices->refresh();
        model.system->calls.clear();
        model.system->refusesMute = row.refuses;
        TestSupport::ExpectedMessages expected;
        if (row.refuses)
            expected.expect(QtCriticalMsg,
                            QRegularExpression(QStringLiteral("^Could not change the microphone's mute$")));
        EXPECT_EQ(model.devices->toggleMicrophone(), row.toggled);
        // Asks whether a mute state exists, not whether it is on: an unmuted input holds false and
        // still takes this branch.
        if (row.input && row.input->isMuted)
            EXPECT_EQ(model.system->calls.count(QStringLiteral("setDefaultInputMuted %1").arg(!*row.input->isMuted)),
                      1);
        else
            EXPECT_TRUE(model.system->calls.isEmpty());
        EXPECT_EQ(model.devices->input() ? model.devices->input()->isMuted : std::nullopt, row.mutedAfter);
    }
}

// The rows fix which trait wins when several apply. A headset port means wireless on the bluetooth
// bus but headphones on usb, so the bus is judged before the port.
TEST(PulseAudioDeviceSystem, namesTheKindOfASink)
{
    struct Row {
        const char* name;
        std::optional<QString> bus;
        bool raop;
        std::optional<std::uint32_t> port;
        bool hardware;
        Kind kind;
    };
    // The two rows without bus and port differ only in the hardware flag: a sink with no hardware
    // behind it is virtual, one with hardware is merely of another kind.
    const Row rows[] = {
        {"bluetooth headset", QStringLiteral("bluetooth"), false, PA_DEVICE_PORT_TYPE_HEADSET, true, Kind::wireless},
        {"network speaker", std::nullopt, true, std::nullopt, false, Kind::airPlay},
        {"headphones port", QStringLiteral("pci"), false, PA_DEVICE_PORT_TYPE_HEADPHONES, true, Kind::headphones},
        {"headset port", QStringLiteral("usb"), false, PA_DEVICE_PORT_TYPE_HEADSET, true, Kind::headphones},
        {"speaker port", QStringLiteral("pci"), false, PA_DEVICE_PORT_TYPE_SPEAKER, true, Kind::speakers},
        {"hdmi port", QStringLiteral("pci"), false, PA_DEVICE_PORT_TYPE_HDMI, true, Kind::display},
        {"port-less null sink", std::nullopt, false, std::nullopt, false, Kind::virtualDevice},
        {"usb interface", QStringLiteral("usb"), false, PA_DEVICE_PORT_TYPE_USB, true, Kind::other},
        {"hardware without a port", std::nullopt, false, std::nullopt, true, Kind::other},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the four traits below are set; the kind must follow from them without a name or a
        // description.
        PulseConnection::Sink sink;
        sink.bus = row.bus;
        sink.isRaop = row.raop;
        sink.portType = row.port;
        sink.isHardware = row.hardware;
        EXPECT_EQ(PulseAudioDeviceSystem::kindOf(sink), row.kind);
    }
}

// Device texts come from outside the program, so their length is limited and bytes that are not
// UTF-8 are turned away.
TEST(PulseConnection, keepsDeviceTextsBoundedAndUtf8)
{
    const QByteArray huge(1 << 20, 'a');
    // The bytes ff and fe cannot occur in UTF-8, so the whole text is dropped, including the
    // readable part behind them.
    const QByteArray broken("\xff\xfe speakers");
    // Ends with a two-byte character cut by the bound.
    const QByteArray cut = QByteArray(255, 'b') + "\xc3\xa9";
    // Zeroed, so the pointers that are not set here are null.
    pa_sink_info info{};
    info.index = 3;
    info.name = "sink";
    // Leaves the volume invalid with zero channels, which is what the last check of each row
    // relies on.
    pa_cvolume_init(&info.volume);
    struct Row {
        const char* name;
        QByteArray description;
        std::optional<qsizetype> length;
    };
    // The megabyte is cut to 256. The third text has 257 bytes, and a cut at 256 would keep half
    // of its last character, so that half goes too and 255 remain.
    const Row rows[] = {{"megabyte", huge, 256}, {"not UTF-8", broken, std::nullopt}, {"cut character", cut, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The struct only borrows these bytes. They belong to the row, which outlives the sinkFrom
        // call.
        info.description = row.description.constData();
        const auto sink = sinkFrom(info);
        // An empty optional here means no description at all, which is not the same as one of
        // length 0.
        EXPECT_EQ(sink.description ? std::optional(sink.description->size()) : std::nullopt, row.length);
        EXPECT_EQ(sink.volume.channels, 0) << "an invalid volume is read as none";
    }
}

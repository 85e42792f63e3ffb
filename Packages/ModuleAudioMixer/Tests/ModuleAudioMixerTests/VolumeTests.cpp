/*
 * Checks the volume peek, the takeover of the volume keys and the decoding of X11 key events
 * against fakes, without a real output or keyboard. Rig connects one fake output to both
 * VolumeFeedback and VolumeKeyControl, so a key press writes to the same source whose changes
 * produce peeks, and one poster counts the result. The table tests build a new Rig for each row,
 * which keeps baselines and held peeks from leaking into the next row. Feedback has to be started
 * before the output changes, because its first reading posts nothing.
 */
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Views/VolumePeekView.h>
#include <ModuleAudioMixer/Volume/VolumeFeedback.h>
#include <ModuleAudioMixer/Volume/VolumeKeyControl.h>
#include <ModuleAudioMixer/Volume/X11VolumeKeyTap.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeKeyCatcher.h>
#include <TestSupport/FakeOutputVolume.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/OneLineText.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace ModuleAudioMixer;

namespace {

// Keeps the ids it holds; renewing one of them answers true.
class RenewingPoster final : public NotchKit::ActivityPosting {
public:
    // The history in posted only grows, so its size counts the posts made so far, while held is
    // the live set that renew() answers from.
    void post(const NotchKit::NotchActivity& activity) override
    {
        posted.push_back(activity);
        held.insert(activity.id());
    }
    // Taking the id out of held makes a later renew() of it answer false, as for a peek that is
    // gone.
    void dismiss(const QUuid& id) override
    {
        dismissed.push_back(id);
        held.erase(id);
    }
    // Ignores the module id and leaves dismissed alone, so a bulk dismissal does not show up in
    // the count of single ones.
    void dismissAll(const QString&) override { held.clear(); }
    bool renew(const QUuid& id) override
    {
        const bool known = held.contains(id);
        // A renewal of an unknown id is not counted, so the number tells how often a peek was
        // really kept alive.
        renewals += known ? 1 : 0;
        return known;
    }
    std::vector<NotchKit::NotchActivity> posted;
    std::vector<QUuid> dismissed;
    std::set<QUuid> held;
    int renewals = 0;
};

// With the defaults, two values differ in level alone and count as the same output; another device
// number plays a switch of output.
OutputVolume volume(double level, bool muted = false, std::uint32_t device = 1)
{
    return OutputVolume{device, QStringLiteral("USB Speakers"), false, level, muted};
}

// The order of the members matters: they are built from top to bottom and each one takes
// references to those above it. The environment of keys captures this, so a Rig must stay where it
// was built and not be copied or moved.
struct Rig {
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings{defaults};
    TestSupport::FakeOutputVolume source;
    RenewingPoster poster;
    VolumeFeedback feedback{settings, source, poster, QStringLiteral("audioMixer")};
    TestSupport::FakeKeyCatcher catcher;
    TestSupport::ManualScheduler scheduler;
    bool trusted = true;
    // The lambda reads trusted when it is called, so a test can grant or withdraw trust after the
    // control was built.
    VolumeKeyControl keys{settings, catcher,   source,
                          feedback, scheduler, VolumeKeyControl::Environment{[this] { return trusted; }, 1}};

    // Nothing is started here, so a test can still replace the volume or the settings before the
    // first reading is taken.
    Rig()
    {
        source.volume = volume(0.5);
        settings.setHidesSystemVolumeIndicator(true);
    }
    // The notice carries no value, so the new volume has to be in the source before fire() is
    // called.
    void change(const OutputVolume& to)
    {
        source.volume = to;
        source.fire();
    }
};

} // namespace

// Every row starts from 0.5 on device 1. A move of 0.0005 stays quiet and one of 0.002 posts, so
// the threshold lies between them. The jump to 0.8 belongs to device 2 and is taken as a new
// starting point, not as a change.
TEST(VolumeFeedback, postsForRealChangesOnTheSameOutputOnly)
{
    struct Row {
        const char* name;
        OutputVolume to;
        bool posts;
    };
    const Row rows[] = {
        {"tiny change", volume(0.5005), false},
        {"just over the threshold", volume(0.502), true},
        {"mute without a level change", volume(0.5, true), true},
        {"another output", volume(0.8, false, 2), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.feedback.start();
        EXPECT_TRUE(rig.poster.posted.empty()) << "the first reading is only the baseline";
        rig.change(row.to);
        EXPECT_EQ(rig.poster.posted.size(), row.posts ? 1u : 0u);
        EXPECT_EQ(rig.feedback.volume(), row.to) << "the view follows every reading";
    }
}

TEST(VolumeFeedback, renewsThePeekOnShowAndPostsAnewOnceItIsGone)
{
    Rig rig;
    rig.feedback.start();
    rig.change(volume(0.6));
    rig.change(volume(0.7));
    ASSERT_EQ(rig.poster.posted.size(), 1u);
    EXPECT_EQ(rig.poster.renewals, 1);
    // This refers into a vector, so it must not be used after the next post, which may move the
    // elements.
    const auto& peek = rig.poster.posted.front();
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::high);
    EXPECT_EQ(peek.duration(), 1.8);
    EXPECT_TRUE(peek.isFeedback());
    EXPECT_FALSE(peek.isRequested());
    // The activity still says 60% although the level is 0.7 by now: a renewal keeps the posted one
    // and does not replace it.
    EXPECT_EQ(peek.message(), QStringLiteral("60%"));

    rig.poster.held.clear(); // its time ran out
    rig.change(volume(0.8));
    EXPECT_EQ(rig.poster.posted.size(), 2u);

    // Turned off: the shown peek goes at once, and readings meanwhile post nothing later.
    rig.settings.setShowsVolumeFeedback(false);
    rig.feedback.settingsChanged();
    EXPECT_EQ(rig.poster.dismissed.size(), 1u);
    rig.change(volume(0.2));
    rig.settings.setShowsVolumeFeedback(true);
    // The level 0.2 was already taken in while the feedback was off, so it is no change now. Had
    // that reading been dropped, the step from 0.8 to 0.2 would post here.
    rig.change(volume(0.2));
    EXPECT_EQ(rig.poster.posted.size(), 2u);

    rig.feedback.stop();
    // Nobody listens at this point; the start below reads 0.9 as its baseline and does not compare
    // it with the earlier 0.2.
    rig.change(volume(0.9));
    rig.feedback.start();
    EXPECT_EQ(rig.poster.posted.size(), 2u) << "a restart takes a fresh baseline";
}

// The widths follow from a full bar of 96: 0.5 gives 48 and 0.25 gives 24. At 0.01 the share would
// be 0.96, but a level above zero is drawn at least 5 wide so that it stays visible, while exactly
// 0 draws nothing.
TEST(VolumePeekView, drawsTheLevelTheNameAndTheSilentForm)
{
    struct Row {
        const char* name;
        std::optional<OutputVolume> volume;
        QString symbol;
        double fill;
        QString title;
        QString value;
    };
    OutputVolume builtIn = volume(0.5);
    builtIn.isBuiltIn = true;
    OutputVolume unnamed = volume(0.25);
    unnamed.deviceName = QString();
    // Level 0 reads as muted even with the mute flag off, whereas a missing volume shows 0% with
    // the normal symbol. The title falls back to a plain word for the built-in output, an empty
    // name and no output.
    const Row rows[] = {
        {"at 0, not muted", volume(0), QStringLiteral("speaker.slash.fill"), 0, QStringLiteral("USB Speakers"),
         QStringLiteral("Muted")},
        {"a dot at 1 %", volume(0.01), QStringLiteral("speaker.wave.3.fill"), 5, QStringLiteral("USB Speakers"),
         QStringLiteral("1%")},
        {"muted keeps its fill", volume(0.5, true), QStringLiteral("speaker.slash.fill"), 48,
         QStringLiteral("USB Speakers"), QStringLiteral("Muted")},
        {"built in", builtIn, QStringLiteral("speaker.wave.3.fill"), 48, QStringLiteral("Volume"),
         QStringLiteral("50%")},
        {"empty name", unnamed, QStringLiteral("speaker.wave.3.fill"), 24, QStringLiteral("Volume"),
         QStringLiteral("25%")},
        {"no volume", std::nullopt, QStringLiteral("speaker.wave.3.fill"), 0, QStringLiteral("Volume"),
         QStringLiteral("0%")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.source.volume = row.volume;
        // The reading is taken before the view exists, so the view must show it from its
        // construction on, without a change notice.
        rig.feedback.start();
        VolumePeekView view(rig.feedback);
        EXPECT_EQ(view.symbolName(), row.symbol);
        EXPECT_DOUBLE_EQ(view.fillWidth(), row.fill);
        EXPECT_EQ(view.titleLabel()->text(), row.title);
        EXPECT_EQ(view.valueLabel()->text(), row.value);
    }
}

// A level close to a grid line counts as being on it. 0.55 is 8.8 sixteenths, taken as 9, so up
// gives 10/16 = 0.625; 0.51 is 8.16, taken as 8, so down gives 7/16. 0.52 is 8.32, too far off, so
// down only reaches the line below, 8/16 = 0.5. Results stay within 0 and 1.
TEST(VolumeKeyControl, stepsOnTheGrid)
{
    struct Row {
        VolumeKey key;
        double level;
        double step;
        double expected;
    };
    const Row rows[] = {
        {VolumeKey::up, 0.5, 1.0 / 16, 0.5625},   {VolumeKey::up, 0.55, 1.0 / 16, 0.625},
        {VolumeKey::up, 0.5, 1.0 / 64, 0.515625}, {VolumeKey::up, 1, 1.0 / 16, 1},
        {VolumeKey::down, 0.5, 1.0 / 16, 0.4375}, {VolumeKey::down, 0.51, 1.0 / 16, 0.4375},
        {VolumeKey::down, 0.52, 1.0 / 16, 0.5},   {VolumeKey::down, 0.05, 1.0 / 16, 0},
        {VolumeKey::down, 0, 1.0 / 16, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.key) << " from " << row.level << " by " << row.step);
        EXPECT_DOUBLE_EQ(VolumeKeyControl::steppedLevel(row.key, row.level, row.step), row.expected);
    }
}

TEST(VolumeKeyControl, handlesPressesItCanApplyAndPassesTheRest)
{
    struct Row {
        const char* name;
        VolumeKeyPress press;
        OutputVolume before;
        // Matters for the mute key alone: without it that key is passed on, but up and down can
        // still be applied.
        bool muteSettable;
        bool swallowed;
        OutputVolume after;
        std::size_t peeks;
    };
    // The two flags are key down and repeat, in that order.
    const VolumeKeyPress up{VolumeKey::up, true, false};
    const VolumeKeyPress down{VolumeKey::down, true, false};
    const VolumeKeyPress mute{VolumeKey::mute, true, false};
    // Up at full level changes nothing in the output, so its peek cannot come from a change
    // notice; the key handling has to show it itself. The key-up is taken as well, so no lone
    // release travels on after a swallowed press.
    const Row rows[] = {
        {"up unmutes", up, volume(0.5, true), true, true, volume(0.5625), 1},
        {"down stays muted", down, volume(0.5, true), true, true, volume(0.4375, true), 1},
        {"repeat is a press", {VolumeKey::up, true, true}, volume(0.5), true, true, volume(0.5625), 1},
        {"key-up swallowed, no change", {VolumeKey::up, false, false}, volume(0.5), true, true, volume(0.5), 0},
        {"up at full still shows", up, volume(1), true, true, volume(1), 1},
        {"mute flips", mute, volume(0.5), true, true, volume(0.5, true), 1},
        {"mute without a settable mute passes", mute, volume(0.5), false, false, volume(0.5), 0},
        {"up without a settable mute is handled", up, volume(0.5), false, true, volume(0.5625), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.source.volume = row.before;
        rig.source.muteSettable = row.muteSettable;
        // The source is filled first, so the baseline is the row's own volume and not the 0.5 set
        // by Rig.
        rig.feedback.start();
        rig.keys.start();
        ASSERT_EQ(rig.keys.state(), VolumeKeyControl::State::active);
        EXPECT_EQ(rig.catcher.press(row.press, 1.0 / 16), row.swallowed);
        EXPECT_EQ(rig.source.volume, row.after);
        EXPECT_EQ(rig.poster.posted.size(), row.peeks);
        // The change notice that follows the key's own write posts nothing more.
        rig.source.fire();
        EXPECT_EQ(rig.poster.posted.size(), row.peeks);
    }

    // Both failures hand the press on: there is no output to step, or the output turns the write
    // down.
    Rig rig;
    rig.keys.start();
    rig.source.volume.reset();
    EXPECT_FALSE(rig.catcher.press(up, 1.0 / 16)) << "no default output: the press goes on";
    rig.source.volume = volume(0.5);
    rig.source.refusesWrite = true;
    EXPECT_FALSE(rig.catcher.press(up, 1.0 / 16));
}

// One Rig passes through off, needsAccess, active, off, unavailable and active again, so the order
// of the steps counts. The number of pending tasks shows whether a poll for trust is armed.
TEST(VolumeKeyControl, runsOnlyWhenWantedAndWaitsForTrust)
{
    Rig rig;
    rig.settings.setShowsVolumeFeedback(false);
    rig.keys.start();
    EXPECT_EQ(rig.keys.state(), VolumeKeyControl::State::off) << "the takeover needs the volume peek";
    EXPECT_FALSE(rig.catcher.isRunning());

    rig.settings.setShowsVolumeFeedback(true);
    rig.trusted = false;
    rig.keys.refresh();
    EXPECT_EQ(rig.keys.state(), VolumeKeyControl::State::needsAccess);
    // Several polls come and go without trust, and each must leave just one successor behind.
    rig.scheduler.advance(3);
    EXPECT_EQ(rig.keys.state(), VolumeKeyControl::State::needsAccess);
    EXPECT_EQ(rig.scheduler.pendingCount(), 1u) << "one poll at a time";
    rig.trusted = true;
    // No refresh() is called here: the poll alone has to notice the trust and start the catcher.
    rig.scheduler.advance(1);
    EXPECT_EQ(rig.keys.state(), VolumeKeyControl::State::active);
    EXPECT_EQ(rig.scheduler.pendingCount(), 0u);

    rig.keys.stop();
    EXPECT_EQ(rig.keys.state(), VolumeKeyControl::State::off);
    EXPECT_FALSE(rig.catcher.isRunning());

    // Trust is still given, so the failure comes from the catcher and must end in unavailable, not
    // in needsAccess.
    rig.catcher.fails = true;
    rig.keys.start();
    EXPECT_EQ(rig.keys.state(), VolumeKeyControl::State::unavailable);
    EXPECT_EQ(rig.scheduler.pendingCount(), 0u) << "a failed start is not retried by itself";
    rig.catcher.fails = false;
    rig.keys.refresh();
    EXPECT_EQ(rig.keys.state(), VolumeKeyControl::State::active) << "asking again retries";
}

// A press counts with no modifier or with Shift and Mod1 together, which makes the step four times
// finer, 1/64 for 1/16. Caps Lock and the bits of 0xE000 are ignored, while Control or Shift alone
// rejects the press.
TEST(X11VolumeKeyTap, answersTwoModifierSetsOnly)
{
    struct Row {
        const char* name;
        xcb_keysym_t keysym;
        std::uint16_t modifiers;
        std::optional<VolumeKey> key;
        double step;
    };
    const Row rows[] = {
        {"plain up", 0x1008FF13, 0, VolumeKey::up, 1.0 / 16},
        {"fine down", 0x1008FF11, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1, VolumeKey::down, 1.0 / 64},
        {"mute", 0x1008FF12, 0, VolumeKey::mute, 1.0 / 16},
        {"Caps Lock is not a modifier here", 0x1008FF13, XCB_MOD_MASK_LOCK, VolumeKey::up, 1.0 / 16},
        {"Control held", 0x1008FF13, XCB_MOD_MASK_CONTROL, std::nullopt, 0},
        {"Shift alone", 0x1008FF13, XCB_MOD_MASK_SHIFT, std::nullopt, 0},
        {"unknown modifier bits", 0x1008FF13, 0xE000, VolumeKey::up, 1.0 / 16},
        {"another key", 0x1008FF14, 0, std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto decoded = X11VolumeKeyTap::pressOf({row.keysym, row.modifiers, true, false});
        // This must stop the row on a mismatch, because the check below dereferences row.key
        // whenever a press was decoded.
        ASSERT_EQ(decoded.has_value(), row.key.has_value());
        if (decoded) {
            EXPECT_EQ(decoded->first.key, *row.key);
            EXPECT_DOUBLE_EQ(decoded->second, row.step);
        }
    }
}

/*
 * Checks how a set of displays becomes a sorted setup with a fingerprint, and how display data is
 * read from RandR. Most setup tests build displays by hand, so they need no X server; one removes
 * DISPLAY to cover the case without a server. The reader tests feed raw EDID bytes and output
 * names straight to the static decoding functions.
 */
#include <ModuleWindowLayouts/Geometry/DisplayReading.h>
#include <ModuleWindowLayouts/Geometry/DisplaySetup.h>
#include <ModuleWindowLayouts/Geometry/RandRDisplayReader.h>

#include <HubCore/Platform/X11/X11Connection.h>

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <limits>

using namespace ModuleWindowLayouts;

namespace {

// The arguments follow the field order of DisplayInfo, which is filled by position; reordering its
// fields would silently mix up the numbers here.
DisplayInfo display(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial, std::int64_t x, std::int64_t y,
                    std::int64_t width, std::int64_t height, bool builtIn = false)
{
    return {vendor, model, serial, x, y, width, height, builtIn};
}

// Returns the list exactly as given, so any sorting seen in a test was done by DisplaySetup.
class FakeDisplayReader final : public DisplayReading {
public:
    explicit FakeDisplayReader(QList<DisplayInfo> displays) : m_displays(std::move(displays)) {}
    QList<DisplayInfo> activeDisplays() override { return m_displays; }

private:
    QList<DisplayInfo> m_displays;
};

} // namespace

// Digests made outside the code: printf %s '<text>' | sha256sum | cut -c1-16.
TEST(DisplaySetup, fingerprintsTheCanonicalTextOfTheSortedDisplays)
{
    // Each display is written as vendor:model:serial:x,y:widthxheight and joined by a bar. In the
    // third case x = -640 sorts before x = 0, so the display given second comes first in the text.
    const struct {
        const char* name;
        QList<DisplayInfo> displays;
        const char* text;
        const char* fingerprint;
    } cases[] = {
        {"no display", {}, "", "e3b0c44298fc1c14"},
        {"one display", {display(16, 32, 0, 0, 0, 800, 600)}, "16:32:0:0,0:800x600", "6303c15c6d2d25dc"},
        {"two, given out of order",
         {display(16, 32, 0, 0, 0, 800, 600), display(7, 9, 12, -640, -480, 640, 480)},
         "7:9:12:-640,-480:640x480|16:32:0:0,0:800x600",
         "8f482358d8a3724f"},
        {"extremes of every field",
         {display(4294967295u, 1, 2, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                  1, 0)},
         "4294967295:1:2:-9223372036854775808,9223372036854775807:1x0",
         "0da11df204ae1784"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplaySetup setup(c.displays);
        // Checking the text apart from the digest shows whether a failure lies in the formatting
        // or in the hashing.
        EXPECT_EQ(DisplaySetup::canonicalText(setup.displays), QString::fromUtf8(c.text));
        EXPECT_EQ(setup.fingerprint, QString::fromLatin1(c.fingerprint));
    }
    EXPECT_EQ(DisplaySetup().fingerprint, QStringLiteral("e3b0c44298fc1c14"));
}

TEST(DisplaySetup, sortsByOriginThenNumbersAndKeepsTiesInOrder)
{
    const DisplayInfo wide = display(1, 1, 1, 0, 0, 1920, 1080, true);
    const DisplayInfo narrow = display(1, 1, 1, 0, 0, 800, 600);
    // The lesser keys contradict the deciding one. In "x first", the display at x = -10 has the
    // larger y and vendor, yet must come first, so a wrong key priority fails.
    const struct {
        const char* name;
        QList<DisplayInfo> given;
        QList<DisplayInfo> sorted;
    } cases[] = {
        {"x first",
         {display(0, 0, 0, 10, -5, 1, 1), display(9, 9, 9, -10, 50, 1, 1)},
         {display(9, 9, 9, -10, 50, 1, 1), display(0, 0, 0, 10, -5, 1, 1)}},
        {"same x: y",
         {display(0, 0, 0, 0, 20, 1, 1), display(5, 5, 5, 0, 10, 1, 1)},
         {display(5, 5, 5, 0, 10, 1, 1), display(0, 0, 0, 0, 20, 1, 1)}},
        {"same origin: vendor, model, serial",
         {display(2, 0, 0, 0, 0, 1, 1), display(1, 2, 0, 0, 0, 1, 1), display(1, 1, 3, 0, 0, 1, 1),
          display(1, 1, 2, 0, 0, 1, 1)},
         {display(1, 1, 2, 0, 0, 1, 1), display(1, 1, 3, 0, 0, 1, 1), display(1, 2, 0, 0, 0, 1, 1),
          display(2, 0, 0, 0, 0, 1, 1)}},
        // Size and built-in take no part, so equal keys stay as given.
        {"ties keep their order", {wide, narrow}, {wide, narrow}},
        {"ties keep their order, reversed", {narrow, wide}, {narrow, wide}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplaySetup(c.given).displays, c.sorted);
    }
}

TEST(DisplaySetup, fingerprintFollowsBoundsButNotWhichOfTwoAlikeDisplaysIsWhere)
{
    // The second display starts at x = 1512, exactly where the first one ends. Moved to -2560, its
    // own width, it touches the left edge instead.
    const DisplayInfo builtIn = display(1552, 41016, 0, 0, 0, 1512, 982, true);
    const DisplayInfo right = display(4268, 41179, 7, 1512, 0, 2560, 1440);
    const QString base = DisplaySetup({builtIn, right}).fingerprint;

    DisplayInfo left = right;
    left.x = -2560;
    EXPECT_NE(DisplaySetup({builtIn, left}).fingerprint, base);
    // The origin stays the same here, so only the size can change the fingerprint.
    DisplayInfo scaled = right;
    scaled.width = 1920;
    scaled.height = 1080;
    EXPECT_NE(DisplaySetup({builtIn, scaled}).fingerprint, base);

    // The two displays carry the same numbers and size. After the swap aMoved equals b and bMoved
    // equals a, so sorting gives the same list and the setups must be equal.
    const DisplayInfo a = display(7, 7, 7, 0, 0, 1920, 1080);
    const DisplayInfo b = display(7, 7, 7, 1920, 0, 1920, 1080);
    DisplayInfo aMoved = a, bMoved = b;
    aMoved.x = 1920;
    bMoved.x = 0;
    EXPECT_EQ(DisplaySetup({a, b}), DisplaySetup({aMoved, bMoved}));
}

TEST(DisplaySetup, roundsHalvesAwayFromZero)
{
    // The halves rule out rounding to even, which would turn 2.5 into 2 and -0.5 into 0. The two
    // huge values lie outside the 64-bit range and must stop at its limits, since converting them
    // directly is undefined in C++.
    const struct {
        double value;
        std::int64_t rounded;
    } cases[] = {{1439.5, 1440},
                 {-0.5, -1},
                 {2.5, 3},
                 {-2.5, -3},
                 {2.4999, 2},
                 {-0.4, 0},
                 {0.0, 0},
                 {1e300, std::numeric_limits<std::int64_t>::max()},
                 {-1e300, std::numeric_limits<std::int64_t>::min()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DisplaySetup::roundedCoordinate(c.value), c.rounded);
    }
}

TEST(DisplaySetup, countsExternalDisplaysAndReadsThroughItsReader)
{
    // Given with x = 1512, 0 and -1920, the displays sort to vendors 2, 1, 3. Two of them are not
    // built in, hence the count of 2.
    FakeDisplayReader reader({display(3, 0, 0, 1512, 0, 1920, 1080), display(1, 0, 0, 0, 0, 1512, 982, true),
                              display(2, 0, 0, -1920, 0, 1920, 1080)});
    const DisplaySetup setup = DisplaySetup::current(reader);
    EXPECT_EQ(setup.externalDisplayCount(), 2);
    ASSERT_EQ(setup.displays.size(), 3);
    EXPECT_EQ(setup.displays.first().vendor, 2u);
    EXPECT_EQ(setup.fingerprint, DisplaySetup::fingerprintOf(setup.displays));

    FakeDisplayReader none({});
    // A reader that finds nothing must give the same setup as default construction, so callers can
    // compare against either.
    EXPECT_EQ(DisplaySetup::current(none), DisplaySetup());
    EXPECT_EQ(DisplaySetup().externalDisplayCount(), 0);
}

TEST(DisplaySetup, isEmptyWithoutAnXDisplay)
{
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    const DisplaySetup setup = DisplaySetup::current();
    // qgetenv() returns a null array for an unset variable and an empty one for a variable set to
    // nothing, so this test restores either state exactly. It runs before the checks so that later
    // tests find the environment unchanged.
    if (!saved.isNull())
        qputenv("DISPLAY", saved);
    EXPECT_TRUE(setup.displays.isEmpty());
    EXPECT_EQ(setup.fingerprint, QStringLiteral("e3b0c44298fc1c14"));

    const HubCore::X11Connection failed;
    RandRDisplayReader reader(failed);
    EXPECT_TRUE(reader.activeDisplays().isEmpty());
}

// Bytes 8-9 big-endian manufacturer id, 10-11 little-endian product, 12-15 little-endian serial.
TEST(RandRDisplayReader, decodesTheNumbersOfAWholeEdidBaseBlockOnly)
{
    // A base block is 128 bytes long. Bytes past the first 16 stay zero, so the expected numbers
    // may depend only on the length, the header and the number fields.
    QByteArray edid(128, '\0');
    const unsigned char head[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                                  0x10, 0xAC, 0x2F, 0xA1, 0x4C, 0x33, 0x32, 0x31};
    std::copy(std::begin(head), std::end(head), edid.begin());
    // The byte orders differ by field: 0x10, 0xAC stays 0x10AC, while 0x2F, 0xA1 is read as
    // 0xA12F.
    const RandRDisplayReader::EdidNumbers dell{.vendor = 0x10AC, .model = 0xA12F, .serial = 0x3132334C};

    QByteArray withExtension = edid + QByteArray(128, '\x02');
    // Writing to the copy detaches it, so the good block in edid is not altered. One wrong byte at
    // the end of the header must be enough to reject everything.
    QByteArray badHeader = edid;
    badHeader[7] = '\x01';
    // Rejected input gives all-default numbers, never partly decoded ones. The 127-byte case still
    // holds every number field but is one byte short of a block, which sets the limit at the whole
    // block.
    const struct {
        const char* name;
        QByteArray bytes;
        RandRDisplayReader::EdidNumbers numbers;
    } cases[] = {
        {"base block", edid, dell},
        {"with an extension block", withExtension, dell},
        {"no EDID", {}, {}},
        {"shorter than 16 bytes", edid.first(12), {}},
        {"header and numbers but cut short", edid.first(127), {}},
        {"bad header", badHeader, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RandRDisplayReader::decodeEdid(c.bytes), c.numbers);
    }
}

TEST(RandRDisplayReader, takesLaptopPanelOutputsAsBuiltIn)
{
    for (const char* name : {"eDP-1", "eDP", "LVDS1", "DSI-2"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(RandRDisplayReader::isBuiltInOutputName(name));
    }
    // The match is case-sensitive and starts at the beginning of the name: "edp-1" is refused, and
    // so is "DP-1", although "eDP-1" contains it. An empty name counts as external.
    for (const char* name : {"HDMI-1", "DP-1", "edp-1", "screen", "", "VGA-0"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RandRDisplayReader::isBuiltInOutputName(name));
    }
}

/*
 * Drives the accent picker over an in-memory settings store and checks both directions: a click on
 * a circle writes that accent's lower-case name under the shared key, and a change of the stored
 * value moves the mark. Each test declares the store before the picker that holds on to it, so the
 * picker is destroyed first. The marks are read through the accessibility interface and compared
 * with the circle's own flag, so a screen reader and the drawing can't disagree unnoticed.
 */
#include <App/Settings/AccentColorPicker.h>

#include <TestSupport/ExpectedMessages.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

const QString key(HubDesign::hubAccentStorageKey);

// The accessible names of the circles, with "*" after the one(s) marked selected.
QStringList marks(const AccentColorPicker& picker)
{
    QStringList shown;
    for (AccentCircle* circle : picker.circles()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(circle);
        const bool selected = accessible->state().selected;
        EXPECT_EQ(selected, circle->isSelected());
        shown << accessible->text(QAccessible::Name) + (selected ? QStringLiteral("*") : QString());
    }
    return shown;
}

TEST(AccentColorPicker, MarksTheStoredAccentAndWritesTheOneClicked)
{
    HubCore::InMemoryDefaults defaults;
    AccentColorPicker picker(defaults);
    picker.show();
    EXPECT_EQ(marks(picker), (QStringList{"Blue*", "Indigo", "Green", "Orange"})) << "blue when nothing is stored";

    QTest::mouseClick(picker.circles()[3], Qt::LeftButton);
    EXPECT_EQ(defaults.stringValue(key), QStringLiteral("orange"));
    EXPECT_EQ(marks(picker), (QStringList{"Blue", "Indigo", "Green", "Orange*"}));

    // Clicking the marked circle keeps it marked.
    QTest::mouseClick(picker.circles()[3], Qt::LeftButton);
    EXPECT_EQ(marks(picker), (QStringList{"Blue", "Indigo", "Green", "Orange*"}));

    defaults.setString(key, QStringLiteral("indigo"));
    EXPECT_EQ(marks(picker), (QStringList{"Blue", "Indigo*", "Green", "Orange"})) << "follows a change made elsewhere";
}

TEST(AccentColorPicker, AnAccentNamingNoCaseMarksNone)
{
    HubCore::InMemoryDefaults defaults;
    defaults.setString(key, QStringLiteral("purple"));
    AccentColorPicker picker(defaults);
    EXPECT_EQ(marks(picker), (QStringList{"Blue", "Indigo", "Green", "Orange"}));
    // An unknown name leaves nothing marked, yet the circles still work: this click replaces
    // "purple" with "green".
    picker.circles()[2]->click();
    EXPECT_EQ(defaults.stringValue(key), QStringLiteral("green"));
    EXPECT_FALSE(defaults.contains(key + QStringLiteral(".unreadable"))) << "a text is readable, only unknown";
}

TEST(AccentColorPicker, AValueOfAnotherTypeReadsAsBlueAndIsKeptAsideBeforeTheWrite)
{
    HubCore::InMemoryDefaults defaults;
    // As an index 2 would mean Green, so the mark on Blue below shows that the number is not taken
    // for a position.
    defaults.setInteger(key, 2);
    AccentColorPicker picker(defaults);
    EXPECT_EQ(marks(picker), (QStringList{"Blue*", "Indigo", "Green", "Orange"}));

    TestSupport::ExpectedMessages expected;
    // Expected from here on because the old value is moved aside, with a warning, by the write and
    // not by the earlier read.
    expected.expectWarning(QRegularExpression(QStringLiteral("appearance.accent.unreadable")));
    picker.circles()[1]->click();
    EXPECT_EQ(defaults.stringValue(key), QStringLiteral("indigo"));
    EXPECT_EQ(defaults.integerValue(key + QStringLiteral(".unreadable")), 2);
}

TEST(AccentColorPicker, OnlyTheCircleTakesClicks)
{
    HubCore::InMemoryDefaults defaults;
    AccentColorPicker picker(defaults);
    picker.show();
    AccentCircle* green = picker.circles()[2];
    // The point lies inside the widget's rectangle, so a plain rectangular hit test would accept
    // it and store "green".
    QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(defaults.contains(key)) << "a corner outside the circle";
    QTest::mouseClick(green, Qt::LeftButton, {}, green->rect().center());
    EXPECT_EQ(defaults.stringValue(key), QStringLiteral("green"));
}

} // namespace
} // namespace Brimvale

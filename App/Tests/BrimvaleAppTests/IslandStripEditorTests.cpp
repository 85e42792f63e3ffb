/*
 * Tests the settings editor for the top row: a preview that draws the stored layout scaled to its
 * width, a sheet that opens from the preview or a button, and the switches for the strip's
 * options. The tests work on a Services fixture of their own, whose settings join the parts: a
 * switch or a test writes through them, and the result is read back from the defaults or from a
 * widget that follows them. The model built from the same services either stays with the test or
 * is handed to the editor, which shares it with the sheet.
 */
#include "SettingsFixture.h"

#include <App/Settings/IslandStripEditor.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripEditorSheet.h>
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <NotchKit/State/NotchSettings.h>

#include <HubDesign/Components/SystemPalette.h>

#include <QAccessible>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using NotchKit::IslandStripItem;
using NotchKit::IslandStripOptions;
using Side = NotchKit::IslandStripLayout::Side;
using SettingsFixture::Services;

// The editor takes its model as a unique_ptr and owns it from then on, while tests of a lone
// preview keep theirs on the stack.
std::unique_ptr<StripEditorModel> makeModel(Services& services)
{
    return std::make_unique<StripEditorModel>(services.registry(), services.settings(), services.stripEnvironment());
}

// Reads what reached the store, not what the settings object holds. An absent key gives the
// standard options. Bytes that do not parse give three true flags, which no case below expects:
// they start with one true flag and flip one, leaving none or two.
IslandStripOptions storedOptions(const HubCore::UserDefaults& defaults)
{
    const std::optional<QByteArray> data = defaults.dataValue(QStringLiteral("notch.stripOptions"));
    if (!data)
        return IslandStripOptions::standard();
    return IslandStripOptions::fromJson(*data).value_or(IslandStripOptions{true, true, true});
}

TEST(TopRowPreview, ScalesTheFullRowDownToNarrowColumnsAndCentresItInWideOnes)
{
    struct Case {
        int width;
        double scale;
    };
    // The unscaled row is 660 wide, so 330 gives 0.5 and 500 gives about 0.76. At 900 the scale
    // stays 1, because the row is centred and not enlarged.
    const Case cases[] = {{330, 0.5}, {500, 500.0 / 660}, {660, 1}, {900, 1}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.width);
        Services services;
        StripEditorModel model(services.registry(), services.settings(), services.stripEnvironment());
        TopRowPreview preview(model);
        preview.resize(row.width, preview.sizeHint().height());
        preview.show();
        // The height is 62 at each of these widths, whatever the scale. A shrunk row therefore
        // leaves more ground below it: at 330 it ends at 23, and the check further down reads y =
        // 25.
        ASSERT_EQ(preview.height(), 46 + 16);
        EXPECT_DOUBLE_EQ(preview.scale(), row.scale);

        // The island's black spans the scaled row, centred; the well shows around and below it.
        const QImage image = SettingsFixture::render(preview);
        const QColor ground = HubDesign::SystemPalette::underPageBackground(preview.palette());
        const double drawn = 660 * row.scale;
        // The left edge rounds up and the right one down, so both name pixels within the row. For
        // a width of 900 the drawn row is 660, left is 120 and right is 779.
        const int left = int(std::ceil((row.width - drawn) / 2));
        const int right = int((row.width + drawn) / 2) - 1;
        const int band = 10;
        EXPECT_EQ(image.pixel(left + 3, band), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(right - 3, band), qRgb(0, 0, 0));
        // Where the row fills the width, there is no ground beside it and left - 2 would fall
        // outside the image.
        if (left > 2) {
            EXPECT_EQ(image.pixel(left - 2, band), ground.rgb());
            EXPECT_EQ(image.pixel(right + 2, band), ground.rgb());
        }
        EXPECT_EQ(image.pixel(row.width / 2, int(46 * row.scale) + 2), ground.rgb())
            << "the row ends above the padding";
        EXPECT_EQ(image.pixel(left + 1, int(46 * row.scale) - 2), ground.rgb())
            << "the island's lower corners are round";
        SettingsFixture::savePicture(preview, QStringLiteral("top-row-preview-%1").arg(row.width));
    }
}

TEST(TopRowPreview, ShowsTheStoredLayoutAndFollowsIt)
{
    Services services;
    StripEditorModel model(services.registry(), services.settings(), services.stripEnvironment());
    TopRowPreview preview(model);
    EXPECT_EQ(preview.row()->stripLayout(), NotchKit::IslandStripLayout::standard({})) << "nothing stored";

    NotchKit::IslandStripLayout layout;
    layout.leading = {IslandStripItem::time()};
    services.settings().setStripLayout(layout);
    // The test does not tell the preview about the change. It has to arrive from the settings
    // within the call above, as no event loop runs in between.
    EXPECT_EQ(preview.row()->shownCodes(Side::leading), QStringList{QStringLiteral("time")});
    // Storing nullopt takes the choice away, so the standard layout returns and not an empty row.
    services.settings().setStripLayout(std::nullopt);
    EXPECT_EQ(preview.row()->stripLayout(), NotchKit::IslandStripLayout::standard({}));
}

TEST(TopRowPreview, IsOneButtonForAssistiveTechnologies)
{
    Services services;
    IslandStripEditor editor(services.settings(), makeModel(services));
    editor.show();
    TopRowPreview* preview = editor.preview();
    EXPECT_EQ(preview->toolTip(), QStringLiteral("Click to customize the top row."));

    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(preview);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Top row preview"));
    EXPECT_EQ(element->childCount(), 0) << "the row inside is not read out";
    // Pressing it is the button's own click, which opens the sheet as a mouse click does.
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Only the pressed state is checked. Qt's press action on a button is an animated click, which
    // holds it down for a moment and emits clicked later from a timer.
    EXPECT_TRUE(preview->isDown());
}

TEST(IslandStripEditor, OpensTheSheetOverTheSameModelFromThePreviewAndCustomize)
{
    Services services;
    IslandStripEditor editor(services.settings(), makeModel(services));
    editor.show();
    EXPECT_FALSE(editor.isCustomizing());

    const auto openers = {static_cast<QWidget*>(editor.preview()), static_cast<QWidget*>(editor.customizeButton())};
    for (QWidget* opener : openers) {
        SCOPED_TRACE(opener->metaObject()->className());
        QTest::mouseClick(opener, Qt::LeftButton);
        // Stops the test if nothing opened, because the lines below use the sheet's pointer.
        ASSERT_TRUE(editor.isCustomizing());
        StripEditorSheet* sheet = editor.sheet();
        // Compared by address: a sheet with an equal model of its own would let its edits drift
        // away from the editor's.
        EXPECT_EQ(&sheet->model(), &editor.model());
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->isSampling());
        EXPECT_TRUE(sheet->doneButton()->isDefault()) << "Return closes it";

        // The sheet is still read after this click, so closing must not delete it at once. The
        // second opener then shows that the editor can open a sheet again after Done.
        sheet->doneButton()->click();
        EXPECT_FALSE(editor.isCustomizing());
        EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_FALSE(services.test.defaults.contains(QStringLiteral("notch.stripLayout"))) << "closing changes nothing";
}

TEST(IslandStripEditor, EachOptionSwitchStoresItsFieldAndKeepsTheOthers)
{
    // Pointers to members let one test body drive each switch and compare it with the flag that
    // belongs to it.
    struct Case {
        const char* title;
        QCheckBox* (IslandStripEditor::*toggle)() const;
        bool IslandStripOptions::*field;
    };
    const Case cases[] = {
        {"Show the time with seconds", &IslandStripEditor::secondsSwitch, &IslandStripOptions::showsSeconds},
        {"Show the day of the week", &IslandStripEditor::weekdaySwitch, &IslandStripOptions::showsWeekday},
        {"Show battery percentage", &IslandStripEditor::batteryPercentageSwitch,
         &IslandStripOptions::showsBatteryPercentage},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title);
        Services services;
        // Not the standard options, so a switch that wrote the standard value for the others shows.
        const IslandStripOptions start{true, false, false};
        // Stored before the editor exists, so the switch must take its first state from the
        // settings.
        services.settings().setStripOptions(start);
        IslandStripEditor editor(services.settings(), makeModel(services));
        QCheckBox* toggle = (editor.*row.toggle)();
        EXPECT_EQ(toggle->text(), QLatin1String(row.title));
        EXPECT_EQ(toggle->isChecked(), start.*row.field);

        toggle->click();
        IslandStripOptions expected = start;
        expected.*row.field = !(start.*row.field);
        EXPECT_EQ(storedOptions(services.test.defaults), expected);
        EXPECT_EQ(toggle->isChecked(), expected.*row.field);

        // A change made elsewhere shows at once.
        services.settings().setStripOptions(start);
        EXPECT_EQ(toggle->isChecked(), start.*row.field);
    }
}

} // namespace
} // namespace Brimvale

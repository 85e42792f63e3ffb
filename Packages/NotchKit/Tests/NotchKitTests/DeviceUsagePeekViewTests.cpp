/*
 * Checks the camera and microphone peek with two tables of cases. The first test puts the view in
 * an island widget that carries an environment, renders the symbol to an image and counts the
 * pixels in the expected colour, then compares symbol name and labels. The second gives lists of
 * application names both to the static text function and to a constructed view, so the two must
 * agree on the detail line.
 */
#include <NotchKit/Views/DeviceUsagePeekView.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using NotchKit::DeviceUsagePeekView;
using Device = DeviceUsagePeekView::Device;

namespace {

// Pixels of the rendered symbol that carry `color`, ignoring anti-aliased edges.
int pixelsOf(QWidget* symbol, const QColor& color)
{
    QImage image(symbol->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined memory; without this fill, leftover pixels could count as
    // matches.
    image.fill(Qt::transparent);
    symbol->render(&image);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 && qRed(pixel) == color.red() && qGreen(pixel) == color.green()
                && qBlue(pixel) == color.blue())
                ++count;
        }
    return count;
}

} // namespace

TEST(DeviceUsagePeekView, drawsTheSymbolInThePrivacyColourWhileOnAndGreyWhenOff)
{
    struct Row {
        const char* name;
        Device device;
        bool isOn;
        bool increasedContrast;
        const char* symbol;
        QColor color;
        const char* title;
    };
    // Rows with the device on expect the privacy colour whatever the contrast flag; the off rows
    // expect the grey for their own flag.
    const Row rows[] = {
        {"camera on", Device::camera, true, false, "video.fill", HubDesign::HubColor::Privacy::camera(), "Camera"},
        {"camera off", Device::camera, false, false, "video.slash.fill",
         HubDesign::HubColor::Notch::textSecondary(false), "Camera"},
        {"microphone on", Device::microphone, true, true, "mic.fill", HubDesign::HubColor::Privacy::microphone(),
         "Microphone"},
        {"microphone off, increased contrast", Device::microphone, false, true, "mic.slash.fill",
         HubDesign::HubColor::Notch::textSecondary(true), "Microphone"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the island, so it outlives the widget it is installed on.
        HubDesign::IslandEnvironment environment;
        environment.setIncreasesContrast(row.increasedContrast);
        QWidget island;
        HubDesign::IslandEnvironment::install(&island, &environment);
        // The island is the parent and deletes the view at the end of each pass.
        auto* view = new DeviceUsagePeekView(row.device, row.isOn, {}, &island);
        island.resize(400, 40);
        view->resize(island.size());
        island.show();

        EXPECT_EQ(DeviceUsagePeekView::symbolName(row.device, row.isOn), QString::fromLatin1(row.symbol));
        EXPECT_EQ(view->symbolColor(), row.color);
        // The colour getter could be right with nothing painted, so at least one solid pixel must
        // show it.
        EXPECT_GT(pixelsOf(view->symbolView(), row.color), 0);
        EXPECT_EQ(view->titleLabel()->text(), QString::fromLatin1(row.title));
        EXPECT_EQ(view->detailLabel()->text(), row.isOn ? QStringLiteral("In use") : QStringLiteral("Off"));
    }
}

TEST(DeviceUsagePeekView, namesOneApplicationOrTheFirstOfSeveral)
{
    struct Row {
        bool isOn;
        QStringList apps;
        QString detail;
    };
    // Off wins over a name in the list, a name with tags comes back unchanged, and three names
    // give the first plus a fixed suffix.
    const Row rows[] = {
        {false, {}, "Off"},
        {false, {"Recorder"}, "Off"},
        {true, {}, "In use"},
        {true, {"<b>Recorder</b>"}, "<b>Recorder</b>"},
        {true, {"Recorder", "Meeting", "Dictation"}, "Recorder and others"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.detail.toStdString());
        EXPECT_EQ(DeviceUsagePeekView::detailText(row.isOn, row.apps), row.detail);
        DeviceUsagePeekView view(Device::microphone, row.isOn, row.apps);
        EXPECT_EQ(view.detailLabel()->text(), row.detail);
    }
}

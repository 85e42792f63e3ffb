/*
 * Shows a finished download in a peek view and checks what reaches the user: labels, icon,
 * shortened name and drag data. A small fixture hosts the view in a sized, visible island, because
 * the drawing checks need real geometry. The drag and icon tests call static functions and need no
 * widget.
 */
#include <NotchKit/SystemEvents/FolderEntry.h>
#include <NotchKit/Views/DownloadPeekView.h>

#include <TestSupport/WidgetPixels.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using NotchKit::DownloadPeekView;
using NotchKit::FolderEntry;

namespace {

// Member order matters: the island, and the view it owns, are destroyed before the environment
// installed on them.
struct PeekFixture {
    PeekFixture() { HubDesign::IslandEnvironment::install(&island, &environment); }
    DownloadPeekView* show(const FolderEntry& entry)
    {
        // Nothing here creates this folder; name, size and folder flag all come from the entry.
        view = new DownloadPeekView(QUrl::fromLocalFile(QStringLiteral("/tmp/dl/") + entry.name), entry, &island);
        island.resize(420, 40);
        view->resize(island.size());
        island.show();
        return view;
    }
    bool drawsAnything() const { return TestSupport::drawsAnything(*view); }

    HubDesign::IslandEnvironment environment;
    QWidget island;
    DownloadPeekView* view = nullptr;
};

TEST(DownloadPeekView, AFileShowsItsIconNameLabelAndSize)
{
    PeekFixture fixture;
    DownloadPeekView* view = fixture.show({QStringLiteral("report.pdf"), 1'500'000, false});
    EXPECT_EQ(view->nameText()->text(), QStringLiteral("report.pdf"));
    EXPECT_EQ(view->labelText()->text(), QStringLiteral("Downloaded"));
    ASSERT_NE(view->sizeText(), nullptr);
    // The expected text uses the view's own locale, so the test holds under any language. With SI
    // units and one decimal, 1'500'000 bytes reads 1.5 MB in English.
    EXPECT_EQ(view->sizeText()->text(), view->locale().formattedDataSize(1'500'000, 1, QLocale::DataSizeSIFormat));
    EXPECT_EQ(view->iconView()->size(), QSize(22, 22));
    EXPECT_TRUE(fixture.drawsAnything());
}

TEST(DownloadPeekView, AFolderShowsNoSize)
{
    PeekFixture fixture;
    DownloadPeekView* view = fixture.show({QStringLiteral("unpacked"), 4096, true});
    // The entry carries 4096, yet the folder flag decides: there is no size label at all, so
    // callers must expect null.
    EXPECT_EQ(view->sizeText(), nullptr);
    EXPECT_EQ(view->labelText()->text(), QStringLiteral("Downloaded"));
    EXPECT_TRUE(fixture.drawsAnything());
}

TEST(DownloadPeekView, ALongNameIsShortenedInTheMiddleWithin140)
{
    PeekFixture fixture;
    const QString name = QStringLiteral("a-very-long-download-name-that-goes-on-and-on-for-ever-and-ever.tar.gz");
    DownloadPeekView* view = fixture.show({name, 10, false});
    const QString shown = view->nameText()->text();
    EXPECT_NE(shown, name);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a-very")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".gz")));
    // The text is held to the shared constant and the widget to the literal 140, so raising the
    // constant cannot widen the label unnoticed.
    EXPECT_LE(view->nameText()->textWidth(), HubDesign::HubSize::downloadPeekNameWidth);
    EXPECT_LE(view->nameText()->width(), 140);
    // Assistive tools still get the full name, not the shortened one.
    EXPECT_EQ(view->nameText()->accessibleName(), name);
}

TEST(DownloadPeekView, MarkupInANameIsShownAsItIs)
{
    PeekFixture fixture;
    DownloadPeekView* view = fixture.show({QStringLiteral("<b>x</b>&amp;"), 10, false});
    EXPECT_EQ(view->nameText()->text(), QStringLiteral("<b>x</b>&amp;"));
    EXPECT_TRUE(fixture.drawsAnything());
}

TEST(DownloadPeekView, DragsOutTheFileAsAUriListForCopyingOnly)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/dl/a b.pdf"));
    // The caller owns the returned data; in a real drag, QDrag takes it over.
    const std::unique_ptr<QMimeData> data(DownloadPeekView::dragData(url));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_EQ(data->urls(), QList<QUrl>{url});
    // With copy as the sole action, a drop target is not offered a move that would take the file
    // out of its folder.
    EXPECT_EQ(DownloadPeekView::dragActions, Qt::DropActions(Qt::CopyAction));

    // An empty URL still yields an object, just one without URLs, so it can be used without a null
    // check.
    const std::unique_ptr<QMimeData> none(DownloadPeekView::dragData(QUrl()));
    EXPECT_FALSE(none->hasUrls());
}

TEST(DownloadPeekView, IconsComeFromTheThemeOrTheGenericProvider)
{
    EXPECT_FALSE(DownloadPeekView::icon(QStringLiteral("/tmp/x.pdf"), false).isNull());
    EXPECT_FALSE(DownloadPeekView::icon(QStringLiteral("/tmp/x"), true).isNull());
}

} // namespace

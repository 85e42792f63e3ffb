/*
 * Checks how a thumbnail asks for its image, which answers it accepts, and how the panel for a
 * fresh screenshot shows a file's name and undo. Most tests use a loader that stores requests, so
 * a test decides when and in which order answers arrive; one runs the real loader on its own
 * thread pool. A view asks once it is shown and again when its path changes, and an answer counts
 * only while its path is still current.
 */
#include <ModuleScreenshots/Views/ScreenshotPeekContent.h>
#include <ModuleScreenshots/Views/ScreenshotThumbnail.h>
#include <ModuleScreenshots/Views/ThumbnailLoader.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>

#include <TestSupport/LoopbackHttpServer.h>

#include <QAccessible>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

using namespace ModuleScreenshots;

namespace {

// Holds each request until the test answers it.
class FakeThumbnailLoader final : public ThumbnailLoading {
public:
    struct Request {
        QString path;
        int maxPixelSize = 0;
        Answer answer;
    };
    std::vector<Request> requests;
    // The context object is ignored, so nothing drops an answer when its view goes away: the view
    // must still exist when a test calls it. The answer runs directly in the test, so its effect
    // can be checked on the next line.
    void thumbnail(const QString& path, int maxPixelSize, QObject*, Answer answer) override
    {
        requests.push_back({path, maxPixelSize, std::move(answer)});
    }
};

// Made without an alpha channel, so any pixel compares equal to the opaque colour passed in.
QImage solid(QColor colour)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ScreenshotThumbnail, AsksTwiceThePixelsOfItsFrameAtTheScreensScale)
{
    // The longer side counts, doubled and multiplied by the screen scale: 52 × 2 × 1.25 = 130.
    EXPECT_EQ(ScreenshotThumbnail::maxPixelSize(QSize(52, 34), 1.0), 104);
    EXPECT_EQ(ScreenshotThumbnail::maxPixelSize(QSize(52, 34), 2.0), 208);
    EXPECT_EQ(ScreenshotThumbnail::maxPixelSize(QSize(52, 34), 1.25), 130);

    FakeThumbnailLoader loader;
    ScreenshotThumbnail view(QStringLiteral("/a.png"), QSize(52, 34), &loader);
    view.show();
    ASSERT_EQ(loader.requests.size(), 1u);
    // The expected size uses the view's actual pixel ratio, so the test holds on screens of any
    // scale.
    EXPECT_EQ(loader.requests[0].maxPixelSize,
              ScreenshotThumbnail::maxPixelSize(QSize(52, 34), view.devicePixelRatioF()));
    EXPECT_EQ(loader.requests[0].path, QStringLiteral("/a.png"));
}

TEST(ScreenshotThumbnail, ShowsOnlyTheCurrentFilesImageAndClearsOnFailure)
{
    FakeThumbnailLoader loader;
    ScreenshotThumbnail view(QStringLiteral("/a.png"), QSize(52, 34), &loader);
    view.show();
    view.setPath(QStringLiteral("/b.png"));
    ASSERT_EQ(loader.requests.size(), 2u);
    // The newer request is answered first, which is the order that would let a stale image win.
    loader.requests[1].answer(solid(Qt::blue));
    // The earlier file's decode ends late: dropped.
    loader.requests[0].answer(solid(Qt::red));
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::blue));

    view.setPath(QStringLiteral("/c.png"));
    // The old image goes as soon as the path changes, before any answer, so the previous file is
    // never shown under the new path.
    EXPECT_TRUE(view.image().isNull());
    // A null image is how a loader reports failure.
    loader.requests[2].answer(QImage());
    EXPECT_TRUE(view.image().isNull());
    // Decorative only.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&view)->state().invisible);
}

TEST(ScreenshotThumbnail, DecodesScaledAndDragsTheFileOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(QImage(2560, 1600, QImage::Format_RGB32).save(path));
    // The longer side is brought to 208 and the other keeps the proportion: 1600 × 208 / 2560 =
    // 130.
    EXPECT_EQ(ThumbnailLoader::decode(path, 208).size(), QSize(208, 130));
    EXPECT_TRUE(ThumbnailLoader::decode(dir.filePath(QStringLiteral("missing.png")), 208).isNull());

    // The real loader, on a pool of the test's.
    QThreadPool pool;
    // The view is declared after the loader it points to, so it is destroyed first.
    ThumbnailLoader loader(pool);
    ScreenshotThumbnail view(path, QSize(52, 34), &loader);
    view.show();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !view.image().isNull(); }));
    EXPECT_LE(std::max(view.image().width(), view.image().height()), 208);

    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(view.makeDragData());
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    ScreenshotThumbnail missing(dir.filePath(QStringLiteral("missing.png")), QSize(52, 34));
    missing.show();
    std::unique_ptr<QMimeData> none(missing.makeDragData());
    // A missing file still yields a data object, only without URLs, so callers need no null check.
    EXPECT_TRUE(none->urls().isEmpty());
    EXPECT_TRUE(missing.image().isNull());
}

TEST(ScreenshotPeekContent, OffersUndoOnlyForAMovedFileAndKeepsTheExtension)
{
    FakeThumbnailLoader loader;
    // The third value is the path the file had before it was moved; nullopt means it was not.
    ScreenshotRecord kept{1, QStringLiteral("/s/Screenshot.png"), std::nullopt, QStringLiteral("Screenshot"), {}, {}};
    ScreenshotPeekContent plain(
        kept, QStringLiteral("Screenshot saved"), [] {}, &loader);
    // The button is absent, not hidden, even though an undo callback was passed.
    EXPECT_EQ(plain.undoButton(), nullptr);
    EXPECT_EQ(plain.captionText()->text(), QStringLiteral("Screenshot saved"));

    // Besides being too long for the column, the name holds a right-to-left override and a control
    // character. `text()` must return both unchanged, while `displayedText()` is the shortened
    // form.
    const QString longName = QStringLiteral(
        "quarterly-financial-report-for-the-northern-\u202eregion\u0007-2025-01-03.png");
    ScreenshotRecord moved{2, QStringLiteral("/s/") + longName, QStringLiteral("/s/Screenshot.png"), {}, {}, {}};
    int undone = 0;
    ScreenshotPeekContent peek(
        moved, QStringLiteral("Renamed"), [&] { ++undone; }, &loader);
    peek.show();
    ASSERT_NE(peek.undoButton(), nullptr);
    EXPECT_EQ(peek.undoButton()->kind(), HubDesign::PillButton::Kind::accent);
    EXPECT_EQ(peek.undoButton()->text(), QStringLiteral("Undo"));
    peek.undoButton()->click();
    EXPECT_EQ(undone, 1);

    EXPECT_EQ(peek.nameText()->text(), longName);
    EXPECT_LE(peek.nameText()->width(), ScreenshotPeekContent::textColumnWidth);
    const QString shown = peek.nameText()->displayedText();
    // The cut falls in the middle, so the start of the name and its extension both stay readable.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("quar")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".png")));
    // Both panels share the loader, so the last request is the one from the panel made second.
    EXPECT_EQ(loader.requests.back().path, moved.path);
}

} // namespace

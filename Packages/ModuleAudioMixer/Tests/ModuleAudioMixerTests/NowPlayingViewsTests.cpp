/*
 * Checks what the now-playing peek and its artwork show, without a bus or a player. Views gives
 * the center an empty environment and a fake poster, so the tests hand in the track and the cover
 * themselves. The peek test follows one widget from symbol to cover to reduced motion; the artwork
 * test builds a small applications folder to get a real icon and then takes the sources away one
 * by one.
 */
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Views/NowPlayingArtwork.h>
#include <ModuleAudioMixer/Views/NowPlayingPeekView.h>

#include <TestSupport/FakeActivityPoster.h>

#include <HubCore/Platform/DesktopEntries.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModuleAudioMixer;

namespace {

struct Views {
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings{defaults};
    TestSupport::FakeActivityPoster poster;
    NowPlayingCenter center{settings, poster, QStringLiteral("audioMixer"), {}};
};

NowPlaying song(std::optional<QString> artist)
{
    NowPlaying track;
    track.trackID = QStringLiteral("t");
    // Long enough to be cut, since the test looks for the ellipsis (U+2026) at the end of the
    // displayed text.
    track.title = QStringLiteral("A title far too long to fit in the space the peek gives a title on its line");
    track.artist = std::move(artist);
    track.isPlaying = true;
    return track;
}

} // namespace

TEST(NowPlayingViews, thePeekShowsCoverTitleArtistAndASymbolThatRestsWithReducedMotion)
{
    Views f;
    QWidget host;
    // Installed on the host before the peek is built under it. The host owns both as their parent,
    // hence no delete.
    auto* environment = new HubDesign::IslandEnvironment(&host);
    HubDesign::IslandEnvironment::install(&host, environment);
    auto* peek = new NowPlayingPeekView(&f.center, song(QStringLiteral("Ann")), &host);
    host.show();
    EXPECT_EQ(peek->artistLabel()->text(), QStringLiteral("Ann"));
    EXPECT_TRUE(peek->titleLabel()->displayedText().endsWith(QChar(0x2026))) << "cut on its one line";
    EXPECT_LE(peek->titleLabel()->width(), 150);
    EXPECT_EQ(peek->artworkView()->shown(), NowPlayingArtwork::Shown::symbol);
    EXPECT_TRUE(peek->isSymbolAnimating());

    // A cover stored while the peek shows is drawn at once.
    QImage cover(8, 8, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    // The id has to equal the track id set in song(), because the cover is stored for that track.
    f.center.keep(cover, QStringLiteral("t"));
    EXPECT_EQ(peek->artworkView()->shown(), NowPlayingArtwork::Shown::image);

    // Reduced motion stops the animation but leaves the symbol in view.
    environment->setReducesMotion(true);
    EXPECT_FALSE(peek->isSymbolAnimating());
    EXPECT_TRUE(peek->symbolView()->isVisible());

    // Without artist the symbol stands alone on its side.
    auto* bare = new NowPlayingPeekView(&f.center, song(std::nullopt), &host);
    EXPECT_EQ(bare->artistLabel(), nullptr);
    EXPECT_NE(bare->symbolView(), nullptr);
}

TEST(NowPlayingViews, theArtworkFallsBackFromImageToThePlayersIconToTheNote)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QImage iconImage(16, 16, QImage::Format_ARGB32);
    iconImage.fill(Qt::green);
    const QString iconPath = data.filePath(QStringLiteral("player.png"));
    ASSERT_TRUE(iconImage.save(iconPath));
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("applications"))));
    QFile entry(data.filePath(QStringLiteral("applications/player.desktop")));
    // An absolute path as Icon makes the result independent of the icon theme. The file is closed
    // before the entries are built, so its content is on disk by then.
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Player\nIcon=" + iconPath.toUtf8() + "\n");
    entry.close();
    const HubCore::DesktopEntries entries({data.path()});

    const QIcon icon = musicPlayerIcon(QStringLiteral("player"), entries);
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(musicPlayerIcon(QStringLiteral("missing"), entries).isNull());
    EXPECT_TRUE(musicPlayerIcon(std::nullopt, entries).isNull());

    // The pixels are left unset; for the choice of what is shown it only matters that the image is
    // not null.
    QImage cover(4, 4, QImage::Format_RGB32);
    NowPlayingArtwork artwork(cover, icon, 24, 5);
    EXPECT_EQ(artwork.shown(), NowPlayingArtwork::Shown::image);
    EXPECT_EQ(artwork.size(), 24);
    artwork.setImage(std::nullopt);
    EXPECT_EQ(artwork.shown(), NowPlayingArtwork::Shown::icon);
    NowPlayingArtwork bare(QImage(), QIcon(), 24, 5);
    EXPECT_EQ(bare.shown(), NowPlayingArtwork::Shown::symbol) << "a null image counts as none";
    // Rendering runs the paint code for the icon and for the symbol. The pixels are not compared.
    artwork.grab();
    bare.grab();
}

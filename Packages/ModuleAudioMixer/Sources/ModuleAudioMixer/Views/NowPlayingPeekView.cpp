/*
 * Shows a track in a compact row: cover and title leading, then the artist, if known, and a
 * waveform symbol trailing. The texts are set once from the given track; afterwards only the
 * cover, the artist's colour and the pulse change, driven by the center's artwork signal and the
 * island environment. The pulse driver triggers the symbol's repaints, and the symbol reads the
 * driver's progress as it paints. The center may be null, which leaves the view without a cover or
 * a player icon.
 */
#include <ModuleAudioMixer/Views/NowPlayingPeekView.h>

#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Views/NowPlayingArtwork.h>

#include <HubCore/Platform/DesktopEntries.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleAudioMixer {

namespace {

// One pass of the pulse: the symbol dims and comes back, over and over.
constexpr double pulseSeconds = 1.2;
// Opacity at the lowest point of the pulse, above 0 so that the symbol stays visible.
constexpr double dimmest = 0.35;

class SoundSymbol final : public QWidget {
public:
    SoundSymbol(const HubDesign::AnimationDriver* pulse, QWidget* parent) : QWidget(parent), m_pulse(pulse)
    {
        const QFont font = HubDesign::HubFont::peekLabel();
        const int side = static_cast<int>(std::ceil(font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize()));
        // The 2 added pixels are taken off again when painting, which leaves a little room around
        // the symbol.
        setFixedSize(side + 2, side + 2);
        HubDesign::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        double opacity = 1.0;
        // The cosine's absolute value goes 1, 0, 1 as progress goes 0, 0.5, 1, so the opacity
        // falls from 1 to 0.35 and returns, and repeats join without a jump. At 0.25 it is about
        // 0.81. With the pulse stopped, the symbol is fully opaque.
        if (m_pulse->state() == QAbstractAnimation::Running)
            opacity = dimmest + (1.0 - dimmest) * std::abs(std::cos(m_pulse->progress() * M_PI));
        painter.setOpacity(opacity);
        HubDesign::SystemSymbol::paint(painter, QRectF(rect()), u"waveform", height() - 2,
                                       HubDesign::HubColor::Notch::textPrimary());
    }

private:
    const HubDesign::AnimationDriver* m_pulse;
};

} // namespace

NowPlayingPeekView::NowPlayingPeekView(NowPlayingCenter* center, NowPlaying track, QWidget* parent)
    : QWidget(parent)
    , m_center(center)
    , m_track(std::move(track))
    , m_layout(new HubDesign::PeekLayout(this))
    , m_pulse(new HubDesign::AnimationDriver(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    QIcon icon;
    if (m_center && m_center->environment().bundleID)
        icon = musicPlayerIcon(m_center->environment().bundleID(m_track.player), HubCore::DesktopEntries());
    m_artwork = new NowPlayingArtwork(std::nullopt, icon, HubDesign::HubSize::nowPlayingPeekArtwork,
                                      HubDesign::HubRadius::peekArtwork);
    // Picks up a cover the center already has; the signal connected below brings later ones.
    readArtwork();
    m_title = HubDesign::PeekTextStyles::makeTitle(m_track.title);
    m_title->setAlignment(Qt::AlignLeading);
    m_title->setMaximumWidth(static_cast<int>(std::lround(HubDesign::HubSize::nowPlayingPeekTitleWidth)));
    m_layout->addLeading(m_artwork);
    m_layout->addLeading(m_title);

    if (m_track.artist) {
        m_artist = new HubDesign::OneLineText(*m_track.artist);
        m_artist->setFont(HubDesign::HubFont::peekLabel());
        m_artist->setAlignment(Qt::AlignTrailing);
        m_artist->setMaximumWidth(static_cast<int>(std::lround(HubDesign::HubSize::nowPlayingPeekArtistWidth)));
        m_layout->addTrailing(m_artist);
    }
    m_symbol = new SoundSymbol(m_pulse, nullptr);
    m_layout->addTrailing(m_symbol);

    connect(m_pulse, &HubDesign::AnimationDriver::progressed, m_symbol, [this] { m_symbol->update(); });
    if (m_center)
        connect(m_center, &NowPlayingCenter::artworksChanged, this, [this] { readArtwork(); });
    HubDesign::IslandEnvironment::follow(this, [this] { applyEnvironment(); });
    // Needs m_symbol and the pulse connection in place, as it may start the pulse and repaints the
    // symbol.
    applyEnvironment();
}

bool NowPlayingPeekView::isSymbolAnimating() const { return m_pulse->state() == QAbstractAnimation::Running; }

void NowPlayingPeekView::applyEnvironment()
{
    // The label exists only for a track with an artist.
    if (m_artist)
        m_artist->setColor(
            HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this)));
    const bool still = HubDesign::IslandEnvironment::reducesMotion(this);
    // A running pulse is left alone, so a mere contrast change does not restart it in the middle
    // of a pass.
    if (still && isSymbolAnimating()) {
        m_pulse->stop();
    } else if (!still && !isSymbolAnimating()) {
        m_pulse->play(HubDesign::HubAnimation::linear(pulseSeconds).repeatForever(false));
    }
    // After a stop no further progress arrives to repaint the symbol, so this update brings it
    // back to full opacity.
    m_symbol->update();
}

void NowPlayingPeekView::readArtwork() { m_artwork->setImage(m_center ? m_center->artwork(m_track) : std::nullopt); }

} // namespace ModuleAudioMixer

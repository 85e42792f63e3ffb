#pragma once

#include <ModuleAudioMixer/NowPlaying/NowPlaying.h>

#include <QPointer>
#include <QWidget>

namespace HubDesign {
class AnimationDriver;
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace ModuleAudioMixer {

class NowPlayingArtwork;
class NowPlayingCenter;

// The new-track peek: the cover and the title left of the camera, the artist and a pulsing sound
// symbol right of it. The cover is read from the center's cache, so one stored while the peek
// shows appears at once.
class NowPlayingPeekView : public QWidget {
    Q_OBJECT
public:
    // `center` may be gone: the cover then stays the placeholder.
    NowPlayingPeekView(NowPlayingCenter* center, NowPlaying track, QWidget* parent = nullptr);

    const NowPlaying& track() const { return m_track; }
    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    NowPlayingArtwork* artworkView() const { return m_artwork; }
    HubDesign::OneLineText* titleLabel() const { return m_title; }
    // None for a track without artist.
    HubDesign::OneLineText* artistLabel() const { return m_artist; }
    QWidget* symbolView() const { return m_symbol; }
    // The sound symbol pulses (never while motion is reduced).
    bool isSymbolAnimating() const;

private:
    void applyEnvironment();
    void readArtwork();

    QPointer<NowPlayingCenter> m_center;
    NowPlaying m_track;
    HubDesign::PeekLayout* m_layout;
    NowPlayingArtwork* m_artwork;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_artist = nullptr;
    QWidget* m_symbol;
    HubDesign::AnimationDriver* m_pulse;
};

} // namespace ModuleAudioMixer

/*
 * Carries a position reading forward to a played fraction, and builds a track identifier from
 * title and artist.
 */
#include <ModuleAudioMixer/NowPlaying/NowPlaying.h>

#include <algorithm>

namespace ModuleAudioMixer {

std::optional<double> NowPlaying::progress(const QDateTime& date) const
{
    if (!duration || !(*duration > 0) || !position)
        return std::nullopt;
    double elapsed = 0;
    // A date before the reading counts as no time: 30 s of 120 s, read 30 s earlier, gives 0.5.
    if (isPlaying)
        elapsed = std::max(0.0, static_cast<double>(positionDate.msecsTo(date)) / 1000.0);
    const double played = std::min(*duration, *position + elapsed) / *duration;
    return std::clamp(played, 0.0, 1.0);
}

QString syntheticTrackID(const QString& title, const std::optional<QString>& artist)
{
    return title + QChar(0x1F) + artist.value_or(QString());
}

} // namespace ModuleAudioMixer

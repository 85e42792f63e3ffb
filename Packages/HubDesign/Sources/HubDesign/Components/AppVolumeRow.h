#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace HubDesign {

class AnimationDriver;
class NotchSlider;
class RollingCountText;

// One application's row on the mixer page: icon, name with an optional note, a mute button, a
// level slider with its detent at 100 %, and the level as a percentage. Texts come from the
// caller; the row reports the user's changes through its signals.
class AppVolumeRow : public QWidget {
    Q_OBJECT
public:
    // `icon` may be null: a waveform tile stands in. A `maximum` below 0 (or not a number) counts as 0.
    AppVolumeRow(const QIcon& icon, const QString& name, double level, bool isMuted, double maximum,
                 const QString& mutedLabel, const QString& muteLabel, const std::optional<QString>& note = std::nullopt,
                 QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    double level() const { return m_level; }
    bool isMuted() const { return m_isMuted; }
    double maximum() const { return m_maximum; }

    // The caller's side of the bindings: shown without being reported back.
    void setLevel(double level);
    void setMuted(bool muted);
    void setNote(const std::optional<QString>& note);

    // Muted, or at a level of 0 or less: the row shows the muted label and the slashed speaker.
    bool isSilent() const;
    // What the row shows at its trailing end: the muted label or the level as a percentage.
    QString valueText() const;
    // The speaker symbol's name; the waves of the unmuted speaker fill with the level.
    QString speakerSymbol() const;

    // The speaker as drawn now; while one symbol replaces another, the outgoing one comes first.
    struct SpeakerLayer {
        QString symbol;
        double opacity;
        double scale;
    };
    std::vector<SpeakerLayer> speakerLayers() const;
    // Runs while one speaker symbol replaces another.
    AnimationDriver* speakerTransition() const { return m_speakerTransition; }

    NotchSlider* slider() const { return m_slider; }
    // The percentage, whose digits roll as the level changes; hidden while the row is silent.
    RollingCountText* percentLabel() const;
    QAbstractButton* muteButton() const;

Q_SIGNALS:
    void levelChanged(double level);
    void mutedChanged(bool muted);

private:
    void refresh();

    QString m_name;
    double m_level;
    bool m_isMuted;
    double m_maximum;
    QString m_mutedLabel;
    QWidget* m_icon;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_noteLabel = nullptr;
    AnimationDriver* m_speakerTransition;
    QWidget* m_mute;
    NotchSlider* m_slider;
    QWidget* m_value;
};

} // namespace HubDesign

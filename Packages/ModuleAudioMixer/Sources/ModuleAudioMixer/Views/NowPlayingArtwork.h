#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <optional>

namespace HubCore {
class DesktopEntries;
}

namespace HubDesign {
class AnimationDriver;
}

namespace ModuleAudioMixer {

// A track's cover in a size × size box with rounded corners: the image filling the box, else
// the player's icon fitted inside it, else a note symbol. Decorative, so hidden from
// assistive technologies.
class NowPlayingArtwork : public QWidget {
    Q_OBJECT
public:
    enum class Shown { image, icon, symbol };

    NowPlayingArtwork(std::optional<QImage> image, QIcon playerIcon, double size, double radius,
                      QWidget* parent = nullptr);

    // Gaining or losing the image fades with the content-in motion.
    void setImage(std::optional<QImage> image);
    Shown shown() const;
    double size() const { return m_size; }
    double radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QImage> m_image;
    QIcon m_playerIcon;
    double m_size;
    double m_radius;
    double m_imageOpacity = 1.0;
    HubDesign::AnimationDriver* m_fade;
};

// The icon a player's desktop entry names (`Icon=`: a theme name or a file), or a null icon.
QIcon musicPlayerIcon(const std::optional<QString>& desktopID, const HubCore::DesktopEntries& entries);

} // namespace ModuleAudioMixer

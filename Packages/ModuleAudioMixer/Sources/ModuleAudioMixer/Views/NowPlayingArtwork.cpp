/*
 * Paints a track's cover, or a substitute when there is none, clipped to a rounded square. shown()
 * makes that choice anew at every paint, so setImage() only swaps the image, starts the fade if
 * needed and requests a repaint. The fade driver feeds m_imageOpacity, which paintEvent applies to
 * the cover. musicPlayerIcon() looks up the substitute icon that is handed to the constructor.
 */
#include <ModuleAudioMixer/Views/NowPlayingArtwork.h>

#include <HubCore/Platform/DesktopEntries.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ModuleAudioMixer {

namespace {
constexpr double symbolShare = 0.5;
}

NowPlayingArtwork::NowPlayingArtwork(std::optional<QImage> image, QIcon playerIcon, double size, double radius,
                                     QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_playerIcon(std::move(playerIcon))
    , m_size(size)
    , m_radius(radius)
    , m_fade(new HubDesign::AnimationDriver(this))
{
    // A null image counts as no image, here and in setImage(), so shown() can rely on the optional
    // alone.
    if (m_image && m_image->isNull())
        m_image.reset();
    const int side = static_cast<int>(std::lround(size));
    setFixedSize(side, side);
    HubDesign::hideFromAccessibility(this);
    connect(m_fade, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        m_imageOpacity = std::clamp(progress, 0.0, 1.0);
        update();
    });
}

void NowPlayingArtwork::setImage(std::optional<QImage> image)
{
    if (image && image->isNull())
        image.reset();
    const bool had = m_image.has_value();
    m_image = std::move(image);
    // One cover replacing another swaps at the present opacity; the fade starts only when a cover
    // appears or goes.
    if (had != m_image.has_value()) {
        m_imageOpacity = 0;
        m_fade->play(HubDesign::HubMotion::contentIn);
    }
    update();
}

NowPlayingArtwork::Shown NowPlayingArtwork::shown() const
{
    if (m_image)
        return Shown::image;
    if (!m_playerIcon.isNull())
        return Shown::icon;
    return Shown::symbol;
}

void NowPlayingArtwork::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    painter.setClipPath(clip);
    switch (shown()) {
    case Shown::image: {
        // Fill the box, cropping what overflows.
        const QSizeF scaled = QSizeF(m_image->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // Centres the scaled cover on the box. A 200 × 100 image in a 50 × 50 box becomes 100 × 50
        // and starts at x = -25, so the clip cuts 25 from each side.
        const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.setOpacity(m_imageOpacity);
        painter.drawImage(target, *m_image);
        break;
    }
    case Shown::icon: m_playerIcon.paint(&painter, rect(), Qt::AlignCenter); break;
    case Shown::symbol:
        HubDesign::SystemSymbol::paint(painter, box, u"music.note", m_size * symbolShare,
                                       HubDesign::HubColor::Notch::textSecondary(false));
        break;
    }
}

QIcon musicPlayerIcon(const std::optional<QString>& desktopID, const HubCore::DesktopEntries& entries)
{
    if (!desktopID || desktopID->isEmpty())
        return {};
    const std::optional<HubCore::DesktopEntry> entry = entries.entry(*desktopID);
    if (!entry || entry->icon.isEmpty())
        return {};
    // An absolute path must exist as a file, otherwise the null icon makes shown() fall back to
    // the symbol. Anything else is taken as a theme name.
    if (QFileInfo(entry->icon).isAbsolute())
        return QFileInfo::exists(entry->icon) ? QIcon(entry->icon) : QIcon();
    return QIcon::fromTheme(entry->icon);
}

} // namespace ModuleAudioMixer

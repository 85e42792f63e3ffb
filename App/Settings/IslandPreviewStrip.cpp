/*
 * Builds the miniature of the compact island that sits at the top of a settings page. The
 * constructor hands the application's registry, island settings and defaults to the preview, then
 * sets it in a frame above a small bottom margin.
 */
#include <App/Settings/IslandPreviewStrip.h>

#include <NotchKit/Views/NotchPreview.h>

#include <HubCore/Platform/X11/X11EventConnection.h>

#include <HubDesign/Components/LivePreviewStrip.h>

#include <QVBoxLayout>

namespace Brimvale {

namespace {

NotchKit::NotchViewModel::Environment previewEnvironment(const NotchKit::AppServices& services)
{
    // With no X11 service the environment carries the scheduler alone and leaves its other two
    // members empty, so the miniature is still built. The scheduler is dereferenced only on the
    // X11 path.
    if (services.x11)
        return NotchKit::NotchViewModel::Environment::live(*services.scheduler, services.x11->connection());
    return NotchKit::NotchViewModel::Environment{services.scheduler, {}, {}};
}

} // namespace

IslandPreviewStrip::IslandPreviewStrip(const NotchKit::AppServices& services, QWidget* parent)
    : QWidget(parent)
    , m_preview(new NotchKit::NotchPreview(NotchKit::NotchPreview::Compact{}, *services.registry, true, housingSize,
                                           0.0, services.islandSettings, previewEnvironment(services), nullptr,
                                           services.defaults))
{
    // Hover would open a real island; the miniature only follows the settings.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(new HubDesign::LivePreviewStrip(m_preview, this));
}

} // namespace Brimvale

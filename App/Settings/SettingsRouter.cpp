#include <App/Settings/SettingsRouter.h>

namespace Brimvale {

SettingsRouter::SettingsRouter(QObject* parent) : QObject(parent) {}

SettingsRouter& SettingsRouter::shared()
{
    // Never freed: it lives as long as the process, past the application object.
    static SettingsRouter* const router = new SettingsRouter;
    return *router;
}

void SettingsRouter::setSelection(std::optional<SettingsPane> pane)
{
    if (pane == m_selection)
        return;
    m_selection = std::move(pane);
    Q_EMIT changed();
}

} // namespace Brimvale

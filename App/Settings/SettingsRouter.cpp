/*
 * Stores the selected page before emitting changed(), so that slots reading selection() see the
 * new one.
 */
#include <App/Settings/SettingsRouter.h>

namespace Brimvale {

SettingsRouter::SettingsRouter(QObject* parent) : QObject(parent) {}

void SettingsRouter::setSelection(std::optional<SettingsPane> pane)
{
    if (pane == m_selection)
        return;
    m_selection = std::move(pane);
    Q_EMIT changed();
}

} // namespace Brimvale

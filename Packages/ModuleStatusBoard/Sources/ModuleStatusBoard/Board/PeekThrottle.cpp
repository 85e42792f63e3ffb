/*
 * Forgets peeks that are ten seconds old or dated after now, then allows a sender only if no entry
 * of its remains.
 */
#include <ModuleStatusBoard/Board/PeekThrottle.h>

namespace ModuleStatusBoard {

bool PeekThrottle::allows(const QString& sender, double date)
{
    m_lastPeek.removeIf([date](const QHash<QString, double>::iterator& entry) {
        const double age = date - entry.value();
        return !(age >= 0 && age < window);
    });
    if (m_lastPeek.contains(sender))
        return false;
    m_lastPeek.insert(sender, date);
    return true;
}

} // namespace ModuleStatusBoard

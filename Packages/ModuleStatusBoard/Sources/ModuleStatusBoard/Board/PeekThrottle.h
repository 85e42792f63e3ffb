#pragma once

#include <QHash>
#include <QString>

namespace ModuleStatusBoard {

// At most one peek per sender in a short window. Dates are seconds on one clock; keeps no timers.
class PeekThrottle {
public:
    static constexpr double window = 10;

    // Records the peek when it is allowed; a refused peek does not move the window.
    bool allows(const QString& sender, double date);

    const QHash<QString, double>& lastPeek() const { return m_lastPeek; }

private:
    QHash<QString, double> m_lastPeek;
};

} // namespace ModuleStatusBoard

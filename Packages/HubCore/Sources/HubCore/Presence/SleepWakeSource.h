#pragma once

#include <QObject>

namespace HubCore {

// Tells when the system is about to sleep and when it is awake again. A wake may come without
// a sleep before it (a sleep that went unheard). Main thread.
class SleepWakeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void willSleep();
    void didWake();
};

} // namespace HubCore

#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace Brimvale {

// The running copy's answer to a second launch: method Reopen() of interface
// com.tessmerrow.brimvale on path /com/tessmerrow/brimvale, the path the status signal travels
// on (that signal is heard by a match rule, not by this object, so the two never meet).
// Exported while the service lives. Main thread.
class ReopenService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tessmerrow.brimvale")
public:
    ReopenService(QDBusConnection bus, std::function<void()> reopen, QObject* parent = nullptr);
    ~ReopenService() override;

    // False when the bus is not reachable or the path is taken.
    bool start();

public Q_SLOTS:
    Q_SCRIPTABLE void Reopen();

private:
    QDBusConnection m_bus;
    std::function<void()> m_reopen;
    bool m_isExported = false;
};

} // namespace Brimvale

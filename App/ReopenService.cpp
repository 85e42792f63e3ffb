/*
 * Exports one D-Bus object whose Reopen slot runs a callback; start() can be tried again after a
 * failure, and the destructor unregisters only what was registered.
 */
#include <App/ReopenService.h>

#include <App/StatusBoard/StatusBusAddress.h>

namespace Brimvale {

ReopenService::ReopenService(QDBusConnection bus, std::function<void()> reopen, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_reopen(std::move(reopen))
{
}

ReopenService::~ReopenService()
{
    if (m_isExported)
        m_bus.unregisterObject(QString::fromLatin1(StatusBusAddress::objectPath));
}

bool ReopenService::start()
{
    if (!m_isExported && m_bus.isConnected())
        m_isExported = m_bus.registerObject(QString::fromLatin1(StatusBusAddress::objectPath), this,
                                            QDBusConnection::ExportScriptableSlots);
    return m_isExported;
}

void ReopenService::Reopen()
{
    // Answered at once; the window opens on the next turn, after the caller has its reply.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The service is the context object, so a call still queued when it is destroyed is
            // dropped.
            if (m_reopen)
                m_reopen();
        },
        Qt::QueuedConnection);
}

} // namespace Brimvale

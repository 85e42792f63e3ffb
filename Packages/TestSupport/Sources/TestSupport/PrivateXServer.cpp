#include <TestSupport/PrivateXServer.h>

namespace TestSupport {

PrivateXServer::PrivateXServer()
{
    // Xvfb writes its display number to standard output once it takes connections. Without
    // -noreset it starts over whenever its last client leaves, refusing clients meanwhile.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("320x200x24")});
    if (!m_server.waitForStarted(10000))
        return;
    while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) {
    }
    const QByteArray number = m_server.readLine().trimmed();
    if (!number.isEmpty())
        m_display = ':' + number;
}

PrivateXServer::~PrivateXServer()
{
    m_server.terminate();
    if (!m_server.waitForFinished(3000))
        m_server.kill();
    m_server.waitForFinished(3000);
}

} // namespace TestSupport

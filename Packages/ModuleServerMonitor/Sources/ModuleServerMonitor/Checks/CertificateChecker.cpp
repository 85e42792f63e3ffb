#include <ModuleServerMonitor/Checks/CertificateChecker.h>

#include <HubCore/Platform/Scheduler.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSslCertificate>
#include <QSslSocket>

namespace ModuleServerMonitor {

namespace {

// One call: its socket, its deadline and whether it has answered. Deletes itself once it has
// answered or been cancelled; the socket is aborted then.
class CertificateProbe final : public QObject {
public:
    CertificateProbe(HubCore::Scheduler& scheduler, CertificateChecker::Done done)
        : QObject(QCoreApplication::instance())
        , m_scheduler(scheduler)
        , m_done(std::move(done))
    {
    }

    void start(const QString& host, std::uint16_t port)
    {
        // Parented to the application, not to this probe: it is aborted and deleted on a later
        // turn, after this probe may be gone.
        m_socket = new QSslSocket(QCoreApplication::instance());
        // This socket only: the date of any certificate is read, none is trusted.
        m_socket->ignoreSslErrors();
        connect(m_socket, &QSslSocket::sslErrors, this, [this] {
            if (m_socket)
                m_socket->ignoreSslErrors();
        });
        connect(m_socket, &QSslSocket::encrypted, this, [this] { readCertificate(); });
        connect(m_socket, &QAbstractSocket::errorOccurred, this,
                [this] { answer(std::unexpected(CertificateCheckError::connectionFailed)); });
        m_deadline = m_scheduler.after(CertificateChecker::timeLimit,
                                       [this] { answer(std::unexpected(CertificateCheckError::timedOut)); });
        // A socket may report a failure inside this call; the answer still waits for a later turn.
        m_starting = true;
        m_socket->connectToHostEncrypted(host, port, host);
        m_starting = false;
    }

    void answerLater(CertificateChecker::Result result)
    {
        QMetaObject::invokeMethod(
            this, [this, result] { answer(result); }, Qt::QueuedConnection);
    }

    void cancel()
    {
        if (m_finished)
            return;
        m_done = nullptr;
        close();
    }

private:
    void readCertificate()
    {
        const QSslCertificate leaf = m_socket->peerCertificate();
        const QDateTime end = leaf.isNull() ? QDateTime() : leaf.expiryDate();
        if (!end.isValid()) {
            answer(std::unexpected(CertificateCheckError::noCertificate));
            return;
        }
        answer(end.toUTC());
    }

    void answer(CertificateChecker::Result result)
    {
        if (m_finished)
            return;
        if (m_starting) {
            answerLater(std::move(result));
            return;
        }
        CertificateChecker::Done done = std::move(m_done);
        close();
        if (done)
            done(std::move(result));
    }

    void close()
    {
        m_finished = true;
        m_deadline.reset();
        if (m_socket) {
            m_socket->disconnect(this);
            // On a later turn: aborting from inside the socket's own signals re-enters it.
            QMetaObject::invokeMethod(
                m_socket,
                [socket = m_socket] {
                    if (!socket)
                        return;
                    socket->abort();
                    socket->deleteLater();
                },
                Qt::QueuedConnection);
            m_socket = nullptr;
        }
        deleteLater();
    }

    HubCore::Scheduler& m_scheduler;
    CertificateChecker::Done m_done;
    QPointer<QSslSocket> m_socket;
    HubCore::ScheduledTask m_deadline;
    bool m_finished = false;
    bool m_starting = false;
};

} // namespace

CheckCall CertificateChecker::expiryDate(const QString& host, std::uint16_t port, HubCore::Scheduler& scheduler,
                                         Done done)
{
    auto* probe = new CertificateProbe(scheduler, std::move(done));
    if (host.isEmpty() || port == 0)
        probe->answerLater(std::unexpected(CertificateCheckError::invalidHost));
    else
        probe->start(host, port);
    return CheckCall([probe = QPointer<CertificateProbe>(probe)] {
        if (probe)
            probe->cancel();
    });
}

} // namespace ModuleServerMonitor

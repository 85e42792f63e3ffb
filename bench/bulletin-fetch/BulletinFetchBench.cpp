// A fetch of the exchange-rate bulletin from a server on 127.0.0.1 that streams 100 MB of body
// as fast as it is read, without a length. Reports the peak resident memory's growth over the
// run (target: under 10 MB) and the bytes the server got to write before the fetcher let go.
#include <ModuleTurkey/Rates/BulletinFetcher.h>

#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/SystemClock.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr qint64 streamBytes = 100LL * 1024 * 1024;

// The highest resident size so far, which Linux gives in KiB. It never falls, so a difference
// between two calls shows only growth beyond the earlier peak.
long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes a 200 head and then body bytes whenever the socket's buffer has drained, up to 100 MB.
class StreamingServer : public QObject {
public:
    StreamingServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Owned by the server, so a socket still open at the end of an iteration goes with
                // it.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // With no Content-Length the body ends only when the connection closes, so the
                    // fetcher cannot learn the size from the head.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n");
                    feed(socket);
                });
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
                    // Waits until the last chunk has left. The server shares the measured process,
                    // so queueing the whole body here would raise the very peak being reported.
                    if (socket->bytesToWrite() == 0)
                        feed(socket);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    qint64 written() const { return m_written; }

private:
    void feed(QTcpSocket* socket)
    {
        // 100 MB is 400 chunks of 256 KiB; feeding also stops once the fetcher has closed the
        // connection.
        if (m_written >= streamBytes || socket->state() != QAbstractSocket::ConnectedState)
            return;
        static const QByteArray chunk(256 * 1024, ' ');
        // Counts what the socket took for sending, so the total can include bytes the fetcher
        // never read.
        m_written += socket->write(chunk);
    }

    QTcpServer m_server;
    qint64 m_written = 0;
};

void fetchStreamedBody(benchmark::State& state)
{
    HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler(clock);
    HubCore::HttpSession session(scheduler);
    // Taken after the session is set up, so that its own cost is not counted as growth.
    const long before = peakResidentKiB();
    qint64 written = 0;
    for (auto _ : state) {
        StreamingServer server;
        ModuleTurkey::BulletinFetcher fetcher(session, {server.url(), {}});
        QObject context;
        QEventLoop loop;
        bool refused = false;
        HubCore::ScheduledTask handle = fetcher.fetchLatest(&context, [&](ModuleTurkey::BulletinFetchResult result) {
            // Being refused as unreadable is the one accepted outcome; a success or another error
            // marks the benchmark as failed.
            refused = !result && result.error() == ModuleTurkey::BulletinFetchError::unreadable;
            loop.quit();
        });
        loop.exec();
        if (!refused)
            state.SkipWithError("the streamed body was not refused as unreadable");
        // Overwritten in each iteration, so the reported bytes are those of the last fetch, while
        // the memory growth spans all of them.
        written = server.written();
    }
    const long growth = peakResidentKiB() - before;
    state.counters["peakGrowthKiB"] = double(growth);
    state.counters["serverWroteKiB"] = double(written / 1024);
    std::printf("peak resident memory grew by %ld KiB (target under 10240 KiB)\n", growth);
    // The peak is in KiB, so the limit is 10240, and reaching it exactly already fails.
    if (growth >= 10 * 1024)
        state.SkipWithError("peak resident memory grew by 10 MB or more");
}

} // namespace

// A fixed count keeps the library from choosing its own, so the peak covers three fetches in each
// run.
BENCHMARK(fetchStreamedBody)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, since their event loop and sockets need it.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

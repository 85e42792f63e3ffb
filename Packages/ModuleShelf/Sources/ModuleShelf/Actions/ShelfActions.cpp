#include <ModuleShelf/Actions/ShelfActions.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/DBus/KdeConnect.h>
#include <HubCore/Process/ProcessRunner.h>
#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>

#include <QDBusMessage>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <list>
#include <memory>

namespace ModuleShelf {

namespace {

// The chooser stays open while the user picks a device.
constexpr std::chrono::minutes chooserTimeout{10};
constexpr int busTimeoutMs = 500;

// Keeps the chooser runs alive and lets each go when it ends.
struct ChooserRuns {
    QObject context;
    std::list<HubCore::ProcessRun> runs;
};

} // namespace

QStringList ShelfActions::reachableDevices(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return {};
    // A daemon that is not running is not started for this; it simply is not there.
    const QDBusMessage reply = HubCore::KdeConnect::Daemon(bus).devicesBlocking(
        true, true, {.timeoutMs = busTimeoutMs, .autoStart = false});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QStringList devices = reply.arguments().constFirst().toStringList();
    // Bounded: a listing is a handful of ids.
    if (devices.size() > 64)
        devices.resize(64);
    return devices;
}

namespace {

// The chooser's program when the daemon has a reachable device; empty otherwise. Blocks.
QString shareProgram(const QDBusConnection& bus)
{
    if (ShelfActions::reachableDevices(bus).isEmpty())
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("kdeconnect-handler"));
}

// Runs `check` on the pool and hands its result to `then` on the context's thread, unless the
// context is gone by then.
template <class Result>
void offMainThread(QObject* context, std::function<Result()> check, std::function<void(const Result&)> then)
{
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(check)));
}

} // namespace

ShelfActions ShelfActions::live(HubCore::ProcessRunner& runner, QDBusConnection sessionBus)
{
    auto chooser = std::make_shared<ChooserRuns>();
    ShelfActions actions;
    actions.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    actions.reveal = [sessionBus](const QList<QUrl>& urls) {
        QStringList paths;
        for (const QUrl& url : urls)
            paths.append(url.toLocalFile());
        NotchKit::revealItems(sessionBus, paths);
    };
    actions.canAirDrop = [sessionBus](const QList<QUrl>& urls, QObject* context, Answer answer) {
        if (urls.isEmpty() || !context) {
            answer(false);
            return;
        }
        offMainThread<QString>(
            context, [sessionBus] { return shareProgram(sessionBus); },
            [answer = std::move(answer)](const QString& program) { answer(!program.isEmpty()); });
    };
    actions.airDrop = [sessionBus, &runner, chooser](const QList<QUrl>& urls) {
        if (urls.isEmpty())
            return;
        ChooserRuns* holder = chooser.get();
        offMainThread<QString>(
            &chooser->context, [sessionBus] { return shareProgram(sessionBus); },
            [holder, &runner, urls](const QString& program) {
                if (program.isEmpty())
                    return;
                for (const QUrl& url : urls) {
                    auto slot = holder->runs.emplace(holder->runs.end());
                    *slot = runner.run(program, {url.toString(QUrl::FullyEncoded)}, chooserTimeout, &holder->context,
                                       [holder, slot](const HubCore::ProcessResult&) {
                                           // Let go on a later turn, outside the run's own answer.
                                           QMetaObject::invokeMethod(
                                               &holder->context, [holder, slot] { holder->runs.erase(slot); },
                                               Qt::QueuedConnection);
                                       });
                }
            });
    };
    return actions;
}

} // namespace ModuleShelf

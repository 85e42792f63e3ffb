#include <ModuleShelf/Actions/ShelfActions.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Process/ProcessRunner.h>
#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QMetaObject>
#include <QObject>
#include <QStandardPaths>

#include <chrono>
#include <list>
#include <memory>

namespace ModuleShelf {

namespace {

const QString kdeConnect = QStringLiteral("org.kde.kdeconnect");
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
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kdeConnect).value())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(kdeConnect, QStringLiteral("/modules/kdeconnect"),
                                                       QStringLiteral("org.kde.kdeconnect.daemon"), QStringLiteral("devices"));
    call << true << true;
    const QDBusMessage reply = bus.call(call, QDBus::Block, busTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QStringList devices = reply.arguments().constFirst().toStringList();
    // Bounded: a listing is a handful of ids.
    if (devices.size() > 64)
        devices.resize(64);
    return devices;
}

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
    actions.canAirDrop = [sessionBus](const QList<QUrl>& urls) {
        return !urls.isEmpty() && !reachableDevices(sessionBus).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("kdeconnect-handler")).isEmpty();
    };
    actions.airDrop = [sessionBus, &runner, chooser](const QList<QUrl>& urls) {
        if (urls.isEmpty() || reachableDevices(sessionBus).isEmpty())
            return;
        const QString handler = QStringLiteral("kdeconnect-handler");
        const QString program = QStandardPaths::findExecutable(handler);
        if (program.isEmpty())
            return;
        for (const QUrl& url : urls) {
            auto slot = chooser->runs.emplace(chooser->runs.end());
            ChooserRuns* holder = chooser.get();
            *slot = runner.run(program, {url.toString(QUrl::FullyEncoded)}, chooserTimeout, &chooser->context,
                               [holder, slot](const HubCore::ProcessResult&) {
                                   // Let go on a later turn, outside the run's own answer.
                                   QMetaObject::invokeMethod(
                                       &holder->context, [holder, slot] { holder->runs.erase(slot); }, Qt::QueuedConnection);
                               });
        }
    };
    return actions;
}

} // namespace ModuleShelf

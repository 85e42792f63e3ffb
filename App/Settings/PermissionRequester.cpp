#include <App/Settings/PermissionRequester.h>

#include <HubCore/Platform/UserDefaults.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace Brimvale::PermissionRequester {

namespace {

QString askedKey(HubCore::HubPermission permission)
{
    return QStringLiteral("permissions.asked.") + HubCore::toString(permission);
}

// The system never shows its prompt for these a second time, asked by us or not.
bool asksOnlyOnce(HubCore::HubPermission permission)
{
    return permission == HubCore::HubPermission::notifications || permission == HubCore::HubPermission::calendars;
}

} // namespace

void request(HubCore::HubPermission permission, HubCore::PermissionStatus shown, HubCore::UserDefaults& defaults,
             const HubCore::PermissionCenter::Environment& environment, QObject* context, std::function<void()> done)
{
    QObject* receiver = context ? context : QCoreApplication::instance();
    const bool wasAsked = defaults.boolValue(askedKey(permission)).value_or(false);
    if (shown == HubCore::PermissionStatus::denied && (asksOnlyOnce(permission) || wasAsked)) {
        HubCore::PermissionCenter::openSystemSettings(permission, environment);
        QMetaObject::invokeMethod(
            receiver,
            [done = std::move(done)] {
                if (done)
                    done();
            },
            Qt::QueuedConnection);
        return;
    }
    defaults.setBool(askedKey(permission), true);
    // What the system answers is not shown as such: the caller reads the status again.
    HubCore::PermissionCenter::request(
        permission, context,
        [done = std::move(done)](HubCore::PermissionStatus) {
            if (done)
                done();
        },
        environment);
}

} // namespace Brimvale::PermissionRequester

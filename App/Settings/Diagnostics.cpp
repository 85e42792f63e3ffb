/*
 * Builds the diagnostics text in two stages. report() first gathers the lines that can be read at
 * once, then starts a walk that asks for one permission at a time and joins all lines after the
 * last answer. Pending callbacks keep the walk alive, so report() may return before the text is
 * ready. Screens, model files, the language and the permissions are reached through Environment,
 * which lets a caller substitute them; versions and system details are read directly.
 */
#include <App/Settings/Diagnostics.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/Geometry/QtScreenDescription.h>

#include <HubCore/Bundle/BundleInfo.h>
#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/HubPermission.h>
#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>

#include <cmath>

namespace Brimvale::Diagnostics {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");
const QString times = QStringLiteral("\u00D7");

QString orUnknown(const QString& text) { return text.isEmpty() ? QStringLiteral("?") : text; }

// Drops the fraction instead of rounding, so 982.9 becomes "982". The integer type also keeps
// large values from being written with an exponent.
QString whole(double value) { return QString::number(static_cast<qint64>(std::trunc(value))); }

QString caseName(HubCore::PermissionStatus status)
{
    switch (status) {
    case HubCore::PermissionStatus::granted: return QStringLiteral("granted");
    case HubCore::PermissionStatus::denied: return QStringLiteral("denied");
    case HubCore::PermissionStatus::notDetermined: return QStringLiteral("notDetermined");
    case HubCore::PermissionStatus::askedOnFirstUse: break;
    }
    // Serves askedOnFirstUse and also a value outside the enumerators, so each path returns a
    // text.
    return QStringLiteral("askedOnFirstUse");
}

QString language(const Environment& environment)
{
    // A stored override wins and is reported as written, even for a language the picker does not
    // offer. A null store, an unreadable value, an empty list or an empty first code falls through
    // to the system's languages.
    if (environment.defaults) {
        const QStringList chosen =
            environment.defaults->stringListValue(QStringLiteral("AppleLanguages")).value_or(QStringList());
        if (!chosen.isEmpty() && !chosen.first().isEmpty())
            return chosen.first();
    }
    const QStringList system = environment.systemLanguages ? environment.systemLanguages() : QStringList();
    return system.isEmpty() ? QStringLiteral("?") : orUnknown(system.first());
}

// The lines that need no answer from elsewhere: all but the permissions.
QStringList leadingLines(const HubCore::ModuleRegistry& registry, const Environment& environment)
{
    QStringList lines;
    lines << QStringLiteral("Brimvale %1 (%2)")
                 .arg(orUnknown(HubCore::BundleInfo::version()), orUnknown(HubCore::BundleInfo::buildNumber()));
    lines << orUnknown(QSysInfo::prettyProductName()) + separator + QStringLiteral("Linux ")
                 + orUnknown(QSysInfo::kernelVersion());
    lines << QStringLiteral("Model: ") + hardwareModel(environment.modelFiles) + separator
                 + QSysInfo::buildCpuArchitecture();
    lines << QStringLiteral("Language: ") + language(environment);

    QStringList screens;
    if (environment.screens) {
        // The returned vector owns the descriptions and lives until the loop ends, so the
        // references stay valid.
        for (const auto& screen : environment.screens())
            screens << describe(*screen);
    }
    // This line is written even without screens, with nothing after the colon, which keeps the
    // number and order of lines fixed.
    lines << QStringLiteral("Screens: ") + screens.join(QStringLiteral(", "));

    QStringList modules;
    for (const HubCore::HubModule* module : registry.enabledModules())
        modules << module->id();
    lines << QStringLiteral("Modules on: ")
                 + (modules.isEmpty() ? QStringLiteral("none") : modules.join(QStringLiteral(", ")));
    return lines;
}

// Asks for each permission's status in turn, then hands over the finished report.
struct PermissionWalk : std::enable_shared_from_this<PermissionWalk> {
    QStringList lines;
    QStringList entries;
    // Index of the next permission to ask for; once it equals the number of permissions, the
    // report is complete.
    std::size_t next = 0;
    HubCore::PermissionCenter::Environment permissions;
    // Turns null when the context is destroyed, so a later step cannot pass on a dangling pointer.
    QPointer<QObject> context;
    Done done;

    void step()
    {
        if (next == HubCore::allHubPermissions.size()) {
            lines << QStringLiteral("Permissions: ") + entries.join(QStringLiteral(", "));
            done(lines.join(QLatin1Char('\n')));
            return;
        }
        // The index moves on before the request is made, so the callback's step() finds the
        // following permission whenever it runs.
        const HubCore::HubPermission permission = HubCore::allHubPermissions[next++];
        // After report() returns, the callback's shared pointer is what keeps the walk alive
        // between two answers. shared_from_this() needs an existing shared owner, so a walk must
        // be created with make_shared. With two permissions, step() runs three times: it asks for
        // 0, asks for 1, then finishes at 2.
        HubCore::PermissionCenter::status(
            permission, context.data(),
            [self = shared_from_this(), permission](HubCore::PermissionStatus status) {
                self->entries << HubCore::toString(permission) + QLatin1Char('=') + caseName(status);
                self->step();
            },
            permissions);
    }
};

} // namespace

// The defaults are borrowed by pointer and must stay alive while report() gathers its first lines.
// The permission environment is copied from the services, or created afresh when they have none.
Environment Environment::live(const NotchKit::AppServices& services)
{
    return {
        .screens =
            [] {
                std::vector<std::unique_ptr<NotchKit::ScreenDescribing>> screens;
                for (QScreen* screen : QGuiApplication::screens())
                    screens.push_back(std::make_unique<NotchKit::QtScreenDescription>(screen));
                return screens;
            },
        .modelFiles = {QStringLiteral("/sys/class/dmi/id/product_name"), QStringLiteral("/proc/device-tree/model")},
        .defaults = services.defaults,
        .systemLanguages = [] { return QLocale::system().uiLanguages(); },
        .permissions = services.permissions ? *services.permissions : HubCore::PermissionCenter::Environment::live(),
    };
}

void report(const HubCore::ModuleRegistry& registry, const Environment& environment, QObject* context, Done done)
{
    auto walk = std::make_shared<PermissionWalk>();
    walk->lines = leadingLines(registry, environment);
    // Copied because the walk may still need it after the caller's environment is gone.
    walk->permissions = environment.permissions;
    walk->context = context;
    walk->done = std::move(done);
    walk->step();
}

QString hardwareModel(const QStringList& files)
{
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.read(modelReadLimit);
        // Device tree strings end in a NUL, which trimmed() would keep. A file that starts with
        // one gives an empty text, and the search goes on.
        if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
            bytes.truncate(end);
        // Invalid sequences become the replacement character.
        const QString model = QString::fromUtf8(bytes).trimmed();
        // A file that opens but holds only white space does not end the search; the next path is
        // tried.
        if (!model.isEmpty())
            return model;
    }
    return QStringLiteral("?");
}

QString describe(const NotchKit::ScreenDescribing& screen)
{
    const QRectF frame = screen.frame();
    QString text = whole(frame.width()) + times + whole(frame.height());
    if (const auto housing = screen.housing(); housing && housing->safeAreaTop > 0) {
        // The notch is what the areas beside it leave over: a 1512-wide frame with 663.5 on each
        // side gives 185. A housing with no height at the top is treated as no notch.
        const double width = frame.width() - housing->leftAreaWidth - housing->rightAreaWidth;
        text += QStringLiteral(" notch ") + whole(width) + times + whole(housing->safeAreaTop);
    }
    return text;
}

} // namespace Brimvale::Diagnostics

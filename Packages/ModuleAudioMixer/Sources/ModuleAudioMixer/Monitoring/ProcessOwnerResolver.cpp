/*
 * Finds which application stands behind an audio stream's process. owner() climbs from the process
 * through its parents until one matches a visible desktop entry, by its cgroup or else its
 * environment; failing that it tries the known helpers and turns system services away. What it
 * gathers goes to AppIdentity, which settles the id and name. The readers take one file or link of
 * the process folder each and answer nullopt when it cannot be read, so a process may end between
 * two steps. Nothing is cached here between calls.
 */
#include <ModuleAudioMixer/Monitoring/ProcessOwnerResolver.h>

#include <ModuleAudioMixer/Models/AppIdentity.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <unistd.h>

namespace ModuleAudioMixer {

namespace {

// Five parents above the process itself, as far as a helper sits under its application.
constexpr int maxParentSteps = 5;
constexpr qint64 cgroupLimit = 64 * 1024;
constexpr qint64 environLimit = 256 * 1024;

// A longer file is cut at the limit, not refused. Files in /proc report a size of 0, so the length
// cannot be learned beforehand.
std::optional<QByteArray> readBounded(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(limit);
    // read() also returns an empty array on failure; only the error tells that from an empty file.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// systemd's escaping of unit names: "\x2d" for '-'.
QString unescapedUnitPart(const QByteArray& part)
{
    // Gathered as bytes and decoded at the end, because one character may be escaped as several
    // bytes: "\xc3\xa9" becomes a single "é".
    QByteArray out;
    for (qsizetype k = 0; k < part.size(); ++k) {
        // The bound makes sure both hex digits are there. A broken escape, or one for a zero byte,
        // stays in the text as written.
        if (part[k] == '\\' && k + 3 < part.size() && part[k + 1] == 'x') {
            bool ok = false;
            const int value = part.mid(k + 2, 2).toInt(&ok, 16);
            if (ok && value > 0) {
                out += char(value);
                k += 3;
                continue;
            }
        }
        out += part[k];
    }
    return QString::fromUtf8(out);
}

// For "app-gnome-org.gnome.Terminal-1234.scope" the prefix, the suffix and "-1234" go, which
// leaves "gnome-org.gnome.Terminal" and, without its first piece, "org.gnome.Terminal", in that
// order.
QStringList candidatesFromUnit(QByteArray unit)
{
    if (!unit.startsWith("app-"))
        return {};
    unit = unit.mid(4);
    if (unit.endsWith(".scope")) {
        unit.chop(6);
        // A scope ends in "-<random>".
        const qsizetype dash = unit.lastIndexOf('-');
        if (dash > 0)
            unit.truncate(dash);
    } else if (unit.endsWith(".service")) {
        unit.chop(8);
        const qsizetype at = unit.indexOf('@');
        if (at >= 0)
            unit.truncate(at);
    } else {
        return {};
    }
    // Split before unescaping: a "-" that belongs to the id is escaped and must not count as a
    // separator. "gnome-org.foo\x2dbar" gives "gnome" and "org.foo-bar".
    const QList<QByteArray> parts = unit.split('-');
    QStringList pieces;
    for (const QByteArray& part : parts)
        pieces << unescapedUnitPart(part);
    if (pieces.join(QString()).isEmpty())
        return {};
    // With or without a launcher's name in front: "app-gnome-org.gnome.Terminal-1234.scope".
    QStringList candidates{pieces.join(QLatin1Char('-'))};
    if (pieces.size() > 1)
        candidates << pieces.mid(1).join(QLatin1Char('-'));
    candidates.removeAll(QString());
    return candidates;
}

} // namespace

ProcessOwnerResolver::ProcessOwnerResolver() : ProcessOwnerResolver(Options{}) {}

ProcessOwnerResolver::ProcessOwnerResolver(Options options) : m_options(std::move(options))
{
    if (!m_options.entries)
        m_options.entries = std::make_shared<HubCore::DesktopEntries>();
}

QString ProcessOwnerResolver::procPath(std::int32_t pid, const char* file) const
{
    return QStringLiteral("%1/%2/%3").arg(m_options.procRoot).arg(pid).arg(QLatin1String(file));
}

QStringList ProcessOwnerResolver::desktopIDCandidates(const QByteArray& cgroup)
{
    QStringList candidates;
    for (const QByteArray& line : cgroup.split('\n')) {
        // "<hierarchy>:<controllers>:<path>"; anything else is skipped.
        const qsizetype first = line.indexOf(':');
        // In "0::/user.slice/app-a.scope" the colons are at 1 and 2 and the path starts at 3.
        // Further colons stay part of the path.
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QList<QByteArray> components = line.mid(second + 1).split('/');
        // Goes from the innermost group outwards, so the unit closest to the process comes first;
        // a repeated candidate keeps its earlier place.
        for (auto it = components.rbegin(); it != components.rend(); ++it)
            for (const QString& candidate : candidatesFromUnit(it->trimmed()))
                if (!candidates.contains(candidate))
                    candidates << candidate;
    }
    return candidates;
}

std::optional<ProcessOwnerResolver::RunningApplication> ProcessOwnerResolver::runningApplication(std::int32_t pid) const
{
    if (pid < 1)
        return std::nullopt;
    const auto fromEntry = [](const HubCore::DesktopEntry& entry) {
        return RunningApplication{entry.desktopID, entry.name, entry.noDisplay};
    };
    if (const auto cgroup = readBounded(procPath(pid, "cgroup"), cgroupLimit)) {
        // A candidate counts only if a desktop entry exists for it. That settles whether the first
        // piece was a launcher's name or part of the id.
        for (const QString& id : desktopIDCandidates(*cgroup))
            if (const auto entry = m_options.entries->entry(id))
                return fromEntry(*entry);
    }
    // Unreadable for another user's processes: then the scope is all there is.
    if (const auto environ = readBounded(procPath(pid, "environ"), environLimit)) {
        QByteArray file;
        std::optional<QByteArray> launchedPid;
        for (const QByteArray& variable : environ->split('\0')) {
            // The numbers cut off the prefix with its "=". That "=" also keeps the _PID variable
            // from matching this first test.
            if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
                file = variable.mid(26);
            else if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
                launchedPid = variable.mid(30);
        }
        // Children inherit the variable; only the launched process is the application.
        if (!file.isEmpty() && (!launchedPid || *launchedPid == QByteArray::number(pid)))
            if (const auto entry = m_options.entries->entryAtPath(QString::fromUtf8(file)))
                return fromEntry(*entry);
    }
    return std::nullopt;
}

std::optional<std::int32_t> ProcessOwnerResolver::parentPID(std::int32_t pid) const
{
    if (pid < 1)
        return std::nullopt;
    const auto stat = readBounded(procPath(pid, "stat"), 4096);
    if (!stat)
        return std::nullopt;
    // "<pid> (<command>) <state> <ppid> …": the command may hold ") (" itself.
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // For "42 (a) b) S 7 1" the text after the last ")" gives the fields "S", "7" and "1", so the
    // parent is 7.
    const QList<QByteArray> fields = stat->mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int parent = fields[1].toInt(&ok);
    // A parent of 0 is a valid answer, as for pid 1; owner() ends its climb there.
    if (!ok || parent < 0)
        return std::nullopt;
    return parent;
}

std::optional<QString> ProcessOwnerResolver::executablePath(std::int32_t pid) const
{
    if (pid < 1)
        return std::nullopt;
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink(QFile::encodeName(procPath(pid, "exe")).constData(), buffer.data(),
                                      buffer.size());
    if (length <= 0)
        return std::nullopt;
    // readlink() writes no terminating zero, so the length must be passed along. A target longer
    // than the buffer arrives cut.
    QByteArray target(buffer.data(), length);
    if (const qsizetype zero = target.indexOf('\0'); zero >= 0)
        target.truncate(zero);
    // Linux adds this to the link when the file was removed or replaced, as by an update. Without
    // the cut, the file name test in isSystemService() would miss a running server.
    if (target.endsWith(" (deleted)"))
        target.chop(10);
    if (target.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(target);
}

std::optional<QString> ProcessOwnerResolver::processName(std::int32_t pid) const
{
    if (pid < 1)
        return std::nullopt;
    // The kernel keeps at most 15 bytes of the name and adds a newline, so 64 is ample, but a long
    // program name arrives shortened.
    auto comm = readBounded(procPath(pid, "comm"), 64);
    if (!comm)
        return std::nullopt;
    if (const qsizetype zero = comm->indexOf('\0'); zero >= 0)
        comm->truncate(zero);
    while (comm->endsWith('\n'))
        comm->chop(1);
    if (comm->isEmpty())
        return std::nullopt;
    return QString::fromUtf8(*comm);
}

bool ProcessOwnerResolver::isSystemService(const QString& path)
{
    // The closing slash matters: "/usr/lib/" matches neither "/usr/lib64/" nor a file that merely
    // starts with "lib".
    static const std::array<QLatin1StringView, 4> locations{
        QLatin1StringView("/System/"), QLatin1StringView("/usr/libexec/"), QLatin1StringView("/usr/sbin/"),
        QLatin1StringView("/usr/lib/")};
    for (const QLatin1StringView location : locations)
        if (path.startsWith(location))
            return true;
    // The sound server's own streams (event sounds, the echo of a loopback) are nobody's app.
    static const std::array<QLatin1StringView, 4> soundServer{
        QLatin1StringView("pipewire"), QLatin1StringView("pipewire-pulse"), QLatin1StringView("wireplumber"),
        QLatin1StringView("pipewire-media-session")};
    // The whole last component is compared, in whatever folder it lies: "/opt/x/pipewire" matches,
    // "pipewire-tool" does not.
    const QString file = path.section(QLatin1Char('/'), -1);
    for (const QLatin1StringView name : soundServer)
        if (file == name)
            return true;
    return false;
}

QString ProcessOwnerResolver::readableName(const QString& bundleID) { return AppIdentity::readableName(bundleID); }

QString ProcessOwnerResolver::knownHelperName(const QString& bundleID)
{
    if (bundleID == QLatin1String("com.apple.WebKit.GPU"))
        return QCoreApplication::translate("ProcessOwnerResolver", "Web browsers and web views");
    return {};
}

std::optional<ProcessOwner> ProcessOwnerResolver::owner(const AudioProcess& process) const
{
    AppIdentity::Sources sources;
    sources.clientName = process.clientName;
    sources.applicationID = process.bundleID;
    std::int32_t ownerPID = process.pid;
    std::int32_t pid = process.pid;
    int stepsLeft = maxParentSteps;
    // Each process is looked up before the steps are counted, so the fifth parent is still tried:
    // six lookups at most. Pid 1 is not looked up.
    while (pid > 1) {
        // An application with a hidden entry does not end the climb, so a helper with such an
        // entry can still be credited to the visible application above it.
        if (const auto app = runningApplication(pid); app && !app->isBackgroundOnly) {
            sources.desktopApp = AppIdentity::Sources::DesktopApp{app->desktopID,
                                                                  app->name.isEmpty() ? app->desktopID : app->name};
            // Moves to the application found; otherwise the stream's own pid stays. The fallbacks
            // below look at process.pid, not at the last parent reached.
            ownerPID = pid;
            break;
        }
        const auto parent = parentPID(pid);
        if (!parent || stepsLeft == 0 || *parent <= 1)
            break;
        --stepsLeft;
        pid = *parent;
    }

    // Without an application around it, a process is an app unless it is a system service.
    if (!sources.desktopApp) {
        // Known helpers are tried before the system service test, since one installed under a
        // system folder would otherwise be dropped.
        if (const QString helper = process.bundleID ? knownHelperName(*process.bundleID) : QString(); !helper.isEmpty())
            sources.desktopApp = AppIdentity::Sources::DesktopApp{*process.bundleID, helper};
        else if (const auto path = executablePath(process.pid); path && isSystemService(*path))
            return std::nullopt;
    }
    // Read for a named client too: the binary may be its legacy id.
    if (!sources.desktopApp && !sources.applicationID)
        sources.binary = processName(process.pid);
    const auto identity = AppIdentity::identify(sources);
    if (!identity)
        return std::nullopt;
    // An old id equal to the new one leaves nothing to move, so it is cleared and
    // AudioMixer::reconcile() does not try to adopt it.
    std::optional<QString> legacyID = AppIdentity::legacyID(sources);
    if (legacyID == identity->id)
        legacyID.reset();
    return ProcessOwner{identity->id, identity->name, ownerPID, identity->desktopID, std::move(legacyID)};
}

} // namespace ModuleAudioMixer

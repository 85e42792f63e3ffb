/*
 * Represents the login item as one desktop entry file in the user's autostart folder. Nothing
 * about it is cached: isEnabled reads the file on each call, and setEnabled either replaces it
 * whole or deletes it. Because the replacement starts from entryText and not from the old content,
 * enabling also drops any key that had switched the entry off. The executable's path is quoted by
 * execArgument before it goes into the Exec line.
 */
#include <App/LoginItem/XdgAutostartLoginItem.h>

#include <HubCore/Bundle/BundleInfo.h>
#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/PrivateFile.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Brimvale {

namespace {

// An autostart entry is a few lines; anything past this is not read.
constexpr qint64 readLimit = 64 * 1024;

// Desktop-entry Booleans as the desktop's own key-file reader takes them.
bool isTrue(const QString& value) { return value == QLatin1String("true") || value == QLatin1String("1"); }

// Not the opposite of isTrue: a value such as "yes" is neither, and so leaves the entry enabled.
bool isFalse(const QString& value) { return value == QLatin1String("false") || value == QLatin1String("0"); }

} // namespace

QString XdgAutostartLoginItem::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
           + HubCore::BundleInfo::identifier() + QStringLiteral(".desktop");
}

// An empty executable means the running program, whose path Qt can give only once the application
// object exists.
XdgAutostartLoginItem::XdgAutostartLoginItem(QString filePath, QString executable)
    : m_filePath(std::move(filePath))
    , m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executable))
{
}

QString XdgAutostartLoginItem::folderPath() const { return QFileInfo(m_filePath).absolutePath(); }

bool XdgAutostartLoginItem::isEnabled() const
{
    // Follows links, so a folder or a link with a missing target counts as not enabled.
    const QFileInfo info(m_filePath);
    if (!info.isFile())
        return false;
    QFile file(m_filePath);
    // An entry that exists but cannot be read is still started by the desktop.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QStringList lines = QString::fromUtf8(file.read(readLimit)).split(QLatin1Char('\n'));
    // Keys outside the main group say nothing about the entry as a whole: Hidden=true under
    // another heading is passed over.
    bool inMainGroup = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // One disabling line settles it; a contrary line later in the group does not enable the
        // entry again.
        if (key == QLatin1String("Hidden") && isTrue(value))
            return false;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && isFalse(value))
            return false;
    }
    // An entry with neither key is enabled, which is the form entryText writes.
    return true;
}

std::expected<void, LoginItemService::Error> XdgAutostartLoginItem::setEnabled(bool enabled)
{
    return enabled ? write() : remove();
}

// Applies two layers in the reverse of the order in which they are read: first the Exec quoting,
// then the key file's string escapes. A dollar sign becomes \$ and then \\$, a backslash grows to
// two and then four, and 50% becomes 50%%. Swapping the layers would leave the backslashes of the
// quoting unescaped.
QString XdgAutostartLoginItem::execArgument(const QString& argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        // A lone % would start a field code.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
    }
    quoted += QLatin1Char('"');
    // The value is a string of the key file too, whose escapes are undone before the quoting.
    QString escaped;
    escaped.reserve(quoted.size());
    // A raw line break would end the Exec line early, so control characters are written as
    // escapes.
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

QString XdgAutostartLoginItem::entryText() const
{
    // Only one arg() call is made, so percent signs inside the inserted path are not taken for
    // further placeholders.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Brimvale\n"
                          "Exec=%1\n"
                          "Terminal=false\n")
        .arg(execArgument(QFileInfo(m_executable).absoluteFilePath()));
}

std::expected<void, LoginItemService::Error> XdgAutostartLoginItem::write() const
{
    const auto& log = HubCore::HubLog::logger(QStringLiteral("loginItem"));
    const QString folder = folderPath();
    // Success from makeFolder is not enough, as the path must also be a directory. The error is
    // read only when making it failed, because a successful result holds none.
    if (const auto made = HubCore::PrivateFile::makeFolder(folder); !made || !QFileInfo(folder).isDir()) {
        qCWarning(log).noquote() << "Cannot make the autostart folder:"
                                 << (made ? QStringLiteral("it is no folder") : made.error().describe());
        return std::unexpected(Error::folderUnavailable);
    }
    // Every step is checked and the old entry stays until the new one is complete on disk.
    if (const auto written = HubCore::PrivateFile::replace(m_filePath, entryText().toUtf8()); !written) {
        qCWarning(log).noquote() << "Cannot write the autostart entry; the old one is kept:"
                                 << written.error().describe();
        return std::unexpected(Error::writeFailed);
    }
    return {};
}

std::expected<void, LoginItemService::Error> XdgAutostartLoginItem::remove() const
{
    const QFileInfo info(m_filePath);
    // exists() follows links and is false for one whose target is missing, so isSymLink is asked
    // too and such a link is still removed. An entry already absent counts as success.
    if (!info.exists() && !info.isSymLink())
        return {};
    // Takes away a link itself and leaves its target alone.
    if (!QFile::remove(m_filePath))
        return std::unexpected(Error::removeFailed);
    return {};
}

} // namespace Brimvale

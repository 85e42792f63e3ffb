/*
 * Turns a desktop ID, a window class or a file path into a parsed application entry. The three
 * lookups differ in how they pick a file and derive its ID, then meet in cachedRead(), which calls
 * read() when the file's time or size has changed. In the lookups by ID and by class the order of
 * the data folders decides: a file in an earlier folder masks one with the same ID further on,
 * even if it yields no entry itself. The cache is filled from const methods and has no lock.
 */
#include <HubCore/Platform/DesktopEntries.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace HubCore {

namespace {

constexpr qint64 readLimit = 64 * 1024;
// Bounds a scan of the folders, which a lookup by class needs.
constexpr int scanLimit = 4096;

const QString suffix = QStringLiteral(".desktop");

// The value escapes of the desktop entry format: \s \n \t \r \\.
QString unescaped(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    // One pass takes each pair whole, so two backslashes and an n come out as a backslash and an
    // n, not as a line break.
    for (qsizetype k = 0; k < raw.size(); ++k) {
        const QChar c = raw[k];
        // A backslash that ends the value has no partner and is kept as it is.
        if (c != QLatin1Char('\\') || k + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw[++k];
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        // Serves the escaped backslash, and drops the backslash before a character that has no
        // escape of its own.
        default: out += next;
        }
    }
    return out;
}

// "kde4/foo.desktop" becomes "kde4-foo". The step loses information, since a '-' in a file name
// looks the same afterwards, which is why entry() has to try several paths.
QString idFromRelativePath(QString relative)
{
    if (relative.endsWith(suffix))
        relative.chop(suffix.size());
    return relative.replace(QLatin1Char('/'), QLatin1Char('-'));
}

} // namespace

DesktopEntries::DesktopEntries(QStringList dataFolders, QLocale locale)
    : m_dataFolders(std::move(dataFolders))
    , m_locale(std::move(locale))
{
}

QStringList DesktopEntries::standardDataFolders()
{
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value counts as unset, as the XDG base directory specification asks; relative
    // items of the list below are skipped likewise.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    folders << home;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    // A folder named twice keeps its first, higher place.
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir) && !folders.contains(dir))
            folders << dir;
    return folders;
}

// The paths are cleaned because entryAtPath() compares them as plain text with the start of a
// cleaned path.
QStringList DesktopEntries::applicationFolders() const
{
    QStringList out;
    for (const QString& folder : m_dataFolders)
        out << QDir::cleanPath(folder + QStringLiteral("/applications"));
    return out;
}

std::optional<DesktopEntry> DesktopEntries::read(const QString& path, const QString& desktopID, const QLocale& locale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(readLimit);
    if (file.size() > bytes.size()) {
        // Cut: the last line may be partial.
        const qsizetype end = bytes.lastIndexOf('\n');
        // Cutting at a line end also avoids half a UTF-8 character. Without a line break in what
        // was read, nothing is kept and the file yields no entry.
        bytes.truncate(end < 0 ? 0 : end);
    }
    const QString text = QString::fromUtf8(bytes);

    const QString language = locale.name(); // "tr_TR"; "C" for none
    const QString languageOnly = language.section(QLatin1Char('_'), 0, 0);
    QString name;
    int nameRank = 0; // 3: language and country, 2: language, 1: plain
    DesktopEntry entry;
    entry.desktopID = desktopID;
    entry.path = path;
    bool inMainGroup = false;
    bool seenMainGroup = false;
    bool hidden = false;
    // Keys count only inside the main group. For Name the best rank wins whatever the order of the
    // lines; for the other keys the last line wins.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (seenMainGroup && inMainGroup)
                break; // the main group is done
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            seenMainGroup = seenMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue; // a broken line
        const QStringView key = line.left(equals).trimmed();
        const QString value = unescaped(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Name")) {
            // A translated name met earlier has rank 2 or 3 and is not overwritten by the plain
            // one.
            if (nameRank < 1) {
                name = value;
                nameRank = 1;
            }
        } else if (key.startsWith(QLatin1String("Name[")) && key.endsWith(QLatin1Char(']'))) {
            // "Name[tr]" has 8 characters, so 2 are taken from position 5: "tr". An '@' modifier
            // is dropped before the comparison.
            const QStringView tag = key.mid(5, key.size() - 6).split(QLatin1Char('@')).front();
            const int rank = tag == language ? 3 : (tag == languageOnly ? 2 : 0);
            // The strict comparison keeps the first of two equally good names, and an empty
            // translation does not displace a usable name.
            if (rank > nameRank && !value.isEmpty()) {
                name = value;
                nameRank = rank;
            }
        } else if (key == QLatin1String("Icon")) {
            entry.icon = value;
        } else if (key == QLatin1String("StartupWMClass")) {
            entry.startupWMClass = value;
        } else if (key == QLatin1String("NoDisplay")) {
            entry.noDisplay = value == QLatin1String("true");
        } else if (key == QLatin1String("Hidden")) {
            hidden = value == QLatin1String("true");
        }
    }
    // Decided after the loop, since Hidden may stand before or after Name.
    if (hidden || name.isEmpty())
        return std::nullopt;
    entry.name = name;
    return entry;
}

// Results are kept by path, with the file's time and size as the test of freshness. A file that
// yields no entry is remembered too, so a scan does not parse it again.
std::optional<DesktopEntry> DesktopEntries::cachedRead(const QString& path, const QString& desktopID) const
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    auto found = m_cache.find(path);
    if (found != m_cache.end() && found->modified == info.lastModified() && found->size == info.size()) {
        // The same file can be asked for under another ID; the caller gets a copy with its own ID
        // and the cached entry stays as it was.
        if (found->entry && found->entry->desktopID != desktopID) {
            DesktopEntry renamed = *found->entry;
            renamed.desktopID = desktopID;
            return renamed;
        }
        return found->entry;
    }
    Cached cached{info.lastModified(), info.size(), read(path, desktopID, m_locale)};
    m_cache.insert(path, cached);
    return cached.entry;
}

std::optional<DesktopEntry> DesktopEntries::entry(const QString& desktopIDOrFile) const
{
    QString id = desktopIDOrFile;
    if (id.endsWith(suffix))
        id.chop(suffix.size());
    // An ID is no path: a '/' or a leading '.' could lead the lookup out of the applications
    // folders.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return std::nullopt;
    for (const QString& folder : applicationFolders()) {
        // Straight, then with each '-' read as a subfolder ("kde4-foo" is kde4/foo.desktop).
        QString relative = id;
        // Dashes turn into slashes from the left and stay turned: "a-b-c" is tried as a-b-c, a/b-c
        // and a/b/c. All forms are tried in one folder before the next folder.
        for (qsizetype from = 0;;) {
            const QString path = folder + QLatin1Char('/') + relative + suffix;
            if (QFileInfo::exists(path))
                return cachedRead(path, id);
            const qsizetype dash = relative.indexOf(QLatin1Char('-'), from);
            if (dash < 0)
                break;
            relative[dash] = QLatin1Char('/');
            from = dash + 1;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::entryForWindowClass(const QString& wmClass) const
{
    // An entry without StartupWMClass holds an empty string there, which an empty class would
    // match.
    if (wmClass.isEmpty())
        return std::nullopt;
    std::optional<DesktopEntry> byID;
    // Counted over all folders together, masked files included, so the limit bounds the whole
    // lookup.
    int seen = 0;
    QSet<QString> ids;
    for (const QString& folder : applicationFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext() && seen < scanLimit) {
            const QString path = it.next();
            ++seen;
            const QString id = idFromRelativePath(QDir(folder).relativeFilePath(path));
            if (ids.contains(id))
                continue; // hidden by an earlier folder
            // Noted before the file is read, so that a hidden or nameless entry still masks the
            // later ones with its ID.
            ids.insert(id);
            const auto candidate = cachedRead(path, id);
            if (!candidate)
                continue;
            if (candidate->startupWMClass.compare(wmClass, Qt::CaseInsensitive) == 0)
                return candidate;
            // A match by ID is only remembered, as a later file may still name the class in
            // StartupWMClass, which ranks higher.
            if (!byID && id.compare(wmClass, Qt::CaseInsensitive) == 0)
                byID = candidate;
        }
    }
    return byID;
}

std::optional<DesktopEntry> DesktopEntries::entryAtPath(const QString& path) const
{
    if (!path.endsWith(suffix) || !QDir::isAbsolutePath(path))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    // The added '/' keeps a sibling such as "applications-old" from passing as the folder.
    // "/usr/share/applications/kde4/foo.desktop" gives the ID "kde4-foo".
    for (const QString& folder : applicationFolders())
        if (clean.startsWith(folder + QLatin1Char('/')))
            return cachedRead(clean, idFromRelativePath(clean.mid(folder.size() + 1)));
    return cachedRead(clean, idFromRelativePath(QFileInfo(clean).fileName()));
}

} // namespace HubCore

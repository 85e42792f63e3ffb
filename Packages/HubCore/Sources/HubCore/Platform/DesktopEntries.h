#pragma once

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace HubCore {

// What the desktop knows of one application from its `.desktop` file.
struct DesktopEntry {
    // The file's name relative to its `applications` folder, '/' turned into '-', without
    // ".desktop": "org.gnome.Calculator".
    QString desktopID;
    QString path;
    // `Name` in the best matching language; never empty.
    QString name;
    QString icon;
    QString startupWMClass;
    bool noDisplay = false;

    friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// Finds `.desktop` files in the `applications` folders of the XDG data folders and reads their
// `[Desktop Entry]` group. An entry without a `Name`, or marked `Hidden=true`, counts as absent.
// Files are read at most 64 KiB (the rest is ignored) and kept until they change. Main thread only.
class DesktopEntries {
public:
    // `dataFolders` in order of precedence; by default standardDataFolders().
    explicit DesktopEntries(QStringList dataFolders = standardDataFolders(), QLocale locale = QLocale());

    // $XDG_DATA_HOME (default ~/.local/share), then $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
    static QStringList standardDataFolders();

    // "org.gnome.Calculator" or "org.gnome.Calculator.desktop"; the first folder that has it wins.
    std::optional<DesktopEntry> entry(const QString& desktopID) const;
    // The entry whose `StartupWMClass` is `wmClass`, else the one whose desktop id is it (both
    // ignoring case), as window managers match a window's WM_CLASS.
    std::optional<DesktopEntry> entryForWindowClass(const QString& wmClass) const;
    // The file at `path` (as GIO_LAUNCHED_DESKTOP_FILE names it); its desktop id is taken from
    // the applications folder it is in, else from its file name.
    std::optional<DesktopEntry> entryAtPath(const QString& path) const;

    // One file's entry, without the cache.
    static std::optional<DesktopEntry> read(const QString& path, const QString& desktopID, const QLocale& locale);

private:
    struct Cached {
        QDateTime modified;
        qint64 size = -1;
        std::optional<DesktopEntry> entry;
    };
    std::optional<DesktopEntry> cachedRead(const QString& path, const QString& desktopID) const;
    QStringList applicationFolders() const;

    QStringList m_dataFolders;
    QLocale m_locale;
    mutable QHash<QString, Cached> m_cache;
};

} // namespace HubCore

#pragma once

#include <App/LoginItem/LoginItemService.h>

#include <QString>

namespace Brimvale {

// The login item as an XDG autostart entry, `$XDG_CONFIG_HOME/autostart/<identifier>.desktop`:
// written whole (every step checked, the old entry kept on a failure) to turn it on, removed to
// turn it off. It counts as on while the file exists and says neither `Hidden=true` nor
// `X-GNOME-Autostart-enabled=false`, so an entry the user or the desktop edited is read by its keys.
class XdgAutostartLoginItem final : public LoginItemService {
public:
    static QString standardPath();

    explicit XdgAutostartLoginItem(QString filePath = standardPath(), QString executable = {});

    bool isEnabled() const override;
    std::expected<void, Error> setEnabled(bool enabled) override;
    QString folderPath() const override;

    QString filePath() const { return m_filePath; }
    // What is written: the executable's absolute path as the one argument of Exec.
    QString entryText() const;

    // `argument` quoted for an Exec value: in double quotes with ", `, $ and \ escaped, % doubled,
    // and then escaped as a desktop-entry string value.
    static QString execArgument(const QString& argument);

private:
    std::expected<void, Error> write() const;
    std::expected<void, Error> remove() const;

    QString m_filePath;
    QString m_executable;
};

} // namespace Brimvale

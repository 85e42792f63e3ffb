#pragma once

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

namespace ModulePortManager {

// The favourite ports and whether newly listening ports are announced. The keys are read once,
// here; every assignment writes its key, and `changed()` is emitted only when a value changed.
// The favourites are stored as a list of decimal texts, the one list the store keeps. Main
// thread only.
class PortSettings : public QObject {
    Q_OBJECT
public:
    static inline const QString favoritePortsKey = QStringLiteral("portManager.favoritePorts");
    static inline const QString notifiesFavoritePortsKey = QStringLiteral("portManager.notifiesFavoritePorts");
    static inline const QString notifiesOtherPortsKey = QStringLiteral("portManager.notifiesOtherPorts");
    static QList<std::int64_t> defaultFavoritePorts();

    explicit PortSettings(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    // In stored order; sorted by addFavorite().
    const QList<std::int64_t>& favoritePorts() const { return m_favoritePorts; }
    bool notifiesFavoritePorts() const { return m_notifiesFavoritePorts; }
    bool notifiesOtherPorts() const { return m_notifiesOtherPorts; }

    void setFavoritePorts(const QList<std::int64_t>& ports);
    void setNotifiesFavoritePorts(bool on);
    void setNotifiesOtherPorts(bool on);

    // A favourite is announced by its own switch only, never by the other one.
    bool shouldNotify(std::int64_t port) const;
    // False, changing nothing, outside 1…65535 or for a favourite already there.
    bool addFavorite(std::int64_t port);
    // Stores the list again even when the port was not in it.
    void removeFavorite(std::int64_t port);

Q_SIGNALS:
    void changed();

private:
    HubCore::Setting<QStringList> m_favoritePortsSetting;
    HubCore::Setting<bool> m_notifiesFavoritePortsSetting;
    HubCore::Setting<bool> m_notifiesOtherPortsSetting;
    QList<std::int64_t> m_favoritePorts;
    bool m_notifiesFavoritePorts = true;
    bool m_notifiesOtherPorts = false;
};

} // namespace ModulePortManager

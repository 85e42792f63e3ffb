#pragma once

// Header only, shared by the application's end-to-end tests.

#include <TestSupport/PrivateBus.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace TestSupport {

// A tray host's side of the StatusNotifierItem protocol on a private bus: a python3-dbusmock
// watcher that says a host shows items and takes every item's registration, and the host's
// reading and clicking of an item's com.canonical.dbusmenu menu.
class StandInTrayHost {
public:
    static inline const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
    static inline const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
    static inline const QString menuPath = QStringLiteral("/MenuBar");

    struct MenuEntry {
        int id = 0;
        QVariantMap properties;
        QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    };

    explicit StandInTrayHost(PrivateBus& bus) : m_bus(bus) {}

    bool start()
    {
        if (!m_bus.startMock(watcherName, watcherPath, watcherName))
            return false;
        return ok(m_bus.mock(watcherName, watcherPath, QStringLiteral("AddProperty"),
                             {watcherName, QStringLiteral("IsStatusNotifierHostRegistered"),
                              QVariant::fromValue(QDBusVariant(true))}))
               && ok(m_bus.mock(watcherName, watcherPath, QStringLiteral("AddProperty"),
                                {watcherName, QStringLiteral("ProtocolVersion"), QVariant::fromValue(QDBusVariant(0))}))
               && ok(m_bus.mock(watcherName, watcherPath, QStringLiteral("AddMethod"),
                                {watcherName, QStringLiteral("RegisterStatusNotifierItem"), QStringLiteral("s"),
                                 QString(), QString()}));
    }

    // The services that registered an item so far.
    QStringList registeredItems()
    {
        QStringList items;
        const auto calls = m_bus.mockCalls(watcherName, watcherPath, QStringLiteral("RegisterStatusNotifierItem"));
        for (const QVariantList& arguments : calls.value_or(QList<QVariantList>()))
            items << arguments.value(0).toString();
        return items;
    }

    // The item's menu, depth first; empty when it has none.
    QList<MenuEntry> menu(const QString& item)
    {
        const QDBusMessage layout = m_bus.call(item, menuPath, menuInterface, QStringLiteral("GetLayout"),
                                               {0, -1, QStringList()});
        QList<MenuEntry> entries;
        if (ok(layout))
            readLayout(layout.arguments().value(1).value<QDBusArgument>(), entries);
        return entries;
    }

    // Clicks the entry labelled `label`, as the host does when the user picks it.
    bool click(const QString& item, const QString& label)
    {
        for (const MenuEntry& entry : menu(item)) {
            if (entry.label() == label)
                return ok(m_bus.call(item, menuPath, menuInterface, QStringLiteral("Event"),
                                     {entry.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}));
        }
        return false;
    }

private:
    static void readLayout(const QDBusArgument& node, QList<MenuEntry>& entries)
    {
        MenuEntry entry;
        node.beginStructure();
        node >> entry.id >> entry.properties;
        node.beginArray();
        QList<QDBusArgument> children;
        while (!node.atEnd()) {
            QDBusVariant child;
            node >> child;
            children << child.variant().value<QDBusArgument>();
        }
        node.endArray();
        node.endStructure();
        entries << entry;
        for (const QDBusArgument& child : children)
            readLayout(child, entries);
    }

    PrivateBus& m_bus;
};

} // namespace TestSupport

#pragma once

#include <ModuleWindowLayouts/Models/SavedLayout.h>

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace ModuleWindowLayouts {

// Every saved layout of every display setup, in the order they were added, and the switch for
// restoring a setup's automatic layout when the displays change. Read once at creation; every
// assignment writes through, also of an unchanged value, and `changed()` tells only of real
// changes. Main thread only.
//
// A stored list (or switch) that cannot be read counts as none (or on), and its raw value is
// copied to "<key>.unreadable" with a warning before it is first written over. Operations on an
// id no layout has, and a rename to a blank name, change and write nothing.
class LayoutStore : public QObject {
    Q_OBJECT
public:
    static QString layoutsKey();
    static QString restoresAutomaticallyKey();

    // `defaults` must outlive the store.
    explicit LayoutStore(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    const QList<SavedLayout>& layouts() const { return m_layouts; }
    void setLayouts(const QList<SavedLayout>& layouts);

    bool restoresAutomatically() const { return m_restoresAutomatically; }
    void setRestoresAutomatically(bool on);

    // The layouts of the setup's fingerprint, in list order.
    QList<SavedLayout> layouts(const DisplaySetup& setup) const;
    // The first of them marked automatic.
    std::optional<SavedLayout> automaticLayout(const DisplaySetup& setup) const;

    // Appends; the first layout of a setup without an automatic one becomes it.
    void add(SavedLayout layout);
    // New windows and date for the first layout with `id`; name, setup and mark stay.
    void update(const QUuid& id, const QList<WindowRecord>& windows, const QDateTime& savedAt);
    // Takes the name trimmed; a blank name changes nothing.
    void rename(const QUuid& id, const QString& name);
    // The first layout with `id` becomes the only automatic one of its setup.
    void setAutomatic(const QUuid& id);
    // Removes every layout with `id`; the mark of a removed automatic layout goes to the
    // oldest remaining layout of its setup.
    void remove(const QUuid& id);

    HubCore::UserDefaults& defaults() const { return m_defaults; }

Q_SIGNALS:
    void changed();

private:
    void readLayouts();
    void writeLayouts();
    qsizetype indexOf(const QUuid& id) const;

    HubCore::UserDefaults& m_defaults;
    HubCore::Setting<QByteArray> m_layoutsSetting;
    HubCore::Setting<bool> m_restoresAutomaticallySetting;
    QList<SavedLayout> m_layouts;
    bool m_restoresAutomatically = true;
};

} // namespace ModuleWindowLayouts

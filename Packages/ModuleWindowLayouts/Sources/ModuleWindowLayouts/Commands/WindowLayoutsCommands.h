#pragma once

#include <ModuleWindowLayouts/Commands/LayoutChoice.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleWindowLayouts {

class LayoutManager;

// What the window layouts module can be asked: its layouts, and to save or restore one, each
// answered. Main thread only.
class WindowLayoutsCommands : public QObject {
    Q_OBJECT
public:
    // Names from outside are cut to this before they are saved.
    static constexpr qsizetype maximumNameLength = 1024;

    using OutcomeDone = std::function<void(const HubCore::CommandOutcome&)>;

    // `manager` and `replies` must outlive the commands; replies are posted as `moduleID`'s.
    WindowLayoutsCommands(LayoutManager& manager, QString moduleID, NotchKit::ActivityPosting& replies,
                          QObject* parent = nullptr);

    // The current setup's layouts, newest save first.
    QList<LayoutChoice> layoutChoices() const;
    // The layout with `id` of any setup.
    std::optional<LayoutChoice> layoutChoice(const QUuid& id) const;
    // Restores the layout with `id`, or the current setup's automatic (else newest) one, and
    // answers; posts the answer as a reply peek unless windows moved (the manager's own peek
    // shows then).
    void restoreLayout(const std::optional<QUuid>& id, OutcomeDone done);
    // Saves the windows open now under `name` (or the default name), answers and posts it.
    void saveLayout(const std::optional<QString>& name, OutcomeDone done);

private:
    // Asks for trust; answers the permission outcome (posted) when it is missing.
    void checkPermission(std::function<void(bool trusted)> then);
    void reply(const HubCore::CommandOutcome& outcome, bool posts, const OutcomeDone& done);

    LayoutManager& m_manager;
    QString m_moduleID;
    NotchKit::ActivityPosting& m_replies;
};

} // namespace ModuleWindowLayouts

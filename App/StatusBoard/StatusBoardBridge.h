#pragma once

#include <ModuleStatusBoard/Models/StatusChannel.h>
#include <ModuleStatusBoard/Models/StatusCommand.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class QDBusMessage;

namespace HubCore {
class ModuleRegistry;
}

namespace ModuleStatusBoard {
class StatusBoardModule;
}

namespace Brimvale {

// Joins the outside world to the status board module: the command line's status signal on the
// session bus, and the Shortcuts actions, which call perform() themselves. Main thread only;
// lives for the rest of the process once started.
class StatusBoardBridge final : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const HubCore::CommandOutcome& outcome)>;

    // `statusBoard` is the registry's status board module; none when the application has none.
    // `registry` outlives the bridge.
    StatusBoardBridge(HubCore::ModuleRegistry& registry, ModuleStatusBoard::StatusBoardModule* statusBoard,
                      QDBusConnection connection, QObject* parent = nullptr);

    // Starts receiving status signals; a later call does nothing. True once listening: only
    // then may the application claim its bus name, so that "running" also means "listening".
    bool start();
    bool isListening() const { return m_isListening; }

    // Hands the command to the module once it has finished starting, and answers with its answer.
    // When `isWaiting` says by then that nobody waits any more, the command is dropped unanswered.
    void perform(const ModuleStatusBoard::StatusCommand& command, ModuleStatusBoard::StatusChannel channel,
                 Answer answer, std::function<bool()> isWaiting = {});

    // The answer when the application has no status board module.
    static HubCore::CommandOutcome missingModuleAnswer();

    // The text entries of a status signal's dictionary; none for a signal of another shape, for
    // more than 8 texts (a repeated key counted each time), and for a clear whose source or key
    // is there but no text.
    static std::optional<QVariantMap> textEntries(const QDBusMessage& message);

private Q_SLOTS:
    void received(const QDBusMessage& message);

private:
    HubCore::ModuleRegistry& m_registry;
    QPointer<ModuleStatusBoard::StatusBoardModule> m_statusBoard;
    QDBusConnection m_connection;
    bool m_isListening = false;
};

} // namespace Brimvale

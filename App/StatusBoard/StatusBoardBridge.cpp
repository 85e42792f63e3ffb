#include <App/StatusBoard/StatusBoardBridge.h>

#include <App/StatusBoard/StatusBusAddress.h>
#include <ModuleStatusBoard/Models/StatusWire.h>
#include <ModuleStatusBoard/StatusBoardModule.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>

namespace Brimvale {

using ModuleStatusBoard::StatusBoardModule;
using ModuleStatusBoard::StatusChannel;
using ModuleStatusBoard::StatusCommand;
namespace StatusWire = ModuleStatusBoard::StatusWire;

StatusBoardBridge::StatusBoardBridge(HubCore::ModuleRegistry& registry, StatusBoardModule* statusBoard,
                                     QDBusConnection connection, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_statusBoard(statusBoard)
    , m_connection(std::move(connection))
{
}

bool StatusBoardBridge::start()
{
    if (m_isListening)
        return true;
    // Any sender: every process of the user may post a status, as the command line does.
    m_isListening = m_connection.connect(QString(), QString::fromLatin1(StatusBusAddress::objectPath),
                                         QString::fromLatin1(StatusBusAddress::interfaceName),
                                         QString::fromLatin1(StatusBusAddress::signalName), this,
                                         SLOT(received(QDBusMessage)));
    return m_isListening;
}

HubCore::CommandOutcome StatusBoardBridge::missingModuleAnswer()
{
    return {QCoreApplication::translate("StatusBoardBridge", "This action is not available."),
            QStringLiteral("Brimvale"), QCoreApplication::translate("StatusBoardBridge", "Not available"),
            HubDesign::HubStatus::warning};
}

std::optional<QVariantMap> StatusBoardBridge::textEntries(const QDBusMessage& message)
{
    if (message.signature() != QLatin1StringView("a{sv}") || message.arguments().size() != 1)
        return std::nullopt;
    const QVariant argument = message.arguments().constFirst();
    if (argument.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    // Read entry by entry, not as a map, so that a key sent twice is seen twice.
    const auto dictionary = argument.value<QDBusArgument>();

    QVariantMap entries;
    qsizetype textCount = 0;
    bool clearTargetUnreadable = false;
    dictionary.beginMap();
    while (!dictionary.atEnd()) {
        QString key;
        QDBusVariant value;
        dictionary.beginMapEntry();
        dictionary >> key >> value;
        dictionary.endMapEntry();
        // Only a D-Bus string arrives as a QString; object paths and signatures keep types of
        // their own. Entries that are no text are left out without notice and count toward nothing.
        const QVariant variant = value.variant();
        if (variant.metaType() != QMetaType::fromType<QString>()) {
            clearTargetUnreadable = clearTargetUnreadable || key == StatusWire::sourceKey || key == StatusWire::keyKey;
            continue;
        }
        // Every text counts, a repeated key each time: one past the limit makes the dictionary
        // unreadable, whatever it says.
        if (++textCount > StatusWire::maximumEntries)
            break;
        QString text = variant.toString();
        // Longer than the reader takes is refused whole; the rest of such a text is never needed.
        if (text.size() > StatusWire::maximumValueLength)
            text.truncate(StatusWire::maximumValueLength + 1);
        entries.insert(key, text);
    }
    dictionary.endMap();
    if (textCount > StatusWire::maximumEntries)
        return std::nullopt;
    // Leaving out a source or key that cannot be read would widen the clear to more rows than
    // the sender named, up to the whole board.
    if (clearTargetUnreadable && entries.value(QString(StatusWire::actionKey)).toString() == StatusWire::clearAction)
        return std::nullopt;
    return entries;
}

void StatusBoardBridge::received(const QDBusMessage& message)
{
    std::optional<QVariantMap> entries = textEntries(message);
    if (!entries)
        return;
    // The bus callback only filters; the work runs on a later turn of the main loop.
    QMetaObject::invokeMethod(
        this,
        [this, entries = std::move(*entries)] {
            const std::optional<StatusCommand> command = StatusCommand::fromUserInfo(entries);
            if (!command)
                return;
            // Nobody waits for the answer of the command line; only a trace says it was given.
            perform(*command, StatusChannel::commandLine, [](const HubCore::CommandOutcome&) {
                qCDebug(HubCore::HubLog::logger(QStringLiteral("statusBoard")))
                    << "Answered a status command from the command line";
            });
        },
        Qt::QueuedConnection);
}

void StatusBoardBridge::perform(const StatusCommand& command, StatusChannel channel, Answer answer,
                                std::function<bool()> isWaiting)
{
    StatusBoardModule* module = m_statusBoard.data();
    if (!module) {
        answer(missingModuleAnswer());
        return;
    }
    if (!m_registry.isEnabled(module->id())) {
        // It answers that it is off itself.
        answer(module->commands().perform(command, channel));
        return;
    }
    // A command that arrives while the module is still starting is handled after its start.
    QPointer<StatusBoardModule> guard(module);
    m_registry.waitUntilReady(module->id(),
                              [guard, command, channel, answer = std::move(answer), isWaiting = std::move(isWaiting)] {
                                  if (isWaiting && !isWaiting())
                                      return;
                                  answer(guard ? guard->commands().perform(command, channel) : missingModuleAnswer());
                              });
}

} // namespace Brimvale

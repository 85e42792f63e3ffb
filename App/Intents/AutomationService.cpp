/*
 * Turns method calls arriving on a D-Bus connection into catalogue calls and sends the results
 * back as replies. handleMessage checks interface, method name and argument signature against the
 * introspection XML, then either answers at once or, for Perform and queries of loading types,
 * parks the message in m_waiting through wait. A parked call ends by an answer, a refusal from the
 * catalogue, its deadline or its caller leaving the bus, and each of these paths removes it
 * through forget. Whichever comes first wins, because the others look the call number up and find
 * nothing. forget also keeps m_callCounts and the bus watches in step with m_waiting. Calls arrive
 * only after start has registered the object.
 */
#include <App/Intents/AutomationService.h>

#include <App/Intents/AutomationIntrospection.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/DBus/MessageBus.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QJsonDocument>
#include <QPointer>
#include <QXmlStreamReader>

// Lets an entity, and lists of it, be carried in a QVariant, which is how the query replies hand
// their results to createReply.
Q_DECLARE_METATYPE(NotchKit::AutomationEntity)

// Beside the type, where the D-Bus marshalling looks for them.
namespace NotchKit {

// An entity travels as (id, title, subtitle).
QDBusArgument& operator<<(QDBusArgument& argument, const AutomationEntity& entity)
{
    // The field order here is the wire format; the reading operator below must take the fields in
    // the same order, and a new field has to be added to both.
    argument.beginStructure();
    argument << entity.id << entity.title << entity.subtitle;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AutomationEntity& entity)
{
    argument.beginStructure();
    argument >> entity.id >> entity.title >> entity.subtitle;
    argument.endStructure();
    return argument;
}

} // namespace NotchKit

namespace Brimvale {

namespace {

const QLoggingCategory& logger() { return HubCore::HubLog::logger(QStringLiteral("automation")); }

// The interface as written down beside this file.
const QString introspection = QString::fromUtf8(automationIntrospection);

// What tools such as gdbus read to learn the methods' argument types.
const QString document = QStringLiteral(
                             "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
                             "<node>\n"
                             "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                             "    <method name=\"Introspect\">\n"
                             "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
                             "    </method>\n"
                             "  </interface>\n")
                         + introspection + QStringLiteral("</node>\n");

// The in-arguments each method takes, as the interface beside this file writes them down.
const QHash<QString, QString>& signatures()
{
    // Parsed once, on the first call, and kept for the life of the process. The in-arguments' type
    // codes are joined in document order, so a method with in-arguments "s" and then "as" is
    // stored as "sas", the form QDBusMessage::signature() gives.
    static const QHash<QString, QString> known = [] {
        QHash<QString, QString> read;
        QXmlStreamReader xml(introspection);
        QString method;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1StringView("method")) {
                method = xml.attributes().value(QLatin1StringView("name")).toString();
                // Creates an empty entry, so that a method without in-arguments is still known and
                // expects the signature "". Without this line it would be answered as an unknown
                // method.
                read[method];
            } else if (xml.name() == QLatin1StringView("arg")
                       && xml.attributes().value(QLatin1StringView("direction")) == QLatin1StringView("in")) {
                read[method] += xml.attributes().value(QLatin1StringView("type")).toString();
            }
        }
        return read;
    }();
    return known;
}

// The entries of an a{sv} in the order sent, a repeated key each time; reading stops one past
// the most the catalogue takes, which is enough to refuse the call.
std::optional<AutomationCatalogue::Given> readDictionary(const QVariant& argument)
{
    // A map that is already unpacked holds one value per key, sorted by key; only the
    // QDBusArgument path below can yield a repeated key.
    if (argument.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = argument.toMap();
        return AutomationCatalogue::Given(map.keyValueBegin(), map.keyValueEnd());
    }
    if (argument.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto dictionary = argument.value<QDBusArgument>();
    AutomationCatalogue::Given given;
    dictionary.beginMap();
    // With a maximum of 32 the loop still runs at a size of 32 and stops at 33, so an oversized
    // dictionary reaches the catalogue as 33 entries however many were sent.
    while (!dictionary.atEnd() && std::ssize(given) <= AutomationCatalogue::maximumEntries) {
        QString key;
        QDBusVariant value;
        dictionary.beginMapEntry();
        dictionary >> key >> value;
        dictionary.endMapEntry();
        given.emplace_back(key, value.variant());
    }
    dictionary.endMap();
    return given;
}

AutomationError invalidArguments(const QString& message)
{
    return {QString(HubCore::MessageBus::invalidArgsError), message};
}

AutomationError notSaved()
{
    return {QString(AutomationErrors::notSaved),
            QStringLiteral("The change could not be saved (the settings file cannot be written); it holds only "
                           "until Brimvale quits")};
}

} // namespace

AutomationService::AutomationService(const AutomationCatalogue& catalogue, HubCore::Scheduler& scheduler,
                                     QDBusConnection connection, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_catalogue(catalogue)
    , m_scheduler(scheduler)
    , m_connection(std::move(connection))
    , m_callers(new QDBusServiceWatcher(QString(), m_connection, QDBusServiceWatcher::WatchForUnregistration, this))
{
    // Qt must know how to marshal the entity and its list before a reply can carry them; the
    // second registration gives the list type its D-Bus signature from the first.
    qDBusRegisterMetaType<AutomationEntity>();
    qDBusRegisterMetaType<QList<AutomationEntity>>();
    // The watcher starts with no names; watchCaller and forget add and remove them as calls begin
    // and end.
    connect(m_callers, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationService::callerLeft);
}

AutomationService::~AutomationService()
{
    if (m_isExported)
        m_connection.unregisterObject(QString(objectPath));
}

bool AutomationService::start()
{
    // Calling start again after a success changes nothing, and after a failure it tries to
    // register once more.
    if (!m_isExported)
        m_isExported = m_connection.registerVirtualObject(QString(objectPath), this);
    return m_isExported;
}

// Gives the interface element alone; the complete document with its node element is what the
// Introspect branch of handleMessage sends.
QString AutomationService::introspect(const QString&) const { return introspection; }

bool AutomationService::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    // Returning false tells QtDBus that the message was not handled here. From this point on each
    // path returns true, since the call has been answered or is waiting for its answer.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    if (message.interface() == HubCore::MessageBus::introspectableInterface) {
        if (message.member() == QLatin1StringView("Introspect") && message.signature().isEmpty())
            m_connection.send(message.createReply(document));
        else
            sendError(message, {QString(HubCore::MessageBus::unknownMethodError),
                                QStringLiteral("No method \"%1\" (%2)").arg(message.member(), message.signature())});
        return true;
    }
    // A call without an interface names its method alone.
    if (!message.interface().isEmpty() && message.interface() != interfaceName) {
        sendError(message, {QString(HubCore::MessageBus::unknownInterfaceError),
                            QStringLiteral("No interface \"%1\" here").arg(message.interface())});
        return true;
    }
    const QString member = message.member();
    const auto expected = signatures().constFind(member);
    if (expected == signatures().constEnd()) {
        sendError(message,
                  {QString(HubCore::MessageBus::unknownMethodError), QStringLiteral("No method \"%1\"").arg(member)});
        return true;
    }
    // This check is what allows the branches below to index the arguments without testing their
    // number: a call with too few or differently typed arguments never gets past it.
    if (message.signature() != *expected) {
        sendError(message, invalidArguments(
                               QStringLiteral("%1 takes (%2), not (%3)").arg(member, *expected, message.signature())));
        return true;
    }

    const QVariantList arguments = message.arguments();
    if (member == QLatin1StringView("Describe")) {
        m_connection.send(message.createReply(
            QString::fromUtf8(QJsonDocument(m_catalogue.describe()).toJson(QJsonDocument::Compact))));
    } else if (member == QLatin1StringView("Perform")) {
        perform(message);
    } else if (member == QLatin1StringView("Suggested")) {
        queryEntities(message, {AutomationEntityQuery::Kind::suggested, arguments.at(0).toString(), {}, {}});
    } else if (member == QLatin1StringView("Resolve")) {
        queryEntities(
            message,
            {AutomationEntityQuery::Kind::resolve, arguments.at(0).toString(), arguments.at(1).toStringList(), {}});
    } else if (member == QLatin1StringView("Match")) {
        queryEntities(message,
                      {AutomationEntityQuery::Kind::match, arguments.at(0).toString(), {}, arguments.at(1).toString()});
    } else {
        // Whatever other method the introspection XML lists ends up here and is treated as the
        // Focus filter call, so a method added to the XML needs its own branch above.
        const std::optional<AutomationCatalogue::Given> given = readDictionary(arguments.at(0));
        if (!given) {
            sendError(message, invalidArguments(QStringLiteral("The parameters are no a{sv}")));
            return true;
        }
        // The filter is applied before applyFocusFilter returns, so comparing the counter before
        // and after shows whether a write failed in between. Without watchSaves there is no
        // counter and the title is sent as it is.
        const quint64 failedSavesBefore = m_defaults ? m_defaults->failedSaveCount() : 0;
        const std::expected<QString, AutomationError> title = m_catalogue.applyFocusFilter(*given);
        if (title && m_defaults && m_defaults->failedSaveCount() > failedSavesBefore)
            sendError(message, notSaved());
        else if (title)
            m_connection.send(message.createReply(*title));
        else
            sendError(message, title.error());
    }
    return true;
}

void AutomationService::perform(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    const std::optional<AutomationCatalogue::Given> given = readDictionary(arguments.at(1));
    if (!given) {
        sendError(message, invalidArguments(QStringLiteral("The parameters are no a{sv}")));
        return;
    }
    // The reply can be held by an action for longer than the service lives; the guarded pointer
    // turns a late answer into nothing instead of a call on a destroyed object.
    QPointer<AutomationService> self(this);
    // The reply is made before the call is registered, and learns its number then.
    auto number = std::make_shared<quint64>(0);
    // The number is shared, not copied, because the action may answer inside m_catalogue.perform,
    // by which time it has been filled in below. Until then it is 0, which no call has, since
    // numbering starts at 1.
    AutomationReply reply([self, number](const AutomationResult& result) {
        if (self)
            self->answer(*number, result);
    });
    const std::optional<quint64> call = wait(
        message, [reply] { reply.withdraw(); }, false);
    // wait has already sent the Busy error, so there is nothing left to send here.
    if (!call)
        return;
    *number = *call;

    // The action may answer at once, which ends the call before this returns.
    const std::expected<void, AutomationError> performed = m_catalogue.perform(arguments.at(0).toString(), *given,
                                                                               reply);
    // A refused call was registered all the same. It has to leave m_waiting before the error goes
    // out, or its deadline would send the caller a second reply.
    if (!performed) {
        reply.withdraw();
        if (const auto refused = m_waiting.find(*call); refused != m_waiting.end())
            forget(refused);
        sendError(message, performed.error());
    }
}

std::optional<quint64> AutomationService::wait(const QDBusMessage& message, std::function<void()> withdraw,
                                               bool isQuery)
{
    // At 64 waiting calls the next one is refused. The limit counts Performs and queries of all
    // callers together.
    if (waitingCount() >= maximumWaiting) {
        sendError(message, {QString(AutomationErrors::busy),
                            QStringLiteral("%1 calls are waiting already; try again later").arg(maximumWaiting)});
        return std::nullopt;
    }
    const quint64 call = ++m_lastCall;
    // The failed save count is taken now, before the action can run, so that answer can tell
    // whether a write failed while the call waited.
    const auto entry =
        m_waiting
            .emplace(call,
                     Waiting{message, std::move(withdraw), {}, isQuery, m_defaults ? m_defaults->failedSaveCount() : 0})
            .first;
    // The deadline captures the number and not the entry, so one that fires for a call already
    // ended finds nothing in giveUp.
    entry->second.deadline = m_scheduler.after(answerTimeout, [this, call] { giveUp(call); });
    watchCaller(message.service());
    return call;
}

void AutomationService::queryEntities(const QDBusMessage& message, const AutomationEntityQuery& query)
{
    const auto send = [this](const QDBusMessage& to, const AutomationEntities& entities) {
        m_connection.send(
            to.createReply(QVariant::fromValue(QList<AutomationEntity>(entities.begin(), entities.end()))));
    };
    // A list at hand is answered before query returns, which is why this callback may capture the
    // message by reference and the call takes no place among the waiting ones.
    if (!m_catalogue.answersLater(query.typeID)) {
        const std::expected<void, AutomationError> answered = m_catalogue.query(
            query, [&](const AutomationEntities& entities) { send(message, entities); });
        if (!answered)
            sendError(message, answered.error());
        return;
    }
    // Answered later, from the list once it is made; the call waits among the others, and the
    // reply goes out then (a delayed reply), never from a nested event loop.
    auto live = std::make_shared<bool>(true);
    const std::optional<quint64> call = wait(
        message, [live] { *live = false; }, true);
    if (!call)
        return;
    QPointer<AutomationService> self(this);
    const std::expected<void, AutomationError> asked = m_catalogue.query(
        query, [self, live, call = *call](const AutomationEntities& entities) {
            // The flag is cleared when the call is withdrawn by its deadline, its caller leaving
            // or a refusal, so entities that arrive afterwards are dropped.
            if (self && *live)
                self->answerEntities(call, entities);
        });
    if (!asked) {
        *live = false;
        if (const auto refused = m_waiting.find(*call); refused != m_waiting.end())
            forget(refused);
        sendError(message, asked.error());
    }
}

void AutomationService::answerEntities(quint64 call, const AutomationEntities& entities)
{
    const auto entry = m_waiting.find(call);
    if (entry == m_waiting.end())
        return;
    // The reply is built from the message stored in the entry, so it must be sent before forget
    // destroys that entry.
    m_connection.send(entry->second.message.createReply(
        QVariant::fromValue(QList<AutomationEntity>(entities.begin(), entities.end()))));
    forget(entry);
}

void AutomationService::answer(quint64 call, const AutomationResult& result)
{
    const auto entry = m_waiting.find(call);
    if (entry == m_waiting.end())
        return;
    // The counter covers the whole application: with 3 at registration and 4 now, the call answers
    // NotSaved, whichever write it was that failed.
    if (m_defaults && m_defaults->failedSaveCount() > entry->second.failedSavesBefore) {
        qCInfo(logger()).noquote() << "An action's change could not be saved; answering so";
        sendError(entry->second.message, notSaved());
    } else {
        m_connection.send(entry->second.message.createReply({result.dialog, result.value}));
    }
    forget(entry);
}

void AutomationService::giveUp(quint64 call)
{
    const auto entry = m_waiting.find(call);
    if (entry == m_waiting.end())
        return;
    // Withdrawn first: the action, once its module is ready, must not run for nobody.
    entry->second.withdraw();
    // Copied out because forget destroys the entry, while the error reply still needs the message
    // and the kind of call.
    const QDBusMessage message = entry->second.message;
    const bool isQuery = entry->second.isQuery;
    forget(entry);
    if (isQuery) {
        qCInfo(logger()).noquote() << QStringLiteral("An entity query was not answered within %1 s").arg(answerTimeout);
        sendError(message, {QString(AutomationErrors::notReady),
                            QStringLiteral("The entities were not ready within %1 seconds").arg(answerTimeout)});
        return;
    }
    qCInfo(logger()).noquote() << QStringLiteral("An action was not ready within %1 s").arg(answerTimeout);
    sendError(message,
              {QString(AutomationErrors::notReady),
               QStringLiteral("The action was not ready within %1 seconds and will not run").arg(answerTimeout)});
}

void AutomationService::forget(std::map<quint64, Waiting>::iterator entry)
{
    // Read before the erase, which destroys the message the name comes from.
    const QString caller = entry->second.message.service();
    m_waiting.erase(entry);
    const auto count = m_callCounts.find(caller);
    // A caller with two waiting calls goes from 2 to 1 and stays watched; the next call to end
    // brings it to 0 and drops both count and watch. A call without a caller name was never
    // counted and is skipped here.
    if (count != m_callCounts.end() && --*count <= 0) {
        m_callCounts.erase(count);
        m_callers->removeWatchedService(caller);
    }
}

void AutomationService::watchCaller(const QString& caller)
{
    // Without a sender name there is nothing to watch; such a call ends by its answer or its
    // deadline.
    if (caller.isEmpty())
        return;
    // A new caller's count starts at 0, so the first call goes on to set up the watch and later
    // ones only raise the count.
    if (m_callCounts[caller]++ > 0)
        return;
    m_callers->addWatchedService(caller);
    // The caller may have left before the watch was in place; the bus answers this after it is.
    auto* pending = new QDBusPendingCallWatcher(HubCore::MessageBus::Daemon(m_connection).nameHasOwner(caller), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, caller](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<bool> owned = *finished;
        // A failed lookup says nothing about the caller, so it is ignored and the call keeps
        // waiting.
        if (owned.isValid() && !owned.value())
            callerLeft(caller);
    });
}

void AutomationService::callerLeft(const QString& caller)
{
    // A departure can be reported twice, by the watcher and by the nameHasOwner answer. The first
    // report brings the count to zero, so the second stops here.
    if (!m_callCounts.contains(caller))
        return;
    for (auto entry = m_waiting.begin(); entry != m_waiting.end();) {
        // Taken before forget erases the current entry; erasing from a std::map leaves iterators
        // to other entries valid.
        const auto next = std::next(entry);
        if (entry->second.message.service() == caller) {
            // Withdrawn but not replied to, since the connection that would receive the reply is
            // gone.
            entry->second.withdraw();
            forget(entry);
        }
        entry = next;
    }
    qCInfo(logger()).noquote() << QStringLiteral("A caller left before its action was answered");
}

void AutomationService::sendError(const QDBusMessage& message, const AutomationError& error)
{
    m_connection.send(message.createErrorReply(error.name, error.message));
}

} // namespace Brimvale

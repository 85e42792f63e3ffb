/*
 * Talks to the session bus through libdbus, without Qt, to find out whether the application runs
 * and to hand it a status command. connect() opens and registers a private connection; if that
 * fails, the poster holds none and both isAppRunning() and post() answer false. Both go through
 * callBus(), which blocks for the bus's reply. post() builds a signal with appendDictionary(),
 * queues it, and then pings the bus to learn that the signal has left the process.
 */
#include <App/StatusBoard/DBusStatusPoster.h>

#include <App/StatusBoard/StatusBusAddress.h>

#include <dbus/dbus.h>

namespace Brimvale {

namespace {

// The bus's own name is also the name of its main interface, which is why isAppRunning() passes
// this constant as the interface too.
constexpr const char* busService = "org.freedesktop.DBus";
constexpr const char* busPath = "/org/freedesktop/DBus";
// A stuck bus must not hang a script for the library's default 25 s.
constexpr int busCallTimeoutMilliseconds = 5000;

// Drops this side's one reference. A message queued by dbus_connection_send() keeps a reference
// held by the connection, so it may be released here before it is written out.
struct MessageReleaser {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageReleaser>;

// Calls the bus itself and gives its reply, or none on an error or time-out.
Message callBus(DBusConnection* connection, const char* interfaceName, const char* method,
                const char* argument = nullptr)
{
    Message call(dbus_message_new_method_call(busService, busPath, interfaceName, method));
    if (!call)
        return {};
    // libdbus takes the address of the string pointer, not the pointer itself, and
    // DBUS_TYPE_INVALID ends the argument list.
    if (argument && !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID))
        return {};
    DBusError error;
    dbus_error_init(&error);
    // libdbus turns an error reply into a null result with the error filled in, so callers see a
    // refusal, a time-out and a lost connection alike, as no reply.
    Message reply(
        dbus_connection_send_with_reply_and_block(connection, call.get(), busCallTimeoutMilliseconds, &error));
    dbus_error_free(&error);
    return reply;
}

// Writes the entries as one a{sv} argument. On false the message may be left with open containers
// and must be dropped unsent, as post() does.
bool appendDictionary(DBusMessage* message, const ModuleStatusBoard::StatusCommandLine::Command& command)
{
    DBusMessageIter arguments;
    DBusMessageIter dictionary;
    dbus_message_iter_init_append(message, &arguments);
    if (!dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &dictionary))
        return false;
    for (const auto& [key, value] : ModuleStatusBoard::StatusCommandLine::wireEntries(command)) {
        DBusMessageIter entry;
        DBusMessageIter variant;
        const char* keyText = key.c_str();
        const char* valueText = value.c_str();
        // Each entry nests a string key and a variant holding a string. Containers close from the
        // inside out, the variant before its entry, and the first failure stops the chain. The
        // entry takes no signature of its own, while the variant has to name its content type.
        if (!dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)
            || !dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &keyText)
            || !dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, DBUS_TYPE_STRING_AS_STRING, &variant)
            || !dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &valueText)
            || !dbus_message_iter_close_container(&entry, &variant)
            || !dbus_message_iter_close_container(&dictionary, &entry))
            return false;
    }
    return dbus_message_iter_close_container(&arguments, &dictionary);
}

} // namespace

// A private connection must be closed before its last reference goes; dropping the reference alone
// is an error in libdbus. unique_ptr skips this call when it holds null.
void DBusStatusPoster::Closer::operator()(DBusConnection* connection) const
{
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

DBusStatusPoster::DBusStatusPoster(DBusConnection* connection, pid_t ownProcessId)
    : m_connection(connection)
    , m_ownProcessId(ownProcessId)
{
    // By default libdbus ends the process when a connection from dbus_bus_get_private() is lost.
    // Turned off, a lost bus shows up as a failed call instead.
    if (m_connection)
        dbus_connection_set_exit_on_disconnect(m_connection.get(), FALSE);
}

DBusStatusPoster DBusStatusPoster::connect(const std::string& address, pid_t ownProcessId)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = nullptr;
    if (address.empty()) {
        connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    } else {
        connection = dbus_connection_open_private(address.c_str(), &error);
        // dbus_bus_get_private() registers by itself, but a connection opened by address does not,
        // and the bus accepts no other calls before that. If registering fails, the connection is
        // closed here, as no poster owns it yet.
        if (connection && !dbus_bus_register(connection, &error)) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
            connection = nullptr;
        }
    }
    dbus_error_free(&error);
    return DBusStatusPoster(connection, ownProcessId);
}

bool DBusStatusPoster::isAppRunning() const
{
    if (!m_connection)
        return false;
    // One round trip: a name without an owner answers with an error.
    const Message reply = callBus(m_connection.get(), busService, "GetConnectionUnixProcessID",
                                  StatusBusAddress::serviceName);
    dbus_uint32_t ownerProcessId = 0;
    if (!reply || dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN
        || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT32, &ownerProcessId, DBUS_TYPE_INVALID))
        return false;
    // A name held by this very process does not count: with owner 4321 and own id 4321 the answer
    // is false, with own id 4400 it is true.
    return pid_t(ownerProcessId) != m_ownProcessId;
}

bool DBusStatusPoster::post(const ModuleStatusBoard::StatusCommandLine::Command& command) const
{
    if (!m_connection)
        return false;
    const Message signal(dbus_message_new_signal(StatusBusAddress::objectPath, StatusBusAddress::interfaceName,
                                                 StatusBusAddress::signalName));
    // Sending only puts the signal in the connection's queue, so success here does not yet mean
    // the bus has it.
    if (!signal || !appendDictionary(signal.get(), command)
        || !dbus_connection_send(m_connection.get(), signal.get(), nullptr))
        return false;
    // Messages leave in order, so once the bus answers this it has the signal too.
    const Message reply = callBus(m_connection.get(), "org.freedesktop.DBus.Peer", "Ping");
    return reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
}

} // namespace Brimvale

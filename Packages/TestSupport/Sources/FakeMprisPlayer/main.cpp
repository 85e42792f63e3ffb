// A stand-in music player for tests: owns one MPRIS name on the bus it is given and answers the
// Player interface from state the test sets through a control interface on the same object.
//
//     fake_mpris_player <bus address> <bus name> [--silent]
//
// Control (interface org.example.FakeMprisPlayer.Control, path /org/mpris/MediaPlayer2):
//   SetPlayerProperties(a{sv})  merge into the Player properties and announce the change
//   SetQuietProperties(a{sv})   merge without announcing, as players keep their Position
//   Seek(x)                     set Position (microseconds) and emit Seeked with it
//   CallLog() -> as             the Player and Properties methods called so far, by name
//   SetAnswering(b)             false holds every Player and Properties call; true answers them
//   ReleaseName()               give up the bus name, keep running
//   Quit()
// --silent starts with answering off.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString controlInterface = QStringLiteral("org.example.FakeMprisPlayer.Control");

// A map sent over D-Bus arrives packed as a QDBusArgument, and toMap() on that would give an empty
// map, so it is unpacked by cast first. A plain map passes through toMap(), and a value that is no
// map comes out empty.
QVariantMap demarshalled(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

// Splits incoming calls by interface. Control calls change the state and are answered at once;
// Player and Properties calls are logged, then go to answer() directly or wait in m_held until
// SetAnswering(true) sends them there.
class FakePlayer final : public QDBusVirtualObject {
public:
    FakePlayer(QDBusConnection connection, QString name, bool answering)
        : m_connection(std::move(connection))
        , m_name(std::move(name))
        , m_answering(answering)
    {
        m_player.insert(QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped"));
        m_player.insert(QStringLiteral("Metadata"), QVariantMap());
        // The type decides the D-Bus signature: qlonglong goes out as x, the type MPRIS gives
        // Position, where a plain int would go out as i.
        m_player.insert(QStringLiteral("Position"), qlonglong(0));
        m_root.insert(QStringLiteral("Identity"), QStringLiteral("Fake player"));
        m_root.insert(QStringLiteral("DesktopEntry"), QStringLiteral("fake-player"));
    }

    // Returning false leaves the call to Qt as not handled here. That includes a call that names
    // no interface, as only the three interface names are compared.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.interface() == controlInterface)
            return control(message);
        if (message.interface() != playerInterface && message.interface() != propertiesInterface)
            return false;
        // Tells Qt not to reply by itself, so the reply can be sent from answer(), possibly much
        // later.
        message.setDelayedReply(true);
        // Logged before the answering check, so CallLog also shows the calls still being held.
        // Only the member is kept: a Get on Properties is logged as "Get".
        m_log << message.member();
        if (m_answering)
            answer(message);
        else
            m_held << message;
        return true;
    }

    QString introspect(const QString&) const override { return {}; }

private:
    // Works even while answering is off; otherwise SetAnswering(true) could not get through. The
    // member and its argument count must both match, so Seek without an argument ends in the
    // UnknownMethod error. Argument types are not checked: text that is no number seeks to 0.
    bool control(const QDBusMessage& message)
    {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        const bool quiet = member == QLatin1String("SetQuietProperties");
        if ((member == QLatin1String("SetPlayerProperties") || quiet) && arguments.size() == 1) {
            const QVariantMap changed = demarshalled(arguments.at(0));
            QVariantMap announced;
            for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
                // Metadata is a map inside the map and can still be packed after the outer one is
                // unpacked. It is stored as a plain map, like the empty one from the constructor;
                // other values are kept as they came.
                const QVariant value = it.key() == QLatin1String("Metadata") ? QVariant(demarshalled(it.value()))
                                                                             : it.value();
                m_player.insert(it.key(), value);
                announced.insert(it.key(), value);
            }
            if (!quiet) {
                QDBusMessage signal = QDBusMessage::createSignal(path, propertiesInterface,
                                                                 QStringLiteral("PropertiesChanged"));
                // Carries just the keys of this call, not the whole state, and an empty list of
                // invalidated properties. Values are not compared with the old ones, so setting
                // "Playing" twice announces it twice.
                signal << playerInterface << announced << QStringList();
                m_connection.send(signal);
            }
            // Sent after the signal on the same connection, so a caller that has this reply knows
            // the signal has already gone out.
            m_connection.send(message.createReply());
        } else if (member == QLatin1String("Seek") && arguments.size() == 1) {
            // The position is absolute: Seek(90000000) puts Position at 90 seconds wherever it
            // was. A Seek on the Player interface, in contrast, is only logged and gets an empty
            // reply.
            const qlonglong position = arguments.at(0).toLongLong();
            m_player.insert(QStringLiteral("Position"), position);
            QDBusMessage signal = QDBusMessage::createSignal(path, playerInterface, QStringLiteral("Seeked"));
            signal << position;
            m_connection.send(signal);
            m_connection.send(message.createReply());
        } else if (member == QLatin1String("CallLog")) {
            m_connection.send(message.createReply(QVariant(m_log)));
        } else if (member == QLatin1String("SetAnswering") && arguments.size() == 1) {
            m_answering = arguments.at(0).toBool();
            m_connection.send(message.createReply());
            if (m_answering) {
                // The list is emptied before the calls are answered, so each gets one reply, in
                // order of arrival. Replies show the state as it is now: a Get of Position held at
                // 0 and released after Seek(5000000) answers 5000000.
                const QList<QDBusMessage> held = std::exchange(m_held, {});
                for (const QDBusMessage& call : held)
                    answer(call);
            }
        } else if (member == QLatin1String("ReleaseName")) {
            // Only the name goes; the object stays registered, so the process can still be reached
            // by its unique connection name.
            m_connection.unregisterService(m_name);
            m_connection.send(message.createReply());
        } else if (member == QLatin1String("Quit")) {
            m_connection.send(message.createReply());
            // Quitting waits for a later turn of the event loop, when the reply has been handed
            // over and this handler has returned.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        } else {
            m_connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

    // The pointer leads into this object's own map, so callers see the current values and must not
    // keep it longer than the object. Null means an unknown interface.
    const QVariantMap* properties(const QString& interfaceName) const
    {
        if (interfaceName == playerInterface)
            return &m_player;
        if (interfaceName == rootInterface)
            return &m_root;
        return nullptr;
    }

    // Player methods have no effect on the state: after Play, PlaybackStatus is still "Stopped"
    // until the test sets it. Properties calls are read-only, so Set ends in the error at the
    // bottom.
    void answer(const QDBusMessage& call)
    {
        if (call.interface() == playerInterface) {
            m_connection.send(call.createReply());
            return;
        }
        const QVariantList arguments = call.arguments();
        const QVariantMap* values = arguments.isEmpty() ? nullptr : properties(arguments.at(0).toString());
        if (call.member() == QLatin1String("GetAll") && values) {
            m_connection.send(call.createReply(QVariant(*values)));
        } else if (call.member() == QLatin1String("Get") && values && arguments.size() == 2
                   && values->contains(arguments.at(1).toString())) {
            // Get is specified to return a variant. Without the QDBusVariant wrapper the value
            // would go out under its own type, such as s for PlaybackStatus.
            m_connection.send(
                call.createReply(QVariant::fromValue(QDBusVariant(values->value(arguments.at(1).toString())))));
        } else {
            m_connection.send(call.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property")));
        }
    }

    // A handle to the connection main() opened, used for every signal and reply.
    QDBusConnection m_connection;
    const QString m_name;
    bool m_answering;
    QVariantMap m_player;
    QVariantMap m_root;
    // Grows for as long as the process runs; reading it through CallLog does not clear it.
    QStringList m_log;
    QList<QDBusMessage> m_held;
};

} // namespace

// Exits with 2 on wrong usage and 1 when the bus, the object path or the name cannot be had, so a
// test can tell them apart.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: fake_mpris_player <bus address> <bus name> [--silent]\n");
        return 2;
    }
    // Connects to the given address, not to the session bus of the environment. "fake" is merely
    // Qt's local label for the connection, not a name on the bus.
    QDBusConnection connection = QDBusConnection::connectToBus(arguments.at(1), QStringLiteral("fake"));
    if (!connection.isConnected()) {
        std::fprintf(stderr, "fake_mpris_player: cannot connect to the bus\n");
        return 1;
    }
    FakePlayer player(connection, arguments.at(2), !arguments.contains(QStringLiteral("--silent")));
    // The object comes first: a client that reacts to the name appearing then finds something to
    // call.
    if (!connection.registerVirtualObject(path, &player) || !connection.registerService(arguments.at(2))) {
        std::fprintf(stderr, "fake_mpris_player: cannot own %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return application.exec();
}

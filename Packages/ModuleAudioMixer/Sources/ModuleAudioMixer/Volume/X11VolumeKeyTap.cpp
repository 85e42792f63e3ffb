/*
 * Grabs the three volume keys on an X11 connection and turns each grabbed press into a key and a
 * step for the handler. Presses arrive either through the watch on the application's own
 * connection or from a caller of handleEvent(), and both paths meet in deliver(). The grab and the
 * handler are set together by a successful start() and cleared together by stop().
 */
#include <ModuleAudioMixer/Volume/X11VolumeKeyTap.h>

#include <HubCore/Logging/HubLog.h>

#include <QGuiApplication>

namespace ModuleAudioMixer {

namespace {

// XF86AudioRaiseVolume, XF86AudioLowerVolume, XF86AudioMute.
constexpr xcb_keysym_t raiseVolume = 0x1008FF13;
constexpr xcb_keysym_t lowerVolume = 0x1008FF11;
constexpr xcb_keysym_t muteVolume = 0x1008FF12;
constexpr std::uint16_t fineModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1;

bool onWayland()
{
    // A Qt application running through XWayland does not report a wayland platform, so the session
    // type is checked too.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
           || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

} // namespace

X11VolumeKeyTap::X11VolumeKeyTap() : m_connection(HubCore::X11Connection::application()), m_readsApplicationEvents(true)
{
}

X11VolumeKeyTap::X11VolumeKeyTap(HubCore::X11Connection connection)
    : m_connection(std::move(connection))
    , m_readsApplicationEvents(false)
{
}

X11VolumeKeyTap::~X11VolumeKeyTap() { stop(); }

std::optional<std::pair<VolumeKeyPress, double>> X11VolumeKeyTap::pressOf(const HubCore::X11KeyGrab::Press& press)
{
    VolumeKeyPress key;
    switch (press.keysym) {
    case raiseVolume: key.key = VolumeKey::up; break;
    case lowerVolume: key.key = VolumeKey::down; break;
    case muteVolume: key.key = VolumeKey::mute; break;
    default: return std::nullopt;
    }
    key.isDown = press.isDown;
    key.isRepeat = press.isRepeat;
    // Modifier bits outside the considered set are dropped before the exact comparisons below.
    // Shift without Alt matches neither set and gives no press.
    const std::uint16_t modifiers = press.modifiers & HubCore::X11KeyGrab::consideredModifiers;
    if (modifiers == 0)
        return std::pair{key, 1.0 / 16};
    if (modifiers == fineModifiers)
        return std::pair{key, 1.0 / 64};
    return std::nullopt;
}

bool X11VolumeKeyTap::start(Handler handler)
{
    // An earlier grab is released before the new one is tried, so a failed restart leaves the tap
    // stopped rather than on its old handler.
    stop();
    // Root grabs on Wayland see only X11 clients' keys: no takeover there.
    if (m_connection.hasFailed() || (m_readsApplicationEvents && onWayland()))
        return false;
    // The grab stays local until it succeeds; on failure it is destroyed here and m_grab remains
    // empty.
    auto grab = std::make_unique<HubCore::X11KeyGrab>(m_connection);
    std::vector<HubCore::X11KeyGrab::Binding> bindings;
    // Three keys with two modifier sets each make six bindings.
    for (xcb_keysym_t keysym : {raiseVolume, lowerVolume, muteVolume})
        for (std::uint16_t modifiers : {std::uint16_t(0), fineModifiers})
            bindings.push_back({keysym, modifiers});
    if (const auto grabbed = grab->grab(bindings); !grabbed) {
        qCInfo(HubCore::HubLog::logger(QStringLiteral("audioMixer")))
            << "The volume keys could not be grabbed:" << static_cast<int>(grabbed.error());
        return false;
    }
    m_grab = std::move(grab);
    m_handler = std::move(handler);
    // On a connection given by the caller nothing is watched, and presses arrive only through
    // handleEvent().
    if (m_readsApplicationEvents)
        m_grab->watchApplicationEvents([this](const HubCore::X11KeyGrab::Press& press) { deliver(press); });
    return true;
}

void X11VolumeKeyTap::stop()
{
    m_grab.reset();
    m_handler = nullptr;
}

bool X11VolumeKeyTap::handleEvent(const xcb_generic_event_t* event)
{
    if (!m_grab)
        return false;
    const auto press = m_grab->decode(event);
    if (!press)
        return false;
    deliver(*press);
    return true;
}

void X11VolumeKeyTap::deliver(const HubCore::X11KeyGrab::Press& press)
{
    const auto decoded = pressOf(press);
    if (!decoded || !m_handler)
        return;
    // The handler may stop the tap.
    const Handler handler = m_handler;
    // stop() clears m_handler, so a call through the member could destroy the function while it
    // runs; the local copy keeps it alive.
    handler(decoded->first, decoded->second);
}

} // namespace ModuleAudioMixer

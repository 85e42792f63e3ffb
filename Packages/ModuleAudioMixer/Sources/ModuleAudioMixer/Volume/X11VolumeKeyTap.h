#pragma once

#include <ModuleAudioMixer/Volume/VolumeKeyCatching.h>

#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/X11KeyGrab.h>

#include <memory>
#include <optional>

namespace ModuleAudioMixer {

// The volume keys through X11 grabs on the root window: plain (a step of 1/16) and with Shift
// and Alt (1/64). Only those two modifier sets are grabbed, so every other combination still
// reaches the desktop; a grabbed press the handler refuses cannot be handed on and is dropped.
// Fails to start where the key is held by another client, without X11, or on Wayland.
class X11VolumeKeyTap final : public VolumeKeyCatching {
public:
    // Qt's own connection, whose events arrive through a native event filter.
    X11VolumeKeyTap();
    // Any connection; its events are read by the caller and handed to handleEvent().
    explicit X11VolumeKeyTap(HubCore::X11Connection connection);
    ~X11VolumeKeyTap() override;

    bool start(Handler handler) override;
    void stop() override;

    // For a caller reading the connection's events itself: whether the event was a volume key.
    bool handleEvent(const xcb_generic_event_t* event);
    const HubCore::X11Connection& connection() const { return m_connection; }

    // The key and step of a press, or none (another key, or modifiers this does not answer).
    static std::optional<std::pair<VolumeKeyPress, double>> pressOf(const HubCore::X11KeyGrab::Press& press);

private:
    void deliver(const HubCore::X11KeyGrab::Press& press);

    HubCore::X11Connection m_connection;
    bool m_readsApplicationEvents;
    std::unique_ptr<HubCore::X11KeyGrab> m_grab;
    Handler m_handler;
};

} // namespace ModuleAudioMixer

#pragma once

#include <NotchKit/SystemEvents/NetworkAnnouncer.h>
#include <NotchKit/SystemEvents/NetworkState.h>

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <variant>

namespace HubDesign {
class AnimatedNumber;
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace NotchKit {

// The body of the network's loss and return peeks: symbol and title left of the camera; the
// outage and the link's name right of it. A loss peek's symbol bounces once when it first
// comes on screen, unless motion is reduced.
class NetworkPeekView : public QWidget {
    Q_OBJECT
public:
    struct Lost {
        // The kind of link that was last up, if one ever was.
        std::optional<NetworkState::Link> link;
        NetworkAnnouncer::Loss loss = NetworkAnnouncer::Loss::link;
        friend bool operator==(const Lost&, const Lost&) = default;
    };
    struct Restored {
        // The link now up.
        std::optional<NetworkState::Link> link;
        NetworkAnnouncer::Loss loss = NetworkAnnouncer::Loss::link;
        // Seconds the outage lasted.
        double after = 0;
        friend bool operator==(const Restored&, const Restored&) = default;
    };
    using Event = std::variant<Lost, Restored>;

    explicit NetworkPeekView(Event event, QWidget* parent = nullptr);

    // "Connection lost" / "No internet", or "Connected again" / "Internet is back".
    static QString title(bool lost, NetworkAnnouncer::Loss loss);
    static QString symbolName(const Event& event);
    // At most two of hours, minutes and seconds, abbreviated, zero units left out.
    static QString outageText(double seconds);

    const Event& event() const { return m_event; }
    // True once the view has come on screen with motion allowed.
    bool hasAppeared() const { return m_hasAppeared; }
    bool isBouncing() const;
    QColor symbolColor() const;

    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    QWidget* symbolView() const { return m_symbol; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    // "Down for …"; none for a loss.
    HubDesign::OneLineText* outageLabel() const { return m_outage; }
    // None when the event names no link.
    HubDesign::OneLineText* linkText() const { return m_link; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Event m_event;
    bool m_hasAppeared = false;
    HubDesign::AnimatedNumber* m_bounce;
    HubDesign::PeekLayout* m_layout;
    QWidget* m_symbol;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_outage = nullptr;
    HubDesign::OneLineText* m_link = nullptr;
};

} // namespace NotchKit

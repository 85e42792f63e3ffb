#pragma once

#include <HubDesign/Tokens/HubStatus.h>

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace NotchKit {

// One thing the island announces on its own: shown for a while as a peek, or handed to the
// system's notifications. Never changed after construction; copies share one payload.
class NotchActivity {
public:
    enum class Priority { low = 0, normal = 1, high = 2, critical = 3 };

    enum class Style { standard, preview, showcase };

    // How long the activity stays once it becomes current; only a constructor argument.
    class Lifetime {
    public:
        static Lifetime fixed(double seconds) { return Lifetime(Kind::fixed, seconds); }
        static Lifetime automatic() { return Lifetime(Kind::automatic, 0); }
        static Lifetime untilDismissed() { return Lifetime(Kind::untilDismissed, 0); }

        bool isFixed() const { return m_kind == Kind::fixed; }
        bool isAutomatic() const { return m_kind == Kind::automatic; }
        bool isUntilDismissed() const { return m_kind == Kind::untilDismissed; }
        // Meaningful for fixed lifetimes only.
        double fixedDuration() const { return m_seconds; }

        friend bool operator==(const Lifetime&, const Lifetime&) = default;

    private:
        enum class Kind { fixed, automatic, untilDismissed };
        Lifetime(Kind kind, double seconds) : m_kind(kind), m_seconds(seconds) {}
        Kind m_kind;
        double m_seconds;
    };

    // Builds the peek's body for the island that shows it; every island showing the activity
    // builds its own widget from the same factory.
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;
    using Action = std::function<void()>;

    NotchActivity(QUuid id, QString moduleID, Priority priority, Lifetime lifetime, Style style, QString title,
                  std::optional<QString> message, std::optional<HubDesign::HubStatus> status, bool isRequested,
                  bool isFeedback, Action action, ContentFactory content);

    // Low and normal last 3 s, high 5 s, critical until dismissed.
    static std::optional<double> automaticDuration(Priority priority);

    const QUuid& id() const { return d->id; }
    const QString& moduleID() const { return d->moduleID; }
    Priority priority() const { return d->priority; }
    // Seconds on screen once current; none means until dismissed. Zero or negative values are
    // kept as given: such an activity ends as soon as it becomes current.
    std::optional<double> duration() const { return d->duration; }
    Style style() const { return d->style; }
    const QString& title() const { return d->title; }
    const std::optional<QString>& message() const { return d->message; }
    std::optional<HubDesign::HubStatus> status() const { return d->status; }
    bool isRequested() const { return d->isRequested; }
    bool isFeedback() const { return d->isFeedback; }

    bool hasAction() const { return static_cast<bool>(d->action); }
    // Runs the click action on the calling (main) thread; does nothing without one.
    void runAction() const;
    const Action& action() const { return d->action; }

    // The peek's body, or nullptr when the activity has none.
    QWidget* makeContent(QWidget* parent) const;

    // The 36-character upper-case form used as the system notification's identifier.
    QString identifierText() const;

private:
    struct Data {
        QUuid id;
        QString moduleID;
        Priority priority;
        std::optional<double> duration;
        Style style;
        QString title;
        std::optional<QString> message;
        std::optional<HubDesign::HubStatus> status;
        bool isRequested;
        bool isFeedback;
        Action action;
        ContentFactory content;
    };
    std::shared_ptr<const Data> d;
};

inline constexpr std::array<NotchActivity::Priority, 4> allPriorities{
    NotchActivity::Priority::low, NotchActivity::Priority::normal, NotchActivity::Priority::high,
    NotchActivity::Priority::critical};

// 0 to 3 give low to critical; anything else gives none.
std::optional<NotchActivity::Priority> priorityFromRawValue(int rawValue);
constexpr int rawValue(NotchActivity::Priority priority) { return static_cast<int>(priority); }

constexpr size_t qHash(NotchActivity::Style style, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(style), seed);
}

constexpr size_t qHash(NotchActivity::Priority priority, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(priority), seed);
}

} // namespace NotchKit

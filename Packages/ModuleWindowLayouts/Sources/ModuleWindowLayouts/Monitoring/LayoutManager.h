#pragma once

#include <ModuleWindowLayouts/Geometry/DisplaySetup.h>
#include <ModuleWindowLayouts/Models/SavedLayout.h>
#include <ModuleWindowLayouts/Models/WindowRecord.h>

#include <HubCore/Platform/Scheduler.h>

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleWindowLayouts {

class LayoutStore;
class WindowAccessing;

// The window layouts' coordinator: the display setup it applies, whether the windows may be
// touched, the one operation under way, the last operation's outcome and the windows Undo goes
// back to. It follows the screens' changes, waits until they settle, and on a new setup forgets
// the old Undo state and, when the user allows it, restores that setup's automatic layout.
//
// Every save, restore and undo passes one gate (trust, nothing else under way) and answers
// later, on the main thread, through its callback; a manager destroyed meanwhile drops the
// answer. `changed()` tells only of real changes. Main thread only.
class LayoutManager : public QObject {
    Q_OBJECT
public:
    // The result of the last save, replace, restore or undo.
    struct Outcome {
        enum class Kind { saved, restored, undone, nothingToSave };
        Kind kind = Kind::nothingToSave;
        QString name;
        int count = 0;

        static Outcome saved(QString name, int windowCount) { return {Kind::saved, std::move(name), windowCount}; }
        static Outcome restored(QString name, int movedCount) { return {Kind::restored, std::move(name), movedCount}; }
        static Outcome undone(int movedCount) { return {Kind::undone, {}, movedCount}; }
        static Outcome nothingToSave() { return {}; }

        // One line for the layouts page, in the application's language.
        QString text() const;

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // Why an operation did not run; distinct from a run that found nothing to do.
    enum class Refusal {
        // No saved layout has the id.
        notFound,
        // Another save, replace, restore or undo is under way.
        busy,
        // The windows cannot be reached: no trust, or the window service has no display.
        noAccess,
    };

    using RestoreDone = std::function<void(std::expected<int, Refusal>)>;
    // The new layout, or none when there was no window to save.
    using SaveDone = std::function<void(std::expected<std::optional<SavedLayout>, Refusal>)>;
    using Done = std::function<void(std::expected<void, Refusal>)>;
    using TrustAnswer = std::function<void(bool trusted)>;

    struct Environment {
        std::shared_ptr<WindowAccessing> windows;
        NotchKit::ActivityPosting* activityCenter = nullptr;
        std::function<DisplaySetup()> currentSetup;
        // Seconds the screens must be quiet before a change is applied. No Linux desktop puts
        // windows back by itself on a display change, so there is nothing longer to wait for.
        double debounce = 1.5;
        // The wall date a layout is saved at.
        std::function<QDateTime()> now;
        // Whether the windows may be read and moved; answers once, later, on `context`'s thread
        // unless `context` is gone.
        std::function<void(QObject* context, TrustAnswer answer)> isTrusted;
        HubCore::Scheduler* scheduler = nullptr;

        // Over the application's X display, activity center, clock, scheduler and permissions.
        static Environment live(const NotchKit::AppServices& services);
    };

    static constexpr double trustPollInterval = 1;
    static constexpr double peekLifetime = 6;

    // `store` and the environment's services must outlive the manager. Reads the setup now and
    // asks for trust; observes nothing until start().
    LayoutManager(LayoutStore& store, QString moduleID, Environment environment, QObject* parent = nullptr);
    ~LayoutManager() override;

    LayoutStore& store() const { return m_store; }
    const QString& moduleID() const { return m_moduleID; }
    const DisplaySetup& setup() const { return m_setup; }
    bool isTrusted() const { return m_isTrusted; }
    bool isBusy() const { return m_isBusy; }
    const std::optional<Outcome>& lastOutcome() const { return m_lastOutcome; }
    const std::optional<QList<WindowRecord>>& undoSnapshot() const { return m_undoSnapshot; }
    bool isRunning() const { return m_isRunning; }

    // Follows the screens: added, removed, a new primary, and each screen's geometry.
    void start();
    // Stops following them, cancels the pending change and the trust poll, forgets Undo and
    // the outcome, and takes the module's peeks away.
    void stop();
    // One screen notice: the change is applied once the screens stay quiet for the debounce.
    void displaysChanged();

    // Asks for trust again; `isTrusted` follows the answer, which `answered` then gets too.
    void refreshTrust(TrustAnswer answered = {});
    // Asks again every second until trusted; one poll however often called.
    void waitForTrust();
    void stopWaitingForTrust();
    bool isWaitingForTrust() const { return m_trustPolling; }

    // Moves the windows to the layout's; answers how many moved. With `announces`, a restore
    // that moved a window shows the "Layout restored" peek with Undo.
    void restore(const QUuid& id, bool announces, RestoreDone done = {});
    // Saves the windows open now as a new layout of the applied setup, under `name` trimmed or
    // the default name.
    void saveCurrent(const QString& name, SaveDone done = {});
    // Replaces the layout's windows with the ones open now; name, setup and mark stay.
    void updateLayout(const QUuid& id, Done done = {});
    // Puts the windows back to where the last moving restore found them; works once.
    void undoRestore(Done done = {});
    // "Layout n" for the first n from one past the setup's count of distinct names that no
    // layout of the setup is called.
    QString defaultName() const;
    static QString numberedName(int number);

    // The id of the last "Layout restored" peek, while Undo may still take it away.
    const std::optional<QUuid>& peekID() const { return m_peekID; }

Q_SIGNALS:
    void changed();

private:
    using BeginDone = std::function<void(std::optional<Refusal>)>;
    // Grants the gate (isBusy becomes true) or tells why not; never both for one call.
    void begin(BeginDone done);
    void applyDisplayChange();
    void announceRestore(const SavedLayout& layout);
    void followScreen(QObject* screen);
    void scheduleTrustPoll(std::uint64_t poll);
    std::optional<SavedLayout> layout(const QUuid& id) const;

    void setSetup(const DisplaySetup& setup);
    void setTrusted(bool trusted);
    void setBusy(bool busy);
    void setLastOutcome(const std::optional<Outcome>& outcome);
    void setUndoSnapshot(const std::optional<QList<WindowRecord>>& snapshot);
    void setRunning(bool running);

    LayoutStore& m_store;
    QString m_moduleID;
    Environment m_environment;

    DisplaySetup m_setup;
    bool m_isTrusted = false;
    bool m_isBusy = false;
    std::optional<Outcome> m_lastOutcome;
    std::optional<QList<WindowRecord>> m_undoSnapshot;
    bool m_isRunning = false;

    QList<QMetaObject::Connection> m_screenConnections;
    HubCore::ScheduledTask m_debounceTask;
    HubCore::ScheduledTask m_trustTask;
    bool m_trustPolling = false;
    // Each poll's number, so an answer that arrives after the poll ended starts nothing.
    std::uint64_t m_trustPoll = 0;
    // A gate request waits for its trust answer; a second one meanwhile is refused as busy.
    bool m_beginPending = false;
    std::optional<QUuid> m_peekID;
};

} // namespace ModuleWindowLayouts

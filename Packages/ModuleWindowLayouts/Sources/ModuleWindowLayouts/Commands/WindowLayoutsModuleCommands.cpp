/*
 * Implements the layout requests of the module object itself: listing its layouts, and restoring
 * or saving one with a translated answer. Restore and save run in stages: a trust check, then the
 * choice of layout or name, then the manager's work, whose result arrives in a callback. Every
 * stage that ends the request does so through reply, which posts the outcome if asked and then
 * calls done. The callbacks check a guarded pointer first, so if the module is destroyed in
 * between, neither a post nor a call to done follows.
 */
#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <NotchKit/State/PostReply.h>

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace ModuleWindowLayouts {

using HubCore::CommandOutcome;
using HubCore::HubStatus;
using Refusal = LayoutManager::Refusal;

namespace {

// Used as the second field of answers that have no layout to name; answers about a particular
// layout put its name there.
QString moduleTitle() { return QCoreApplication::translate("WindowLayoutsModule", "Window Layouts"); }

CommandOutcome permissionNeeded()
{
    return {QCoreApplication::translate("WindowLayoutsModule", "Window Layouts needs the Accessibility permission. Allow it in Brimvale settings."), moduleTitle(),
            QCoreApplication::translate("WindowLayoutsModule", "Permission needed"), HubStatus::warning};
}

// The manager was busy or lost the windows after the permission check: not a success.
CommandOutcome refused(Refusal refusal)
{
    // busy and noAccess return from inside the switch; notFound leaves it and uses the final
    // return, so that every path yields an outcome.
    switch (refusal) {
    case Refusal::busy:
        return {QCoreApplication::translate("WindowLayoutsModule", "Window Layouts is busy with another layout. Try again in a moment."), moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "Busy"),
                HubStatus::warning};
    case Refusal::noAccess:
        return {QCoreApplication::translate("WindowLayoutsModule", "Window Layouts cannot reach the windows right now."), moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "No window access"),
                HubStatus::warning};
    case Refusal::notFound: break;
    }
    return {QCoreApplication::translate("WindowLayoutsModule", "That layout no longer exists."), moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "Not found"), HubStatus::warning};
}

LayoutChoice choice(const SavedLayout& layout)
{
    return {layout.id, layout.name, static_cast<int>(layout.windows.size())};
}

} // namespace

QList<LayoutChoice> WindowLayoutsModule::layoutChoices() const
{
    // Takes the current setup's layouts into a local list, so the sort below reorders this list
    // and not the store's.
    QList<SavedLayout> layouts = m_manager.store().layouts(m_manager.setup());
    // Later save times come first, and equal times keep the store's order because the sort is
    // stable.
    std::ranges::stable_sort(layouts, std::ranges::greater(), &SavedLayout::savedAt);
    QList<LayoutChoice> choices;
    // as_const keeps the loop from detaching the Qt list, which would copy it if its data were
    // shared.
    for (const SavedLayout& layout : std::as_const(layouts))
        choices.append(choice(layout));
    return choices;
}

std::optional<LayoutChoice> WindowLayoutsModule::layoutChoice(const QUuid& id) const
{
    // Goes through every setup's layouts, unlike layoutChoices, so an id from an earlier display
    // arrangement still resolves.
    for (const SavedLayout& layout : m_manager.store().layouts()) {
        if (layout.id == id)
            return choice(layout);
    }
    return std::nullopt;
}

void WindowLayoutsModule::reply(const CommandOutcome& outcome, bool posts, const OutcomeDone& done)
{
    // Posting comes before the callback, so the reply is already handed over when done runs and
    // whatever done does cannot hold it back.
    if (posts)
        NotchKit::postReply(m_replies, outcome, QString(moduleID));
    // done may be empty when the caller wants no answer; calling an empty std::function would
    // throw.
    if (done)
        done(outcome);
}

void WindowLayoutsModule::checkPermission(std::function<void(bool trusted)> then)
{
    // The trust answer may come after this object is gone. The continuations given to this method
    // use a plain this, so they must run only behind this check.
    QPointer<WindowLayoutsModule> guard(this);
    m_manager.refreshTrust([guard, then = std::move(then)](bool trusted) {
        if (guard)
            then(trusted);
    });
}

void WindowLayoutsModule::restoreLayout(const std::optional<QUuid>& id, OutcomeDone done)
{
    // id is captured by value, since the reference parameter may be dead by the time the callback
    // runs.
    checkPermission([this, id, done = std::move(done)](bool trusted) {
        if (!trusted) {
            reply(permissionNeeded(), true, done);
            return;
        }
        const LayoutStore& store = m_manager.store();
        // Holds a copy of the layout, so it stays usable after the loops below have finished with
        // their lists.
        std::optional<SavedLayout> chosen;
        if (!id) {
            // A request without an id prefers the layout the store names as automatic for this
            // setup; save times matter only if there is none.
            chosen = store.automaticLayout(m_manager.setup());
            if (!chosen) {
                // The newest; among equal dates the first in list order.
                for (const SavedLayout& layout : store.layouts(m_manager.setup())) {
                    // The first layout seen is taken because chosen is still empty, and later ones
                    // replace it only when strictly newer. Times 3, 8, 8 therefore end on the
                    // second.
                    if (!chosen || layout.savedAt > chosen->savedAt)
                        chosen = layout;
                }
            }
            if (!chosen) {
                // Having nothing saved yet is an ordinary state, so the outcome carries no warning
                // status.
                reply({QCoreApplication::translate("WindowLayoutsModule", "No layout is saved for these displays yet."), moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "None saved")}, true,
                      done);
                return;
            }
        } else {
            for (const SavedLayout& layout : store.layouts()) {
                if (layout.id == *id) {
                    chosen = layout;
                    break;
                }
            }
            // Checked before the fingerprint test, which reads through chosen and needs it to hold
            // a layout.
            if (!chosen) {
                reply(refused(Refusal::notFound), true, done);
                return;
            }
            // Comes before the restore, so frames saved for other displays are not applied to
            // these. The test is on the fingerprint, the same key that stands for a setup in
            // storage.
            if (chosen->setup.fingerprint != m_manager.setup().fingerprint) {
                reply({QCoreApplication::translate("WindowLayoutsModule", "\u201C%1\u201D was saved for a different set of displays.").arg(chosen->name),
                       chosen->name, QCoreApplication::translate("WindowLayoutsModule", "Other displays"), HubStatus::warning},
                      true, done);
                return;
            }
        }
        QPointer<WindowLayoutsModule> guard(this);
        // done is copied here, not moved: the enclosing lambda is not mutable, so its captures are
        // const. The layout's name travels along for the answer.
        m_manager.restore(chosen->id, true, [guard, name = chosen->name, done](std::expected<int, Refusal> moved) {
            if (!guard)
                return;
            // The result splits into a refusal, nothing moved, one window and several. The first
            // two are posted; the last two pass false, so a successful move reaches the caller
            // through done without a posted reply.
            if (!moved) {
                guard->reply(refused(moved.error()), true, done);
            } else if (*moved < 1) {
                guard->reply({QCoreApplication::translate("WindowLayoutsModule", "\u201C%1\u201D is already in place, or its windows are not open.").arg(name), name,
                              QCoreApplication::translate("WindowLayoutsModule", "Nothing to move")},
                             true, done);
            } else if (*moved == 1) {
                guard->reply({QCoreApplication::translate("WindowLayoutsModule", "Moved one window into \u201C%1\u201D.").arg(name), name, QCoreApplication::translate("WindowLayoutsModule", "Restored"),
                              HubStatus::ok},
                             false, done);
            } else {
                // The count replaces %n inside translate and the name replaces %1 afterwards, so
                // %n within a name is not expanded.
                guard->reply({QCoreApplication::translate("WindowLayoutsModule", "Moved %n windows into \u201C%1\u201D.",
                                                          nullptr, *moved)
                                  .arg(name),
                              name, QCoreApplication::translate("WindowLayoutsModule", "Restored"), HubStatus::ok},
                             false, done);
            }
        });
    });
}

void WindowLayoutsModule::saveLayout(const std::optional<QString>& name, OutcomeDone done)
{
    // A missing name turns into an empty one, and a longer one is cut: with a limit of 1024, a
    // name of 1500 UTF-16 units keeps its first 1024. The copy also outlives the reference
    // parameter.
    const QString given = name.value_or(QString()).left(maximumNameLength);
    checkPermission([this, given, done = std::move(done)](bool trusted) {
        if (!trusted) {
            reply(permissionNeeded(), true, done);
            return;
        }
        QPointer<WindowLayoutsModule> guard(this);
        m_manager.saveCurrent(given, [guard, done](std::expected<std::optional<SavedLayout>, Refusal> saved) {
            if (!guard)
                return;
            // The outer expected tells a refusal from a completed attempt and has to be tested
            // first, since *saved is valid only when it holds a value.
            if (!saved) {
                guard->reply(refused(saved.error()), true, done);
                return;
            }
            if (!*saved) {
                guard->reply({QCoreApplication::translate("WindowLayoutsModule", "There are no windows to save."), moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "Nothing to save"),
                              HubStatus::warning},
                             true, done);
                return;
            }
            // The first star opens the expected, the second the optional; both were tested above.
            // The answer uses the stored layout's name, which need not be the one given.
            const SavedLayout& layout = **saved;
            const int count = static_cast<int>(layout.windows.size());
            // Exactly 1 gets the fixed wording; 4 gives "with 4 windows", and the full stop is
            // added outside the translated text.
            const QString sentence =
                count == 1 ? QCoreApplication::translate("WindowLayoutsModule", "Saved \u201C%1\u201D with one window.").arg(layout.name)
                           : QCoreApplication::translate("WindowLayoutsModule", "Saved \u201C%1\u201D with %n windows",
                                                         nullptr, count)
                                     .arg(layout.name)
                                 + QLatin1Char('.');
            guard->reply({sentence, layout.name, QCoreApplication::translate("WindowLayoutsModule", "Saved"), HubStatus::ok}, true, done);
        });
    });
}

} // namespace ModuleWindowLayouts

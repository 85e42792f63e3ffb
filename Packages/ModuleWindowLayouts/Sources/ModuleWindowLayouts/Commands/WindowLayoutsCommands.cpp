/*
 * Answers requests to list, restore and save window layouts by driving the layout manager and its
 * store. Listing reads the store directly, while restoring and saving first ask the manager for
 * trust and go on in its callback. The manager's result comes back through a second callback, is
 * turned into a CommandOutcome and goes through one reply step that may post it and then calls the
 * caller's function. Both callbacks hold a guarded pointer, so a request whose command object is
 * gone ends silently, without calling done.
 */
#include <ModuleWindowLayouts/Commands/WindowLayoutsCommands.h>

#include <ModuleWindowLayouts/Commands/WindowLayoutsAnswers.h>
#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <NotchKit/State/PostReply.h>

#include <QPointer>

#include <algorithm>

namespace ModuleWindowLayouts {

using HubCore::CommandOutcome;
using Refusal = LayoutManager::Refusal;

namespace {

// Reduces a stored layout to its id, name and window count, so callers don't receive the window
// data itself.
LayoutChoice choice(const SavedLayout& layout)
{
    return {layout.id, layout.name, static_cast<int>(layout.windows.size())};
}

} // namespace

WindowLayoutsCommands::WindowLayoutsCommands(LayoutManager& manager, QString moduleID,
                                             NotchKit::ActivityPosting& replies, QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_moduleID(std::move(moduleID))
    , m_replies(replies)
{
}

QList<LayoutChoice> WindowLayoutsCommands::layoutChoices() const
{
    QList<SavedLayout> layouts = m_manager.store().layouts(m_manager.setup());
    // Descending by save time. Being stable, the sort leaves equal times in store order, which
    // agrees with the strict comparison in restoreLayout: both put the same layout first.
    std::ranges::stable_sort(layouts, std::ranges::greater(), &SavedLayout::savedAt);
    QList<LayoutChoice> choices;
    for (const SavedLayout& layout : std::as_const(layouts))
        choices.append(choice(layout));
    return choices;
}

std::optional<LayoutChoice> WindowLayoutsCommands::layoutChoice(const QUuid& id) const
{
    // Searches the layouts of all setups, so an id is found even when its displays are not the
    // ones connected now.
    for (const SavedLayout& layout : m_manager.store().layouts()) {
        if (layout.id == id)
            return choice(layout);
    }
    return std::nullopt;
}

void WindowLayoutsCommands::reply(const CommandOutcome& outcome, bool posts, const OutcomeDone& done)
{
    if (posts)
        NotchKit::postReply(m_replies, outcome, m_moduleID);
    // An empty std::function throws when called, so callers may pass none and still get the posted
    // reply.
    if (done)
        done(outcome);
}

void WindowLayoutsCommands::checkPermission(std::function<void(bool trusted)> then)
{
    // The callers' lambdas capture a plain this. Checking the guard before calling them is what
    // keeps that pointer valid when the trust answer arrives after destruction.
    QPointer<WindowLayoutsCommands> guard(this);
    m_manager.refreshTrust([guard, then = std::move(then)](bool trusted) {
        if (guard)
            then(trusted);
    });
}

void WindowLayoutsCommands::restoreLayout(const std::optional<QUuid>& id, OutcomeDone done)
{
    checkPermission([this, id, done = std::move(done)](bool trusted) {
        if (!trusted) {
            reply(WindowLayoutsAnswers::permissionNeeded(), true, done);
            return;
        }
        const LayoutStore& store = m_manager.store();
        std::optional<SavedLayout> chosen;
        if (!id) {
            chosen = store.automaticLayout(m_manager.setup());
            if (!chosen) {
                // The newest; among equal dates the first in list order.
                for (const SavedLayout& layout : store.layouts(m_manager.setup())) {
                    // Strictly later, so a tie keeps the earlier entry: times 5, 9, 9 choose the
                    // second layout.
                    if (!chosen || layout.savedAt > chosen->savedAt)
                        chosen = layout;
                }
            }
            if (!chosen) {
                reply(WindowLayoutsAnswers::noneSaved(), true, done);
                return;
            }
        } else {
            for (const SavedLayout& layout : store.layouts()) {
                if (layout.id == *id) {
                    chosen = layout;
                    break;
                }
            }
            if (!chosen) {
                reply(WindowLayoutsAnswers::refused(Refusal::notFound), true, done);
                return;
            }
            // Only an explicit id needs this check, since the other branch asks the store for the
            // current setup's layouts. The fingerprints alone are compared, not the display lists.
            if (chosen->setup.fingerprint != m_manager.setup().fingerprint) {
                reply(WindowLayoutsAnswers::otherDisplays(chosen->name), true, done);
                return;
            }
        }
        QPointer<WindowLayoutsCommands> guard(this);
        // The name is copied into the callback because chosen ends with this block, and the answer
        // needs it later.
        m_manager.restore(chosen->id, true, [guard, name = chosen->name, done](std::expected<int, Refusal> moved) {
            if (!guard)
                return;
            if (!moved)
                guard->reply(WindowLayoutsAnswers::refused(moved.error()), true, done);
            else
                guard->reply(WindowLayoutsAnswers::restored(name, *moved), *moved < 1, done);
        });
    });
}

void WindowLayoutsCommands::saveLayout(const std::optional<QString>& name, OutcomeDone done)
{
    // Cut and copied before the permission check, because name is a reference the later callback
    // must not rely on. No name becomes an empty one.
    const QString given = name.value_or(QString()).left(maximumNameLength);
    checkPermission([this, given, done = std::move(done)](bool trusted) {
        if (!trusted) {
            reply(WindowLayoutsAnswers::permissionNeeded(), true, done);
            return;
        }
        QPointer<WindowLayoutsCommands> guard(this);
        m_manager.saveCurrent(given, [guard, done](std::expected<std::optional<SavedLayout>, Refusal> saved) {
            if (!guard)
                return;
            if (!saved) {
                guard->reply(WindowLayoutsAnswers::refused(saved.error()), true, done);
                return;
            }
            // The expected holds a value but the optional inside is empty: the save was not
            // refused, there was just nothing to store.
            if (!*saved) {
                guard->reply(WindowLayoutsAnswers::nothingToSave(), true, done);
                return;
            }
            const SavedLayout& layout = **saved;
            guard->reply(WindowLayoutsAnswers::saved(layout.name, static_cast<int>(layout.windows.size())), true, done);
        });
    });
}

} // namespace ModuleWindowLayouts

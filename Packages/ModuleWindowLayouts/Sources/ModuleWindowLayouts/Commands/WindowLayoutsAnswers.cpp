/*
 * Builds the translated outcomes that the layout commands hand back, one function per situation.
 * The functions keep no state: each takes what its sentence needs, looks the text up in one shared
 * translation context and returns a finished CommandOutcome, leaving posting and callbacks to the
 * caller. Answers about a known layout carry its name in the second field, the others the module's
 * title. Failures are marked as warnings and successes as ok, while the two neutral answers leave
 * the status at its default.
 */
#include <ModuleWindowLayouts/Commands/WindowLayoutsAnswers.h>

#include <QCoreApplication>

namespace ModuleWindowLayouts::WindowLayoutsAnswers {

using HubCore::CommandOutcome;
using HubCore::HubStatus;
using Refusal = LayoutManager::Refusal;

namespace {

// Looked up on each call rather than kept in a static, so the title follows the translator
// installed at that moment.
QString moduleTitle() { return QCoreApplication::translate("WindowLayoutsModule", "Window Layouts"); }

} // namespace

CommandOutcome permissionNeeded()
{
    return {
        QCoreApplication::translate(
            "WindowLayoutsModule", "Window Layouts needs the Accessibility permission. Allow it in Brimvale settings."),
        moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "Permission needed"), HubStatus::warning};
}

CommandOutcome refused(Refusal refusal)
{
    // There is no default case: notFound breaks out to the return below, which also gives an
    // answer for a value outside the enumerators.
    switch (refusal) {
    case Refusal::busy:
        return {QCoreApplication::translate("WindowLayoutsModule",
                                            "Window Layouts is busy with another layout. Try again in a moment."),
                moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "Busy"), HubStatus::warning};
    case Refusal::noAccess:
        return {
            QCoreApplication::translate("WindowLayoutsModule", "Window Layouts cannot reach the windows right now."),
            moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "No window access"), HubStatus::warning};
    case Refusal::notFound: break;
    }
    return {QCoreApplication::translate("WindowLayoutsModule", "That layout no longer exists."), moduleTitle(),
            QCoreApplication::translate("WindowLayoutsModule", "Not found"), HubStatus::warning};
}

CommandOutcome noneSaved()
{
    return {QCoreApplication::translate("WindowLayoutsModule", "No layout is saved for these displays yet."),
            moduleTitle(), QCoreApplication::translate("WindowLayoutsModule", "None saved")};
}

CommandOutcome otherDisplays(const QString& name)
{
    return {
        QCoreApplication::translate("WindowLayoutsModule", "\u201C%1\u201D was saved for a different set of displays.")
            .arg(name),
        name, QCoreApplication::translate("WindowLayoutsModule", "Other displays"), HubStatus::warning};
}

CommandOutcome restored(const QString& name, int moved)
{
    // Nothing moved is neither a success nor a warning, so no status is passed here.
    if (moved < 1) {
        return {QCoreApplication::translate("WindowLayoutsModule",
                                            "\u201C%1\u201D is already in place, or its windows are not open.")
                    .arg(name),
                name, QCoreApplication::translate("WindowLayoutsModule", "Nothing to move")};
    }
    // One window has its own sentence, so the English reads correctly without plural forms loaded:
    // 1 gives "Moved one window", 3 falls through to "Moved 3 windows".
    if (moved == 1) {
        return {QCoreApplication::translate("WindowLayoutsModule", "Moved one window into \u201C%1\u201D.").arg(name),
                name, QCoreApplication::translate("WindowLayoutsModule", "Restored"), HubStatus::ok};
    }
    // translate puts the count in for %n before arg fills %1, so a layout name that itself
    // contains %n stays as typed.
    return {QCoreApplication::translate("WindowLayoutsModule", "Moved %n windows into \u201C%1\u201D.", nullptr, moved)
                .arg(name),
            name, QCoreApplication::translate("WindowLayoutsModule", "Restored"), HubStatus::ok};
}

CommandOutcome nothingToSave()
{
    return {QCoreApplication::translate("WindowLayoutsModule", "There are no windows to save."), moduleTitle(),
            QCoreApplication::translate("WindowLayoutsModule", "Nothing to save"), HubStatus::warning};
}

CommandOutcome saved(const QString& name, int windowCount)
{
    // A count of 1 takes the first text and every other count, zero included, the %n one. That
    // text has no full stop of its own; it is appended after the name is filled in.
    const QString sentence =
        windowCount == 1
            ? QCoreApplication::translate("WindowLayoutsModule", "Saved \u201C%1\u201D with one window.").arg(name)
            : QCoreApplication::translate("WindowLayoutsModule", "Saved \u201C%1\u201D with %n windows", nullptr,
                                          windowCount)
                      .arg(name)
                  + QLatin1Char('.');
    return {sentence, name, QCoreApplication::translate("WindowLayoutsModule", "Saved"), HubStatus::ok};
}

} // namespace ModuleWindowLayouts::WindowLayoutsAnswers

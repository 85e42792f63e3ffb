/*
 * Writes a JSON snapshot of what the islands and the application's windows show, each time the
 * process receives SIGUSR1. The signal handler sends a byte through a socket pair, and the event
 * loop drains it, builds the report and replaces the file. Peeks may be gone before anyone asks,
 * so they are recorded as the layout changes and added to each report as a history. The handler's
 * descriptor is shared by the whole process, so one reporter at a time can listen.
 */
#include <App/Diagnostics/ViewReporter.h>

#include <App/AppDelegate.h>
#include <App/Settings/SettingsView.h>
#include <App/Settings/SettingsWindow.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Views/CompactView.h>
#include <NotchKit/Views/ExpandedView.h>
#include <NotchKit/Views/IslandSettingsButton.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Views/PeekView.h>
#include <NotchKit/Window/NotchPanel.h>
#include <NotchKit/Window/NotchWindowController.h>

#include <HubCore/Platform/PrivateFile.h>

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Brimvale {

namespace {

// The write end of the report-signal pipe; a signal handler may do no more than write to it.
int reportSignalDescriptor = -1;

// Only async-signal-safe calls are allowed here, so building and writing the report is left to the
// notifier on the event loop.
void forwardReportSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(reportSignalDescriptor, &byte, 1);
}

// There is no default case, so a kind not listed here comes out as an empty string; add new kinds
// to the switch.
QString stateName(NotchKit::NotchState::Kind kind)
{
    switch (kind) {
    case NotchKit::NotchState::Kind::idle: return QStringLiteral("idle");
    case NotchKit::NotchState::Kind::compact: return QStringLiteral("compact");
    case NotchKit::NotchState::Kind::peek: return QStringLiteral("peek");
    case NotchKit::NotchState::Kind::expanded: return QStringLiteral("expanded");
    }
    return {};
}

QString styleName(NotchKit::NotchActivity::Style style)
{
    switch (style) {
    case NotchKit::NotchActivity::Style::standard: return QStringLiteral("standard");
    case NotchKit::NotchActivity::Style::preview: return QStringLiteral("preview");
    case NotchKit::NotchActivity::Style::showcase: return QStringLiteral("showcase");
    }
    return {};
}

// Accepts null and gives an empty string for it, so callers can pass on a view that may not be
// there.
QString className(const QObject* object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

QJsonObject describe(const NotchKit::NotchActivity& activity)
{
    return {{QStringLiteral("id"), activity.id().toString(QUuid::WithoutBraces)},
            {QStringLiteral("module"), activity.moduleID()},
            {QStringLiteral("style"), styleName(activity.style())},
            {QStringLiteral("title"), activity.title()}};
}

// Gives x, y, width and height in screen coordinates: a widget of 80 by 24 whose top left corner
// is at (100, 40) becomes [100, 40, 80, 24].
QJsonArray globalRect(const QWidget& widget)
{
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), widget.width(), widget.height()};
}

QString paneName(const SettingsPane& pane)
{
    switch (pane.kind) {
    case SettingsPane::Kind::general: return QStringLiteral("general");
    case SettingsPane::Kind::notch: return QStringLiteral("notch");
    // The prefix keeps a module's page apart from the fixed ones: a module with the ID "about"
    // gives "module:about", not "about".
    case SettingsPane::Kind::module: return QStringLiteral("module:") + pane.moduleID;
    case SettingsPane::Kind::about: return QStringLiteral("about");
    }
    return {};
}

// What the island's content view holds now.
QJsonObject describeContent(const QWidget* content)
{
    // Content may be null: the view name is then empty, each cast below fails, and no other key is
    // added.
    QJsonObject shown{{QStringLiteral("view"), className(content)}};
    if (const auto* compact = qobject_cast<const NotchKit::CompactView*>(content)) {
        // Leading and trailing indicators share one list, the leading ones first, so the reader
        // cannot tell where one side ends.
        shown.insert(QStringLiteral("indicators"),
                     QJsonArray::fromStringList(compact->leadingIDs() + compact->trailingIDs()));
    } else if (const auto* peek = qobject_cast<const NotchKit::PeekView*>(content)) {
        shown.insert(QStringLiteral("activity"), describe(peek->activity()));
        shown.insert(QStringLiteral("body"), className(peek->content()));
    } else if (const auto* expanded = qobject_cast<const NotchKit::ExpandedView*>(content)) {
        shown.insert(QStringLiteral("page"), expanded->pageModuleID());
        shown.insert(QStringLiteral("pageView"), className(expanded->page()));
        // What a pointer can press on the page, by its text.
        QJsonArray buttons;
        if (const QWidget* page = expanded->page()) {
            // The search goes through all levels below the page. Hidden buttons and those without
            // a text, such as ones with only an icon, are left out.
            for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
                if (button->isVisible() && !button->text().isEmpty())
                    buttons.append(QJsonObject{{QStringLiteral("text"), button->text()},
                                               {QStringLiteral("rect"), globalRect(*button)},
                                               {QStringLiteral("underPointer"), button->underMouse()}});
            }
        }
        // Added even when the list is empty, so an expanded view has this key whether or not it
        // has a page. The gear's keys below appear only while the gear is visible.
        shown.insert(QStringLiteral("buttons"), buttons);
        if (const auto* gear = expanded->findChild<NotchKit::IslandSettingsButton*>(); gear && gear->isVisible()) {
            shown.insert(QStringLiteral("gear"), globalRect(*gear));
            shown.insert(QStringLiteral("gearUnderPointer"), gear->underMouse());
        }
    }
    return shown;
}

} // namespace

ViewReporter::ViewReporter(AppDelegate& delegate, QString path, QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_path(std::move(path))
{
    // The window controller exists only after AppDelegate::launch() has got past the bus name. A
    // reporter made before that would never be connected and would record no peeks.
    if (NotchKit::NotchWindowController* island = m_delegate.windowController()) {
        // A turn later, so the views have followed the state the model just took.
        connect(island, &NotchKit::NotchWindowController::layoutChanged, this,
                [this] { QTimer::singleShot(0, this, [this] { recordPeeks(); }); });
    }
}

ViewReporter::~ViewReporter()
{
    // Only the reporter that listens owns the handler and the descriptors. The signal is taken off
    // the handler before the descriptors are closed, so it cannot write to a closed or reused
    // number, and the -1 lets another reporter listen later.
    if (m_notifier) {
        ::signal(SIGUSR1, SIG_DFL);
        ::close(reportSignalDescriptor);
        ::close(m_signalReader);
        reportSignalDescriptor = -1;
    }
}

std::unique_ptr<ViewReporter> ViewReporter::fromEnvironment(AppDelegate& delegate)
{
    // Without the variable no reporter is made and SIGUSR1 keeps the effect it had.
    const QString path = qEnvironmentVariable(environmentVariable);
    if (path.isEmpty())
        return nullptr;
    auto reporter = std::make_unique<ViewReporter>(delegate, path);
    reporter->listenForSignal();
    return reporter;
}

// Adds each peek now on a display to the history once. Layout changes come repeatedly for the same
// peek, and several displays may show it, so its ID is remembered; the first display found showing
// it supplies the view name.
void ViewReporter::recordPeeks()
{
    NotchKit::NotchWindowController* island = m_delegate.windowController();
    if (!island)
        return;
    for (const NotchKit::DisplayID id : island->sessionDisplayIDs()) {
        const NotchKit::NotchViewModel* model = island->viewModel(id);
        // A display may have no model, so the activity is read only through one, and the test
        // below checks the model again before using its state.
        const std::optional<NotchKit::NotchActivity> activity = model ? model->peekActivity() : std::nullopt;
        if (!model || !model->state().isPeek() || !activity || m_recorded.contains(activity->id()))
            continue;
        m_recorded.insert(activity->id());
        QJsonObject entry = describe(*activity);
        const NotchKit::NotchPanel* panel = island->panel(id);
        const auto* root = panel ? qobject_cast<const NotchKit::NotchRootView*>(panel->contentView()) : nullptr;
        entry.insert(QStringLiteral("view"), className(root ? root->content() : nullptr));
        m_peeks.append(entry);
        // One entry is added at a time, so removing the oldest is enough to keep to the limit. Its
        // ID stays in m_recorded, so a dropped peek that is still showing is not added again.
        if (m_peeks.size() > peekHistoryLimit)
            m_peeks.removeFirst();
    }
}

QJsonObject ViewReporter::report() const
{
    QJsonArray islands;
    if (NotchKit::NotchWindowController* island = m_delegate.windowController()) {
        for (const NotchKit::DisplayID id : island->sessionDisplayIDs()) {
            const NotchKit::NotchViewModel* model = island->viewModel(id);
            if (!model)
                continue;
            QStringList indicators;
            for (const auto& indicator : model->compactIndicators())
                indicators << indicator.id;
            QJsonObject entry{{QStringLiteral("state"), stateName(model->state().kind())},
                              {QStringLiteral("visible"), model->isVisible()},
                              {QStringLiteral("tab"), model->state().tab()},
                              {QStringLiteral("compactIndicators"), QJsonArray::fromStringList(indicators)}};
            // This asks only for an activity, while recordPeeks() also wants the state to be a
            // peek, so the key can appear beside another state.
            if (const std::optional<NotchKit::NotchActivity> activity = model->peekActivity())
                entry.insert(QStringLiteral("peek"), describe(*activity));
            const NotchKit::NotchPanel* panel = island->panel(id);
            const auto* root = panel ? qobject_cast<const NotchKit::NotchRootView*>(panel->contentView()) : nullptr;
            // Without a panel, or with another kind of content view in it, the entry keeps the
            // model's values and lacks these two keys.
            if (root) {
                entry.insert(QStringLiteral("content"), describeContent(root->content()));
                entry.insert(QStringLiteral("island"), globalRect(*root->island()));
            }
            islands.append(entry);
        }
    }

    QJsonArray windows;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        // The same test as in AppDelegate::activateApplication(), so the windows listed are the
        // ones that a second launch would raise.
        if (!widget->isVisible() || qobject_cast<const NotchKit::NotchPanel*>(widget)
            || (type != Qt::Window && type != Qt::Dialog) || widget->inherits("QSystemTrayIconSys"))
            continue;
        QJsonObject entry{{QStringLiteral("class"), className(widget)},
                          {QStringLiteral("title"), widget->windowTitle()}};
        // A settings window may have no view, and its view may highlight no pane; the entry then
        // goes without the page keys or without the page name.
        if (const auto* settings = qobject_cast<const SettingsWindow*>(widget); settings && settings->view()) {
            if (const std::optional<SettingsPane> pane = settings->view()->highlightedPane())
                entry.insert(QStringLiteral("page"), paneName(*pane));
            entry.insert(QStringLiteral("pageView"), className(settings->view()->page()));
        }
        windows.append(entry);
    }
    return {{QStringLiteral("serial"), m_serial},
            {QStringLiteral("islands"), islands},
            {QStringLiteral("peeksShown"), m_peeks},
            {QStringLiteral("windows"), windows}};
}

bool ViewReporter::write()
{
    // Raised before the report is built, so each file written carries a new number. A failed
    // replace does not take it back, and the reader then sees a gap.
    ++m_serial;
    return HubCore::PrivateFile::replace(m_path, QJsonDocument(report()).toJson(QJsonDocument::Compact)).has_value();
}

bool ViewReporter::listenForSignal()
{
    // Asking again on the same reporter does no harm. The next test refuses a second reporter,
    // which would otherwise take over the one descriptor the handler writes to.
    if (m_notifier)
        return true;
    if (reportSignalDescriptor >= 0)
        return false;
    int descriptors[2];
    // The pair must not block: the loop that empties it ends when read() finds nothing and fails,
    // and on a blocking socket it would hang the event loop there. The handler's write cannot
    // stall either.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, descriptors) != 0)
        return false;
    reportSignalDescriptor = descriptors[0];
    m_signalReader = descriptors[1];
    m_notifier = new QSocketNotifier(m_signalReader, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Requests that came at once get one report.
        char bytes[64];
        // With 100 bytes waiting, the reads can give 64, then 36, then -1, and a single report
        // follows. Bytes left behind would fire the notifier again for requests already answered.
        while (::read(m_signalReader, bytes, sizeof bytes) > 0) {
        }
        write();
    });
    struct sigaction action = {};
    action.sa_handler = forwardReportSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The handler goes in last, when the descriptor and the notifier are ready for its first byte.
    return sigaction(SIGUSR1, &action, nullptr) == 0;
}

} // namespace Brimvale

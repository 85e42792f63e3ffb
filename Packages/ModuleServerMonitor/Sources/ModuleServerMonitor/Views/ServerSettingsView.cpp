/*
 * Builds the settings page once and then keeps it in step with the store and the monitor. User
 * input goes straight to the store, whose change signals come back to the sync methods, which
 * redraw the controls from the stored values. Signal blockers stop that redraw from being taken
 * for new input and written back. Server rows are thrown away and rebuilt on each server or
 * snapshot change, so pointers to row widgets hold only until the next one.
 */
#include <ModuleServerMonitor/Views/ServerSettingsView.h>

#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Monitoring/ThresholdEvaluator.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>
#include <ModuleServerMonitor/Views/ServerEditorView.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ModuleServerMonitor {

namespace {

// Shared by the pending circle and the status dot, so the texts beside them do not shift when a
// first result arrives.
constexpr double rowSymbolSize = 10;

// The grey circle of a server that has no result yet.
class PendingCircle final : public QWidget {
public:
    explicit PendingCircle(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(static_cast<int>(rowSymbolSize), static_cast<int>(rowSymbolSize));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read from the palette at each paint, so the circle follows a change between light and
        // dark colours.
        QColor grey = palette().color(QPalette::WindowText);
        grey.setAlphaF(0.18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(grey);
        painter.drawEllipse(QRectF(rect()));
    }
};

// A label left on its default format guesses whether its text is markup; a server name with tags
// in it would then be rendered instead of shown as typed.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One line of outside text, cut at its end instead of widening the page.
QLabel* elidedLabel(const QString& text, const QFont& font, QWidget* parent)
{
    // Starts empty because the cut below is measured with the label's font, which has to be set
    // first.
    auto* label = plainLabel({}, parent);
    label->setFont(font);
    // Ignored makes the layout disregard the text's own width, so a long name takes the space that
    // is left and does not push the buttons out.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    // Outside text may hold line breaks and direction marks: shown on one line, as plain text.
    QString oneLine = text;
    oneLine.replace(QChar(u'\n'), QChar(u' ')).replace(QChar(u'\r'), QChar(u' '));
    // The cut is made once, at 360 pixels, and does not follow later resizing.
    label->setText(label->fontMetrics().elidedText(oneLine, Qt::ElideRight, 360));
    // Keeps the text as it came, uncut and with its line breaks, for whoever needs the whole
    // value.
    label->setProperty("fullText", text);
    return label;
}

QSlider* thresholdSlider(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // The range also limits what syncAlerts can show: setValue pulls anything outside 50 to 99 to
    // the nearer end.
    slider->setRange(ServerSettingsView::thresholdMinimumPercent, ServerSettingsView::thresholdMaximumPercent);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setFixedWidth(ServerSettingsView::sliderWidth);
    return slider;
}

} // namespace

ServerSettingsView::ServerSettingsView(ServerMonitor& monitor, ServerChecking& checker,
                                       OpenPrivacySettings openPrivacySettings, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_checker(checker)
    , m_openPrivacySettings(std::move(openPrivacySettings))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s20));

    // Servers.
    auto* servers = new HubDesign::SettingsSection(
        tr("Servers"), tr("Brimvale signs in with your own SSH keys through ssh-agent and never stores a password."),
        this);
    // The rows get a host of their own because syncServers deletes every direct child widget of
    // it. The add button sits outside and so survives a rebuild.
    m_rowsHost = new QWidget(servers);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    servers->addWidget(m_rowsHost);
    m_addServer = new QPushButton(HubDesign::SystemSymbol::text(u"plus") + QStringLiteral(" ") + tr("Add Server…"),
                                  servers);
    m_addServer->setFlat(true);
    servers->addWidget(m_addServer);
    layout->addWidget(servers);
    // No server passed means a fresh draft with a new id.
    connect(m_addServer, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });

    // Local network.
    m_localNetwork = new HubDesign::SettingsSection(std::nullopt, {}, this);
    auto* note = new HubDesign::SettingsRow(
        tr("Brimvale is kept from servers on your local network. Allow Brimvale to reach the local network in your "
           "desktop's privacy settings."),
        {}, nullptr, m_localNetwork);
    note->setSymbol(QStringLiteral("exclamationmark.triangle.fill"), HubDesign::color(HubCore::HubStatus::warning));
    note->titleLabel()->setWordWrap(true);
    m_localNetwork->addWidget(note);
    m_openPrivacy = new QPushButton(tr("Open Desktop Settings"), m_localNetwork);
    // Without a callback the button stays visible but disabled.
    m_openPrivacy->setEnabled(static_cast<bool>(m_openPrivacySettings));
    m_localNetwork->addWidget(m_openPrivacy);
    layout->addWidget(m_localNetwork);
    connect(m_openPrivacy, &QPushButton::clicked, this, [this] {
        if (m_openPrivacySettings)
            m_openPrivacySettings();
    });

    // Alerts.
    auto* alerts = new HubDesign::SettingsSection(
        tr("Alerts"),
        tr("You are also alerted when an SSL certificate has less than 14 days left, a domain less than 30, or a server "
           "stops responding."),
        this);
    m_interval = new QComboBox;
    // Each entry carries its seconds as item data. The handler below reads them back from there
    // and syncAlerts searches by them, so neither depends on the translated title.
    for (const int seconds : checkIntervals)
        m_interval->addItem(intervalTitle(seconds), seconds);
    alerts->addWidget(new HubDesign::SettingsRow(tr("Check every"), {}, m_interval, alerts));
    // The pointers are taken by reference, so one call builds a row and also fills the two member
    // fields given to it.
    const auto thresholdRow = [&](const QString& title, QSlider*& slider, QLabel*& percent) {
        auto* control = new QWidget;
        auto* row = new QHBoxLayout(control);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s10));
        slider = thresholdSlider(control);
        percent = plainLabel({}, control);
        // A fixed width keeps the slider in place while the number beside it changes its length.
        percent->setFixedWidth(percentWidth);
        percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(slider, 0, Qt::AlignVCenter);
        row->addWidget(percent, 0, Qt::AlignVCenter);
        alerts->addWidget(new HubDesign::SettingsRow(title, {}, control, alerts));
    };
    thresholdRow(tr("Disk alert at"), m_disk, m_diskPercent);
    thresholdRow(tr("Memory alert at"), m_memory, m_memoryPercent);
    auto* recovery = new HubDesign::SettingsSwitch(tr("Tell me when a server is back online"), {}, alerts);
    m_recovery = recovery->toggle();
    alerts->addWidget(recovery);
    layout->addWidget(alerts);
    layout->addStretch(1);

    ServerStore& store = monitor.store();
    // Only a user's move writes; the signals of the syncs below are blocked.
    connect(m_interval, &QComboBox::activated, this,
            [this](int index) { m_monitor.store().setCheckInterval(m_interval->itemData(index).toInt()); });
    // Both limits are stored as one value: the current pair is read, one field replaced and the
    // pair written back, so the memory limit is kept. The slider counts in whole percent and the
    // store in fractions: 85 becomes 0.85.
    connect(m_disk, &QSlider::valueChanged, this, [this](int percent) {
        Thresholds thresholds = m_monitor.store().thresholds();
        thresholds.disk = percent / 100.0;
        m_monitor.store().setThresholds(thresholds);
    });
    // The same read, change and write as for the disk, this time keeping the disk limit.
    connect(m_memory, &QSlider::valueChanged, this, [this](int percent) {
        Thresholds thresholds = m_monitor.store().thresholds();
        thresholds.memory = percent / 100.0;
        m_monitor.store().setThresholds(thresholds);
    });
    // clicked is sent for a user's click but not for setChecked, so syncAlerts does not set it
    // off.
    connect(m_recovery, &QCheckBox::clicked, this, [this](bool on) { m_monitor.store().setAnnouncesRecovery(on); });

    // The note depends on the server list too: removing the last denied server has to hide it.
    connect(&store, &ServerStore::serversChanged, this, [this] {
        syncServers();
        syncLocalNetwork();
    });
    // A new snapshot can change a row's status as well as the reason a server is out of reach, so
    // both parts are redrawn.
    connect(&monitor, &ServerMonitor::snapshotsChanged, this, [this] {
        syncServers();
        syncLocalNetwork();
    });
    connect(&store, &ServerStore::checkIntervalChanged, this, &ServerSettingsView::syncAlerts);
    connect(&store, &ServerStore::thresholdsChanged, this, &ServerSettingsView::syncAlerts);
    connect(&store, &ServerStore::announcesRecoveryChanged, this, &ServerSettingsView::syncAlerts);

    // The controls hold no stored values until this first pass. It must come after all widgets are
    // built, since the three methods use them unchecked.
    syncServers();
    syncLocalNetwork();
    syncAlerts();
}

// Picks the largest unit that fits without a fraction of an hour: 30 gives "30 seconds", 300 "5
// minutes" and 7200 "2 hours", while 5400 stays "90 minutes" because it is no whole number of
// hours. One of a unit has its own text, as the plural form would read wrongly.
QString ServerSettingsView::intervalTitle(int seconds)
{
    const QLocale locale;
    if (seconds < 60)
        return seconds == 1 ? tr("1 second") : tr("%1 seconds").arg(locale.toString(seconds));
    if (seconds < 3600 || seconds % 3600 != 0) {
        const int minutes = seconds / 60;
        return minutes == 1 ? tr("1 minute") : tr("%1 minutes").arg(locale.toString(minutes));
    }
    const int hours = seconds / 3600;
    return hours == 1 ? tr("1 hour") : tr("%1 hours").arg(locale.toString(hours));
}

// One denied server is enough, and the search stops there. The answer comes from the latest
// snapshots and is not cached.
bool ServerSettingsView::hasLocalNetworkDenial() const
{
    for (const Server& server : m_monitor.store().servers()) {
        const Reachability reachability = m_monitor.snapshot(server.id).reachability;
        // A server that is reachable or not yet checked has no failure, so its presence is tested
        // before the kind is read.
        if (reachability.failure() && reachability.failure()->kind() == ServerFailure::Kind::localNetworkDenied)
            return true;
    }
    return false;
}

// At most one editor is open at a time; a second request is dropped while the first sheet exists.
// The editor works on a draft copy, so the stored server is untouched by opening it.
void ServerSettingsView::openEditor(const std::optional<Server>& server)
{
    if (m_editor)
        return;
    Server draft;
    if (server) {
        draft = *server;
    } else {
        // The id is given before the editor opens, so the draft can be told apart from stored
        // servers from the start.
        draft.id = QUuid::createUuid();
    }
    // Decided by looking the id up in the store and not by whether a server was passed: one that
    // is not stored counts as new as well.
    bool isNew = true;
    for (const Server& stored : m_monitor.store().servers())
        if (stored.id == draft.id)
            isNew = false;
    m_editor = new ServerEditorView(draft, isNew, m_monitor, m_checker, this);
    // Closing destroys the sheet, and m_editor, a QPointer, then turns null by itself. Without
    // this the test at the top would block every later editor.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

void ServerSettingsView::syncServers()
{
    // Direct children only: each row widget deletes its own labels and buttons, and listing those
    // too would delete them twice.
    qDeleteAll(m_rowsHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // The old entries point to widgets just deleted, so they must go before anything reads them.
    m_rows.clear();
    for (const Server& server : m_monitor.store().servers()) {
        auto* rowWidget = new QWidget(m_rowsHost);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s10));
        // The values follow the field order of ServerRow: the id, then six pointers. Whichever of
        // circle and dot is not created below stays null.
        ServerRow entry{server.id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        // No status means there is no result to show yet, which is kept apart from a bad one by
        // the grey circle.
        if (const auto status = m_monitor.status(server.id)) {
            entry.dot = new HubDesign::StatusDot(*status, rowSymbolSize, /*breathing=*/false, rowWidget);
            row->addWidget(entry.dot, 0, Qt::AlignVCenter);
        } else {
            entry.placeholder = new PendingCircle(rowWidget);
            row->addWidget(entry.placeholder, 0, Qt::AlignVCenter);
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
        const QString name = server.displayName();
        const QString user = server.user;
        // With a user the line reads "user@host"; without one the host stands alone, with no stray
        // "@" in front.
        const QString address = user.isEmpty() ? server.host : user + QStringLiteral("@") + server.host;
        entry.name = elidedLabel(name, HubDesign::SystemTextStyle::body(), rowWidget);
        entry.address = elidedLabel(address, HubDesign::SystemTextStyle::callout(), rowWidget);
        // Changing a copy of the label's palette dims just this line and leaves the name at full
        // strength.
        QPalette palette = entry.address->palette();
        palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
        entry.address->setPalette(palette);
        texts->addWidget(entry.name);
        texts->addWidget(entry.address);
        row->addLayout(texts, 1);
        entry.edit = new QPushButton(tr("Edit"), rowWidget);
        entry.remove = new QPushButton(HubDesign::SystemSymbol::text(u"trash"), rowWidget);
        // The glyph's font must be in place before the width is measured from it below.
        entry.remove->setFont(HubDesign::SystemSymbol::font(HubDesign::SystemTextStyle::body().pointSizeF() * 1.4));
        entry.remove->setFlat(true);
        // As wide as its glyph, so it ends the row as the dot starts it; a push button's own
        // minimum width would hold the glyph far in from the edge.
        entry.remove->setFixedWidth(QFontMetrics(entry.remove->font()).horizontalAdvance(entry.remove->text()));
        // The button shows a symbol without words, so a screen reader needs this text to say what
        // it does and to which server.
        entry.remove->setAccessibleName(tr("Remove %1").arg(name));
        QPalette removePalette = entry.remove->palette();
        removePalette.setColor(QPalette::ButtonText, HubDesign::color(HubCore::HubStatus::critical));
        entry.remove->setPalette(removePalette);
        row->addWidget(entry.edit, 0, Qt::AlignVCenter);
        row->addWidget(entry.remove, 0, Qt::AlignVCenter);
        m_rowsLayout->addWidget(rowWidget);
        // The handlers keep a copy of the id, not the loop's reference, which points into the
        // store's list and may not outlive a change there.
        const QUuid id = server.id;
        connect(entry.edit, &QPushButton::clicked, this, [this, id] {
            // The server is looked up at the click, so the editor gets the values stored at that
            // moment. If the id is gone, nothing opens.
            for (const Server& stored : m_monitor.store().servers())
                if (stored.id == id) {
                    openEditor(stored);
                    return;
                }
        });
        // Queued: the store's change deletes the very button that asked.
        connect(entry.remove, &QPushButton::clicked, this, [this, id] {
            // With the page as context, a removal still waiting in the queue is dropped if the
            // page is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, id] { m_monitor.store().remove(id); }, Qt::QueuedConnection);
        });
        m_rows.append(entry);
    }
}

void ServerSettingsView::syncLocalNetwork() { m_localNetwork->setVisible(hasLocalNetworkDenial()); }

// Redraws all alert controls whichever setting changed. Each is changed under a blocker, or
// showing a value could store it again.
void ServerSettingsView::syncAlerts()
{
    const ServerStore& store = m_monitor.store();
    {
        const QSignalBlocker blocker(m_interval);
        // The checks come before the rounding because converting a NaN, an infinity or a huge
        // number to int has no defined result. 299.6 rounds to 300 and selects the third entry; 45
        // is not in the list, so findData gives -1 and the picker shows no choice.
        const double interval = store.checkInterval();
        m_interval->setCurrentIndex(std::isfinite(interval) && interval >= 0 && interval <= 86'400
                                        ? m_interval->findData(static_cast<int>(std::lround(interval)))
                                        : -1);
    }
    // Knob and label can differ on purpose: a stored 0.3 puts the knob at 50, the slider's
    // minimum, while the label is made from 0.3 itself. Unblocked, that move would reach the
    // valueChanged handler and store 0.5.
    const auto show = [](QSlider* slider, QLabel* percent, double fraction) {
        const QSignalBlocker blocker(slider);
        // A stored value outside the slider only pins the knob to its end; nothing is written back.
        const double percentValue = std::isfinite(fraction) ? std::clamp(fraction * 100, 0.0, 100.0) : 0.0;
        slider->setValue(static_cast<int>(std::lround(percentValue)));
        percent->setText(ThresholdEvaluator::percent(fraction));
    };
    show(m_disk, m_diskPercent, store.thresholds().disk);
    show(m_memory, m_memoryPercent, store.thresholds().memory);
    // Declared last, this blocker lasts to the end of the function and so covers the line below.
    const QSignalBlocker blocker(m_recovery);
    m_recovery->setChecked(store.announcesRecovery());
}

} // namespace ModuleServerMonitor

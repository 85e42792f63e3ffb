/*
 * Shows the update checker's state in the settings and passes the user's clicks back to it. The
 * constructor builds one of two forms: a lone note when the checker has no source, or a switch and
 * a status row whose trailing side swaps between Download, Check Now and a busy bar. In the second
 * form control runs in a loop: a click or toggle calls the checker, its changed signal calls
 * follow(), and follow() reads the checker again and redraws. applyTexts() sets the translated
 * texts and then ends in follow(), so a language change refreshes wording and state together.
 */
#include <App/Settings/UpdateSettingsSection.h>

#include <App/Updates/UpdateChecker.h>

#include <HubCore/Text/DurationText.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace Brimvale {

namespace {

QString switchTitle() { return QCoreApplication::translate("UpdateSettingsSection", "Check for new versions"); }

QString switchDescription()
{
    return QCoreApplication::translate(
        "UpdateSettingsSection",
        "Once a day Brimvale asks GitHub for the newest version number. Nothing about you or this "
        "computer is sent and nothing is installed: a new version shows in the island and here, and you "
        "download it yourself.");
}

} // namespace

UpdateSettingsSection::UpdateSettingsSection(UpdateChecker& checker, QWidget* parent)
    : HubDesign::SettingsSection(QCoreApplication::translate("UpdateSettingsSection", "Updates"), {}, parent)
    , m_checker(checker)
{
    // Without a source the switch, row, buttons and busy bar stay null and no signal is connected.
    // applyTexts() must therefore return after the note, before it touches them.
    if (!m_checker.hasSource()) {
        m_note = HubDesign::makeSettingsDescription({}, this);
        addWidget(m_note);
        applyTexts();
        return;
    }

    m_switch = new HubDesign::SettingsSwitch(switchTitle(), switchDescription(), this);
    addWidget(m_switch);
    // This is the user's path into the checker. follow() moves the same check box, and it blocks
    // the signal so that a redraw does not come back through here.
    connect(m_switch->toggle(), &QCheckBox::toggled, this, [this](bool on) { m_checker.setEnabled(on); });

    // One control on the row's trailing side, by status: only one of these shows at a time.
    auto* control = new QWidget;
    auto* controls = new QHBoxLayout(control);
    controls->setContentsMargins(0, 0, 0, 0);
    m_download = new QPushButton(control);
    m_checkNow = new QPushButton(control);
    m_busy = new QProgressBar(control);
    // A range of 0 to 0 makes Qt show a moving bar with no percentage, as the length of a check is
    // unknown.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    controls->addWidget(m_download);
    controls->addWidget(m_checkNow);
    controls->addWidget(m_busy);
    connect(m_download, &QPushButton::clicked, this, [this] {
        // The release the status holds at the click, if it still holds one.
        const UpdateChecker::Status& status = m_checker.status();
        if (status.kind == UpdateChecker::Status::Kind::available && status.release)
            m_checker.openURL(status.release->pageURL);
    });
    connect(m_checkNow, &QPushButton::clicked, this, [this] { m_checker.checkNow(); });

    // Title and description start empty; follow(), reached through applyTexts() below, fills them
    // in.
    m_statusRow = new HubDesign::SettingsRow({}, {}, control, this);
    addWidget(m_statusRow);
    connect(&m_checker, &UpdateChecker::changed, this, [this] { follow(); });
    // Has to come last: it dereferences the switch, both buttons, the busy bar and the row.
    applyTexts();
}

QString UpdateSettingsSection::statusText() const
{
    using Kind = UpdateChecker::Status::Kind;
    const UpdateChecker::Status& status = m_checker.status();
    // There is no default case, so a compiler that warns about unhandled enum values points here
    // when a new kind is added.
    switch (status.kind) {
    case Kind::notChecked: return QCoreApplication::translate("UpdateSettingsSection", "Not checked yet");
    case Kind::checking: return QCoreApplication::translate("UpdateSettingsSection", "Checking…");
    case Kind::upToDate: return QCoreApplication::translate("UpdateSettingsSection", "Brimvale is up to date");
    case Kind::failed:
        return QCoreApplication::translate("UpdateSettingsSection", "Couldn't reach GitHub. Try again later.");
    case Kind::available: break;
    }
    // The release is optional even for the available kind. Without one the version is an empty
    // string, not a read of a missing value.
    const QString version = status.release ? status.release->version.description() : QString();
    return QCoreApplication::translate("UpdateSettingsSection", "Version %1 is available").arg(version);
}

QString UpdateSettingsSection::lastCheckedText() const
{
    const std::optional<QDateTime>& last = m_checker.lastCheck();
    if (!last)
        return {};
    // The present time comes from the checker's clock, not from the system directly. A last check
    // 90,500 ms before that clock's time gives 90.5 seconds.
    const double seconds = static_cast<double>(last->msecsTo(m_checker.clock().wallNow())) / 1000.0;
    return QCoreApplication::translate("UpdateSettingsSection", "Last checked %1")
        .arg(HubCore::DurationText::ago(seconds));
}

// Runs once at construction and again on each language change, so a translated text set elsewhere
// and not repeated here would keep its old language.
void UpdateSettingsSection::applyTexts()
{
    if (headerLabel())
        headerLabel()->setText(QCoreApplication::translate("UpdateSettingsSection", "Updates"));
    if (m_note) {
        m_note->setText(QCoreApplication::translate("UpdateSettingsSection",
                                                    "This build doesn't name a place to look for new versions."));
        return;
    }
    m_switch->toggle()->setText(switchTitle());
    m_switch->toggle()->setAccessibleDescription(switchDescription());
    m_switch->descriptionLabel()->setText(switchDescription());
    m_download->setText(QCoreApplication::translate("UpdateSettingsSection", "Download"));
    m_checkNow->setText(QCoreApplication::translate("UpdateSettingsSection", "Check Now"));
    // As wide as the button it stands in for, so the row keeps its shape while checking.
    m_busy->setFixedWidth(m_checkNow->sizeHint().width());
    follow();
}

void UpdateSettingsSection::follow()
{
    using Kind = UpdateChecker::Status::Kind;
    {
        // setChecked() emits toggled when the value changes, which would call setEnabled() on the
        // checker from inside a redraw. The inner scope lifts the block right after.
        const QSignalBlocker quiet(m_switch->toggle());
        m_switch->toggle()->setChecked(m_checker.isEnabled());
    }
    m_statusRow->setTitle(statusText());
    m_statusRow->setDescription(lastCheckedText());
    const Kind kind = m_checker.status().kind;
    m_download->setVisible(kind == Kind::available);
    m_busy->setVisible(kind == Kind::checking);
    // Check Now covers the three remaining kinds: not checked, up to date and failed. The three
    // conditions exclude one another, so exactly one control shows for any status.
    m_checkNow->setVisible(kind != Kind::available && kind != Kind::checking);
}

void UpdateSettingsSection::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    HubDesign::SettingsSection::changeEvent(event);
}

} // namespace Brimvale

/*
 * Builds the settings page in sections and ties its controls to the mixer's settings. A control
 * writes its setting first and then tells the objects that act on it, such as the mixer or the
 * volume keys. The settings' change signal leads back to the methods that refresh the switches and
 * the remembered apps, so changes made elsewhere show up here too. The permission title follows
 * the mixer's capture state instead.
 */
#include <ModuleAudioMixer/Views/MixerSettingsView.h>

#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/Views/NowPlayingSettingsSection.h>
#include <ModuleAudioMixer/Views/VolumeKeyStatusRow.h>
#include <ModuleAudioMixer/Volume/VolumeFeedback.h>
#include <ModuleAudioMixer/Volume/VolumeKeyControl.h>

#include <HubCore/Permissions/PermissionCenter.h>

#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/SettingsForm.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ModuleAudioMixer {

namespace {

// The toggled signal fires for every change of the check mark, including one made by code, which
// is why updateSwitches() blocks it. The connection ends with the context, so the handler never
// runs on a view that is gone.
void bind(HubDesign::SettingsSwitch* control, QObject* context, std::function<void(bool)> write)
{
    QObject::connect(control->toggle(), &QCheckBox::toggled, context, std::move(write));
}

} // namespace

// An app that is muted at 0.4 and one that is not muted but stands at 0 both read "Muted"; only a
// level above zero without mute is shown as a percentage.
QString MixerSettingsView::levelText(const MixerSettings& settings, const QString& appID)
{
    const double level = settings.level(appID);
    if (settings.isMuted(appID) || level <= 0)
        return QCoreApplication::translate("MixerSettingsView", "Muted");
    return HubDesign::percentText(level);
}

// The mixer, the settings, the volume feedback and the volume keys are kept by reference and used
// by the handlers below, so they must outlive the view.
MixerSettingsView::MixerSettingsView(AudioMixer& mixer, MixerSettings& settings, VolumeFeedback& volumeFeedback,
                                     VolumeKeyControl& volumeKeys, NowPlayingCenter& nowPlaying,
                                     HubCore::UserDefaults& defaults, std::function<QStringList()> players,
                                     QWidget* parent)
    : QWidget(parent)
    , m_mixer(mixer)
    , m_settings(settings)
    , m_volumeFeedback(volumeFeedback)
    , m_volumeKeys(volumeKeys)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* levels = new HubDesign::SettingsSection(
        QCoreApplication::translate("MixerSettingsView", "Levels"),
        QCoreApplication::translate(
            "MixerSettingsView",
            "Apps at 100% are left untouched. For an app with a changed level, Brimvale changes the "
            "volume of the app's own stream on the sound server."));
    m_boost = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("MixerSettingsView", "Allow levels up to 150%"),
        QCoreApplication::translate("MixerSettingsView",
                                    "Loud passages are limited above 100% and can sound distorted."));
    levels->addWidget(m_boost);
    layout->addWidget(levels);

    auto* island = new HubDesign::SettingsSection(QCoreApplication::translate("MixerSettingsView", "In the Island"));
    m_soundBars = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("MixerSettingsView", "Sound bars next to the notch"),
        QCoreApplication::translate("MixerSettingsView",
                                    "They move while something plays. Brimvale does not listen to the sound."));
    m_feedback = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("MixerSettingsView", "Show the volume in the island"),
        QCoreApplication::translate("MixerSettingsView", "When the volume keys or the desktop change it."));
    m_hides = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("MixerSettingsView", "Hide the desktop's volume indicator"),
        QCoreApplication::translate(
            "MixerSettingsView",
            "Brimvale answers the volume keys and sets the volume itself, so only the island shows it. Needs the X11 "
            "display; keys and keystrokes are never recorded."));
    m_keyRow = new VolumeKeyStatusRow(volumeKeys);
    island->addWidget(m_soundBars);
    island->addWidget(m_feedback);
    island->addWidget(m_hides);
    island->addWidget(m_keyRow);
    layout->addWidget(island);

    layout->addWidget(new NowPlayingSettingsSection(nowPlaying, defaults, std::move(players)));

    m_remembered = new HubDesign::SettingsSection(QCoreApplication::translate("MixerSettingsView", "Remembered Apps"));
    m_emptyRemembered = HubDesign::makeSettingsDescription(
        QCoreApplication::translate("MixerSettingsView", "No app has a changed level."));
    m_remembered->addWidget(m_emptyRemembered);
    // The rows get a box of their own, so that rows rebuilt later stay between the empty text and
    // the Reset All button.
    m_rowsBox = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_remembered->addWidget(m_rowsBox);
    m_resetAll = new QPushButton(QCoreApplication::translate("MixerSettingsView", "Reset All"));
    m_resetAll->setObjectName(QStringLiteral("destructive"));
    m_remembered->addWidget(m_resetAll);
    layout->addWidget(m_remembered);

    auto* permission = new HubDesign::SettingsSection(
        QCoreApplication::translate("MixerSettingsView", "Permission"),
        QCoreApplication::translate("MixerSettingsView",
                                    "Web browsers may play sound through a helper process, so it can appear under the "
                                    "helper's name."));
    auto* open = new QPushButton(QCoreApplication::translate("MixerSettingsView", "Open Sound Settings"));
    m_permission = new HubDesign::SettingsRow(
        QString(),
        QCoreApplication::translate(
            "MixerSettingsView",
            "Nothing is asked until you change an app's level. The audio is only made louder or quieter; it is never "
            "recorded or sent anywhere."),
        open);
    permission->addWidget(m_permission);
    layout->addWidget(permission);

    // The setting is stored before the mixer reconciles, since the call itself carries no value.
    bind(m_boost, this, [this](bool on) {
        m_settings.setAllowsBoost(on);
        m_mixer.reconcile();
    });
    // Only stores the setting; nothing else has to be told from here.
    bind(m_soundBars, this, [this](bool on) { m_settings.setShowsSoundBars(on); });
    // The volume keys are refreshed as well as the feedback, because hiding the desktop's
    // indicator is only on offer while the island shows the volume.
    bind(m_feedback, this, [this](bool on) {
        m_settings.setShowsVolumeFeedback(on);
        m_volumeFeedback.settingsChanged();
        m_volumeKeys.refresh();
    });
    bind(m_hides, this, [this](bool on) {
        m_settings.setHidesSystemVolumeIndicator(on);
        m_volumeKeys.refresh();
    });
    // Works directly, unlike the Reset button of a single row: this button is only hidden when the
    // list empties, not deleted, so its handler can finish. All levels are reset first and the
    // mixer reconciles once at the end.
    connect(m_resetAll, &QPushButton::clicked, this, [this] {
        m_settings.resetAll();
        m_mixer.forgetAllLingers();
        m_mixer.reconcile();
    });
    connect(open, &QPushButton::clicked, this,
            [] { HubCore::PermissionCenter::openSystemSettings(HubCore::HubPermission::audioCapture); });
    // Also runs after a write from this page's own switches; setting a switch to the state it
    // already has changes nothing.
    connect(&m_settings, &MixerSettings::changed, this, [this] {
        updateSwitches();
        updateRemembered();
    });
    connect(&m_mixer, &AudioMixer::changed, this, [this] { updatePermission(); });
    // The signals report only later changes, so the controls are filled once from the present
    // state.
    updateSwitches();
    updateRemembered();
    updatePermission();
}

// Copies the settings into the switches without writing anything back.
void MixerSettingsView::updateSwitches()
{
    const auto set = [](HubDesign::SettingsSwitch* control, bool on) {
        // Holds the signal back until the helper returns. Without it, setChecked() would emit
        // toggled, and the bound handler would write the setting again and set off the mixer or
        // the volume keys.
        const QSignalBlocker blocker(control->toggle());
        control->toggle()->setChecked(on);
    };
    set(m_boost, m_settings.allowsBoost());
    set(m_soundBars, m_settings.showsSoundBars());
    set(m_feedback, m_settings.showsVolumeFeedback());
    set(m_hides, m_settings.hidesSystemVolumeIndicator());
    // Greys the switch out while the island does not show the volume, but leaves its check mark,
    // so the stored choice is still visible.
    m_hides->setEnabled(m_settings.showsVolumeFeedback());
}

// Lists the apps with a changed level. Either the empty text or the Reset All button is shown,
// never both.
void MixerSettingsView::updateRemembered()
{
    const QStringList ids = m_settings.adjustedAppIDs();
    m_emptyRemembered->setVisible(ids.isEmpty());
    m_resetAll->setVisible(!ids.isEmpty());
    // With the same apps in the same order, only the level texts change. The rows and their
    // buttons survive, so dragging a volume elsewhere does not rebuild this list at every step.
    // Row k always belongs to id k, because both lists are filled together below.
    if (ids == m_rememberedIDs) {
        for (qsizetype k = 0; k < m_rememberedRows.size(); ++k)
            m_rememberedRows[k]->setDescription(levelText(m_settings, ids[k]));
        return;
    }
    // Deletes the row widgets at once, and a deleted widget leaves its layout by itself. The list
    // still holds the old pointers afterwards, so it has to be cleared too.
    qDeleteAll(m_rememberedRows);
    m_rememberedRows.clear();
    m_rememberedIDs = ids;
    for (const QString& id : ids) {
        auto* reset = new QPushButton(QCoreApplication::translate("MixerSettingsView", "Reset"));
        auto* row = new HubDesign::SettingsRow(m_settings.name(id), levelText(m_settings, id), reset);
        // The app's name is not ours: as plain text, a name such as "<b>x</b>" is shown letter by
        // letter instead of being read as markup.
        row->titleLabel()->setTextFormat(Qt::PlainText);
        connect(reset, &QPushButton::clicked, this, [this, id] {
            // The row goes with the reset; leave its handler first.
            QMetaObject::invokeMethod(
                this,
                [this, id] {
                    // By now the click has been fully handled. The reset can lead through the
                    // settings' change signal to updateRemembered(), which deletes this row
                    // together with the button that was clicked. The id is a copy, so it stays
                    // valid after that, and the queued call is dropped if the view goes first.
                    m_settings.reset(id);
                    m_mixer.forgetLinger(id);
                    m_mixer.reconcile();
                },
                Qt::QueuedConnection);
        });
        m_rowsLayout->addWidget(row);
        m_rememberedRows.push_back(row);
    }
}

// Only the title follows the capture state; the description stays as it was built. A state without
// a case here would leave the previous title standing.
void MixerSettingsView::updatePermission()
{
    switch (m_mixer.captureState()) {
    case AudioMixer::CaptureState::confirmed:
        m_permission->setTitle(QCoreApplication::translate("MixerSettingsView", "System audio capture is working"));
        break;
    case AudioMixer::CaptureState::notHeard:
        m_permission->setTitle(QCoreApplication::translate("MixerSettingsView", "No audio arrives from the apps"));
        break;
    // Neither state says whether capture works, so both share a title that makes no claim.
    case AudioMixer::CaptureState::idle:
    case AudioMixer::CaptureState::waitingForAudio:
        m_permission->setTitle(QCoreApplication::translate("MixerSettingsView", "System audio capture"));
        break;
    }
}

} // namespace ModuleAudioMixer

/*
 * Builds the page as one column and keeps it in step with the now-playing centre, the mixer and
 * the settings. Their change signals lead to two update methods: one swaps the track card and the
 * offer, the other refreshes the app rows and rebuilds them only when the list of apps or the
 * boost limit differs. Both methods set the empty state from the same condition, so it comes out
 * the same whichever runs last. Each notes the page's height before it touches the layout, because
 * the resize animation starts from that height.
 */
#include <ModuleAudioMixer/Views/MixerExpandedView.h>

#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Views/MixerDevicesCard.h>
#include <ModuleAudioMixer/Views/MixerSymbol.h>
#include <ModuleAudioMixer/Views/NowPlayingArtwork.h>
#include <ModuleAudioMixer/Views/NowPlayingCard.h>
#include <ModuleAudioMixer/Views/RowTransition.h>

#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Platform/DesktopEntries.h>

#include <HubDesign/Components/AppVolumeRow.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ListChangeAnimation.h>
#include <HubDesign/Components/NotchCard.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/NotchRow.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <NotchKit/Views/ViewTransition.h>

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleAudioMixer {

namespace {

int points(double value) { return static_cast<int>(std::lround(value)); }

// Makes an app's name fit for a single line. Each line break character is replaced on its own, so
// "A\r\nB" ends up with two spaces. Invisible format characters, such as direction overrides and
// zero-width joiners, are dropped, since an override could reorder the text around the name, for
// instance in "Mute %1".
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

// The row is returned without a parent; it belongs to the caller until a layout takes it in.
QWidget* makeCaptureHint()
{
    auto* row = new HubDesign::NotchRow;
    const QFont title = HubDesign::HubFont::cardTitle();
    row->addWidget(new MixerSymbol(QStringLiteral("exclamationmark.triangle.fill"), title.pointSizeF(),
                                   HubDesign::color(HubDesign::HubStatus::warning),
                                   {HubDesign::HubSpacing::s16, HubDesign::HubSpacing::s16}));
    auto* column = new QVBoxLayout;
    column->setSpacing(points(HubDesign::HubSpacing::s2));
    auto* heading = new HubDesign::OneLineText(
        QCoreApplication::translate("MixerExpandedView", "Volume changes are not applied yet"));
    heading->setFont(HubDesign::HubFont::cardBody());
    heading->setColor(HubDesign::HubColor::Notch::textPrimary());
    auto* message = new QLabel(QCoreApplication::translate(
        "MixerExpandedView", "Allow Brimvale to capture system audio in your desktop's sound settings."));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(HubDesign::HubFont::caption());
    QPalette palette = message->palette();
    palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textSecondary(false));
    message->setPalette(palette);
    // Caps the wrapped text at two lines: with a line spacing of 14 the limit is 28 pixels. The
    // font has to be set before this, as the limit is measured from it and does not follow later
    // font changes.
    message->setMaximumHeight(QFontMetrics(message->font()).lineSpacing() * 2);
    column->addWidget(heading);
    column->addWidget(message);
    row->addLayout(column);
    // Takes up the spare width, which pushes the button to the far end of the row.
    row->addStretch();
    row->addWidget(new HubDesign::PillButton(
        HubDesign::PillButton::Kind::accent, QCoreApplication::translate("MixerExpandedView", "Open Settings"),
        std::nullopt, [] { HubCore::PermissionCenter::openSystemSettings(HubCore::HubPermission::audioCapture); }));
    return row;
}

} // namespace

MixerExpandedView::MixerExpandedView(AudioMixer& mixer, MixerSettings& settings, NowPlayingCenter& nowPlaying,
                                     AudioDevices& devices, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_mixer(mixer)
    , m_settings(settings)
    , m_nowPlaying(nowPlaying)
    , m_scheduler(scheduler)
{
    // The order of the additions is the order on the page. Every widget must exist before the
    // first updates at the end of the constructor, since those already show and hide the hint, the
    // rows card and the empty state.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(points(HubDesign::HubSpacing::s8));
    // A layout of its own keeps the place above the rows, so a card or an offer created later
    // still lands at the top.
    m_nowPlayingSection = new QVBoxLayout;
    m_nowPlayingSection->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_nowPlayingSection);
    m_captureHint = makeCaptureHint();
    column->addWidget(m_captureHint);
    m_rowsCard = new HubDesign::NotchCard;
    column->addWidget(m_rowsCard);
    m_emptyState = new HubDesign::NotchEmptyState(
        QStringLiteral("speaker.wave.2"), QCoreApplication::translate("MixerExpandedView", "No app is playing audio"),
        QCoreApplication::translate("MixerExpandedView", "Play something and it shows up here."));
    column->addWidget(m_emptyState);
    m_devicesCard = new MixerDevicesCard(devices);
    column->addWidget(m_devicesCard);
    column->addStretch();
    m_resize = new HubDesign::ListChangeAnimation(this, column);

    connect(&m_nowPlaying, &NowPlayingCenter::currentChanged, this, [this] { updateNowPlaying(); });
    connect(&m_nowPlaying, &NowPlayingCenter::accessChanged, this, [this] { updateNowPlaying(); });
    // The now-playing part is updated too, because the offer and the empty state both depend on
    // the mixer's list of apps.
    connect(&m_mixer, &AudioMixer::changed, this, [this] {
        updateNowPlaying();
        updateApps();
    });
    connect(&m_settings, &MixerSettings::changed, this, [this] { updateApps(); });
    // The signals only tell of later changes, so the present state is read once here. The page is
    // not visible yet, so nothing animates.
    updateNowPlaying();
    updateApps();
}

// Asks for the hidden flag rather than for visibility, so the answer also holds while the page
// itself is not on screen.
bool MixerExpandedView::showsCaptureHint() const { return !m_captureHint->isHidden(); }
bool MixerExpandedView::showsEmptyState() const { return !m_emptyState->isHidden(); }

// Shows a card for the current track, or else an offer for a player the centre does not know yet;
// the two are never held at once. A new track on an existing card only updates that card, without
// a fade or a resize.
void MixerExpandedView::updateNowPlaying()
{
    const auto& current = m_nowPlaying.current();
    const bool hadTrack = m_card != nullptr;
    const int fromHeight = height();
    if (current) {
        if (m_offer) {
            delete m_offer;
            m_offer = nullptr;
        }
        if (m_card) {
            m_card->setTrack(*current);
        } else {
            m_card = new NowPlayingCard(m_nowPlaying, *current, m_scheduler);
            m_nowPlayingSection->addWidget(m_card);
        }
    } else if (m_card) {
        // It fades out where it stood, then goes.
        if (isVisible())
            NotchKit::ViewTransition::fade(m_card, NotchKit::ViewTransition::Direction::removal, sectionMotion());
        else
            delete m_card;
        // Cleared at once, even while the old card is still fading. From here on the page counts
        // as having no track, and a track that starts during the fade gets a new card.
        m_card = nullptr;
    }
    if (!current) {
        const auto player = m_nowPlaying.unknownPlayer(m_mixer.apps());
        // An offer for the same player stays as it is. If it was for A and the player is now B, it
        // is deleted here and the next step builds one for B; with no player left, it just goes.
        if (m_offer && (!player || m_offer->player() != *player)) {
            delete m_offer;
            m_offer = nullptr;
        }
        if (player && !m_offer) {
            // Stays empty when nothing is recorded for this player, which the offer can tell apart
            // from a recorded answer.
            std::optional<AutomationAccess> access;
            if (const auto found = m_nowPlaying.access().find(*player); found != m_nowPlaying.access().end())
                access = found->second;
            m_offer = new NowPlayingOffer(m_nowPlaying, *player, access, [this] { m_nowPlaying.refresh(true); });
            m_nowPlayingSection->addWidget(m_offer);
        }
    }
    // An offer does not count as content here: with no apps and no track, the empty state is shown
    // even beside an offer.
    m_emptyState->setHidden(!m_mixer.apps().empty() || m_card);
    // Only the coming or going of a track card animates; an offer that appears or leaves by itself
    // does not.
    if (hadTrack != (m_card != nullptr)) {
        if (m_card && isVisible())
            NotchKit::ViewTransition::fade(m_card, NotchKit::ViewTransition::Direction::insertion, sectionMotion());
        resizeFrom(fromHeight, {});
    }
}

HubDesign::HubAnimation MixerExpandedView::sectionMotion() const
{
    return HubDesign::HubMotion::resolved(HubDesign::HubMotion::resize,
                                          HubDesign::IslandEnvironment::reducesMotion(this));
}

void MixerExpandedView::resizeFrom(int fromHeight, const QList<QWidget*>& arrived)
{
    // Nothing animates where nobody sees it.
    if (isVisible())
        m_resize->play(fromHeight, arrived);
}

// Brings the rows in line with the mixer's apps and the settings. After the possible rebuild, row
// k belongs to app k, which the loop below relies on. The order counts as well: going from [a, b]
// to [b, a] rebuilds the rows.
void MixerExpandedView::updateApps()
{
    const auto& apps = m_mixer.apps();
    QStringList ids;
    for (const AudioApp& app : apps)
        ids << app.id;
    const int fromHeight = height();
    // Kept because a rebuild overwrites m_rowIDs. When only the boost limit changed, the ids still
    // match this copy and the page does not animate its height.
    const QStringList before = m_rowIDs;
    // A row gets its maximum when it is built, so a changed boost setting needs new rows even for
    // the same apps.
    if (ids != m_rowIDs || m_settings.allowsBoost() != m_rowsBoosted)
        rebuildRows();
    // In place, so a slider being dragged is never replaced under the pointer.
    for (qsizetype k = 0; k < m_rows.size(); ++k) {
        const AudioApp& app = apps[static_cast<std::size_t>(k)];
        m_rows[k]->setLevel(m_settings.level(app.id));
        m_rows[k]->setMuted(m_settings.isMuted(app.id));
        m_rows[k]->setNote(m_mixer.failedAppIDs().contains(app.id)
                               ? std::optional(QCoreApplication::translate("MixerExpandedView", "Cannot be controlled"))
                               : std::nullopt);
    }
    m_rowsCard->setHidden(apps.empty());
    m_captureHint->setHidden(apps.empty() || m_mixer.captureState() != AudioMixer::CaptureState::notHeard);
    m_emptyState->setHidden(!apps.empty() || m_card);
    if (ids != before)
        resizeFrom(fromHeight, {});
}

void MixerExpandedView::rebuildRows()
{
    const bool animates = isVisible();
    QSet<QString> kept;
    for (const AudioApp& app : m_mixer.apps())
        kept.insert(app.id);
    // Pairs each departing row with its old position, in rising order, so it can be put back there
    // at the end.
    QList<std::pair<qsizetype, QWidget*>> leaving;
    for (qsizetype k = 0; k < m_rows.size(); ++k) {
        // A row whose app went slides out where it stood; the others are built again.
        if (animates && !kept.contains(m_rowIDs[k])) {
            RowTransition::start(m_rows[k], RowTransition::Direction::departure);
            leaving.push_back({k, m_rows[k]});
        } else {
            delete m_rows[k];
        }
    }
    // Must be taken before the ids are cleared; it tells the apps that are new from those whose
    // row is merely built again.
    const QSet<QString> previous(m_rowIDs.begin(), m_rowIDs.end());
    m_rows.clear();
    m_rowIDs.clear();
    m_rowsBoosted = m_settings.allowsBoost();
    const double maximum = m_rowsBoosted ? MixerSettings::maxBoostedLevel : 1.0;
    // Created once for the whole loop, so the rows share one set of entries for their icons.
    const HubCore::DesktopEntries entries;
    for (const AudioApp& app : m_mixer.apps()) {
        const QString name = oneLine(app.name);
        auto* row = new HubDesign::AppVolumeRow(
            musicPlayerIcon(app.desktopID ? app.desktopID : std::optional(app.id), entries), name,
            m_settings.level(app.id), m_settings.isMuted(app.id), maximum,
            QCoreApplication::translate("MixerExpandedView", "Muted"),
            QCoreApplication::translate("MixerExpandedView", "Mute %1").arg(name));
        // The slider takes the card's width.
        row->setSizePolicy(QSizePolicy::Expanding, row->sizePolicy().verticalPolicy());
        // The handlers outlive this loop and the app list may change under them, so they hold a
        // copy of the id and not a reference to the app.
        const QString id = app.id;
        connect(row, &HubDesign::AppVolumeRow::levelChanged, this, [this, id](double level) {
            // The mixer is handed only the id, so the new level has to be stored before it is
            // asked to apply it.
            m_settings.setLevel(level, id);
            m_mixer.apply(id);
        });
        connect(row, &HubDesign::AppVolumeRow::mutedChanged, this, [this, id](bool muted) {
            m_settings.setMuted(muted, id);
            m_mixer.apply(id);
        });
        m_rowsCard->addWidget(row);
        m_rows.push_back(row);
        m_rowIDs << id;
        if (animates && !previous.contains(id))
            RowTransition::start(row, RowTransition::Direction::entrance);
    }
    // The new rows were added behind the departing ones. If b leaves [a, b, c], the card now holds
    // [b, a, c]; taking b out and inserting it at its old index 1 gives [a, b, c], so it slides
    // out from where it stood.
    QVBoxLayout* layout = m_rowsCard->contentLayout();
    for (const auto& [index, row] : leaving) {
        layout->removeWidget(row);
        layout->insertWidget(static_cast<int>(std::min<qsizetype>(index, layout->count())), row);
    }
}

} // namespace ModuleAudioMixer

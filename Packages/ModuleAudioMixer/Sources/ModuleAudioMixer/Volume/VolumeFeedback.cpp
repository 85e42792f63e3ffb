/*
 * Turns changes of the default output into a short activity in the island. Two readings are kept
 * apart: m_lastRead is what the next change is compared with, and m_volume is what the peek
 * displays. outputChanged() updates both and calls show() only for a real change on the same
 * device. start() and stop() frame the observing.
 */
#include <ModuleAudioMixer/Volume/VolumeFeedback.h>

#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Views/VolumePeekView.h>

#include <NotchKit/State/ActivityPosting.h>

#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

namespace ModuleAudioMixer {

VolumeFeedback::VolumeFeedback(MixerSettings& settings, OutputVolumeSource& source, NotchKit::ActivityPosting& poster,
                               QString moduleID, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_source(source)
    , m_poster(poster)
    , m_moduleID(std::move(moduleID))
{
}

VolumeFeedback::~VolumeFeedback()
{
    if (m_isRunning)
        m_source.stopObserving();
}

void VolumeFeedback::setVolume(const std::optional<OutputVolume>& volume)
{
    if (volume == m_volume)
        return;
    m_volume = volume;
    Q_EMIT volumeChanged();
}

void VolumeFeedback::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    // Read before observing, so the first change has something to be compared with and starting
    // shows no peek.
    m_lastRead = m_source.read();
    setVolume(m_lastRead);
    m_source.startObserving([self = QPointer<VolumeFeedback>(this)] {
        if (self)
            self->outputChanged();
    });
}

void VolumeFeedback::stop()
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
    m_source.stopObserving();
    hide();
    m_lastRead.reset();
}

void VolumeFeedback::outputChanged()
{
    const std::optional<OutputVolume> current = m_source.read();
    const std::optional<OutputVolume> previous = m_lastRead;
    m_lastRead = current;
    // m_lastRead is empty now, so an output that comes back raises no peek, while m_volume keeps
    // its last value.
    if (!current)
        return;
    setVolume(current);
    // Switching devices is not a volume change. On one device 0.50 to 0.51 shows the peek, 0.5000
    // to 0.5005 does not.
    if (previous && previous->deviceID == current->deviceID
        && (previous->isMuted != current->isMuted || std::abs(previous->level - current->level) > 0.001))
        show(*current);
}

// Takes over a reading without a peek; a later notification with the same values then finds no
// difference and stays quiet.
void VolumeFeedback::setReading(const OutputVolume& volume)
{
    m_lastRead = volume;
    setVolume(volume);
}

void VolumeFeedback::settingsChanged()
{
    // Only the peek goes; the observing continues, so the readings are current when the setting is
    // turned on again.
    if (!m_settings.showsVolumeFeedback())
        hide();
}

void VolumeFeedback::show(const OutputVolume& volume)
{
    if (!m_settings.showsVolumeFeedback())
        return;
    // A peek still up is prolonged, and its view follows volumeChanged by itself. If renewing
    // fails, a new activity is posted under a fresh ID.
    if (m_shownID && m_poster.renew(*m_shownID))
        return;
    const QUuid id = QUuid::createUuid();
    m_shownID = id;
    QPointer<VolumeFeedback> self(this);
    m_poster.post(NotchKit::NotchActivity(
        id, m_moduleID, NotchKit::NotchActivity::Priority::high,
        NotchKit::NotchActivity::Lifetime::fixed(HubDesign::HubTiming::volumeFeedbackDuration),
        NotchKit::NotchActivity::Style::standard, QCoreApplication::translate("VolumeFeedback", "Volume"),
        valueText(volume), std::nullopt, false, true, nullptr,
        [self](QWidget* parent) -> QWidget* { return self ? new VolumePeekView(*self, parent) : nullptr; }));
}

void VolumeFeedback::hide()
{
    if (m_shownID)
        m_poster.dismiss(*m_shownID);
    m_shownID.reset();
}

QString VolumeFeedback::valueText(const OutputVolume& volume)
{
    // The same rule as VolumePeekView::isSilent(); keep both in step, or the activity's text and
    // the peek would disagree.
    if (volume.isMuted || volume.level <= 0)
        return QCoreApplication::translate("VolumeFeedback", "Muted");
    return HubDesign::percentText(volume.level);
}

} // namespace ModuleAudioMixer

/*
 * Builds the strip's widgets once and afterwards only shows, hides and switches them. Changes of
 * the mixer, the settings, the devices or the island's environment all lead to update(), which
 * reads the whole state afresh, so the order in which they arrive does not matter. The bars and
 * the speaker share one stacked layout, and the public queries read the widgets' own hidden flags
 * and the stack's current page instead of keeping a second copy of that state.
 */
#include <ModuleAudioMixer/Views/MixerCompactView.h>

#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/Views/MixerSymbol.h>

#include <NotchKit/Views/LiveArea.h>

#include <HubDesign/Components/EqualizerBars.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>

#include <cmath>

namespace ModuleAudioMixer {

namespace {
// A font sized in pixels reports a point size of -1, so its pixel size is used then. Symbols
// measured with this follow the caption font.
double captionPixels()
{
    const QFont font = HubDesign::HubFont::caption();
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
}
} // namespace

MixerCompactView::MixerCompactView(AudioMixer& mixer, MixerSettings& settings, AudioDevices& devices, QWidget* parent)
    : QWidget(parent)
    , m_mixer(mixer)
    , m_settings(settings)
    , m_devices(devices)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    const double side = captionPixels() + HubDesign::HubSpacing::s2;
    m_microphone = new MixerSymbol(QStringLiteral("mic.slash.fill"), captionPixels(),
                                   HubDesign::textColor(HubDesign::HubStatus::critical), {side, side});
    // The mark says something: shown to assistive tools, unlike other symbols.
    m_microphone->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_microphone->setAccessibleName(QCoreApplication::translate("MixerCompactView", "Microphone muted"));
    row->addWidget(m_microphone);

    // Rounded up so the last bar is not cut. The speaker gets the same width, so switching between
    // the two does not move the neighbours.
    const int width = static_cast<int>(
        std::ceil(HubDesign::EqualizerBars::width(HubDesign::EqualizerBars::barCount())));
    m_indicator = new QWidget;
    m_indicator->setFixedWidth(width);
    m_indicator->setAccessibleName(QCoreApplication::translate("MixerCompactView", "Apps playing audio"));
    auto* stack = new QStackedLayout(m_indicator);
    stack->setContentsMargins(0, 0, 0, 0);
    m_bars = new HubDesign::EqualizerBars(false);
    // The bars move up to 30 times a second: each step draws only them, not the island under them.
    m_barsArea = new NotchKit::LiveArea(m_bars);
    m_barsArea->drawOnChange(m_bars, &HubDesign::EqualizerBars::drawingChanged,
                             [bars = m_bars](QPainter& painter) { bars->paint(painter); });
    // Their loop is known ahead: where the server can, it gets a second of steps at once.
    const QPointer<HubDesign::EqualizerBars> bars = m_bars;
    // These callbacks may be called after the bars are gone; the guarded pointer is null then, and
    // they report not running, no changes, and paint nothing.
    m_barsArea->drawAhead({
        .running = [bars] { return bars && bars->isLooping(); },
        .changesBetween =
            [bars](double from, double until, double ratio) {
                return bars ? bars->changesBetween(from, until, ratio) : std::vector<double>();
            },
        .paintAt =
            [bars](QPainter& painter, double moment) {
                if (bars)
                    bars->paintAt(painter, moment);
            },
        .setShownAhead =
            [bars](bool ahead) {
                if (bars)
                    bars->setDrawnAhead(ahead);
            },
    });
    m_speaker = new MixerSymbol(QStringLiteral("speaker.wave.2.fill"), captionPixels(),
                                HubDesign::HubColor::Notch::textPrimary(), {double(width), side});
    stack->addWidget(m_barsArea);
    stack->addWidget(m_speaker);
    row->addWidget(m_indicator);

    connect(&m_mixer, &AudioMixer::changed, this, [this] { update(); });
    connect(&m_settings, &MixerSettings::changed, this, [this] { update(); });
    connect(&m_devices, &AudioDevices::changed, this, [this] { update(); });
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
    update();
}

// isHidden() tells what update() decided for the widget itself, so the answer also holds while a
// parent is not shown; isVisible() would be false then.
bool MixerCompactView::showsMicrophoneMark() const { return !m_microphone->isHidden(); }
bool MixerCompactView::showsIndicator() const { return !m_indicator->isHidden(); }
bool MixerCompactView::showsBars() const
{
    return static_cast<QStackedLayout*>(m_indicator->layout())->currentWidget() == m_barsArea;
}

// Hides QWidget::update() by name: inside this class a plain update() brings the state up to date
// and does not ask for a repaint.
void MixerCompactView::update()
{
    const auto& input = m_devices.input();
    // The muted state is optional: with no input, or an input that reports no state, the
    // comparison fails and the mark stays hidden.
    m_microphone->setHidden(!(input && input->isMuted == true));
    const int playing = m_mixer.playingCount();
    m_indicator->setHidden(playing < 1);
    m_indicator->setAccessibleDescription(QString::number(playing));
    // Reduced motion wins over the setting, so the speaker stands in even when sound bars are
    // switched on.
    const bool bars = m_settings.showsSoundBars() && !HubDesign::IslandEnvironment::reducesMotion(this);
    static_cast<QStackedLayout*>(m_indicator->layout())
        ->setCurrentWidget(bars ? static_cast<QWidget*>(m_barsArea) : m_speaker);
    // No animation runs while the island is hidden or nothing plays.
    m_bars->setAnimating(bars && playing >= 1 && HubDesign::IslandEnvironment::isShowing(this));
}

} // namespace ModuleAudioMixer

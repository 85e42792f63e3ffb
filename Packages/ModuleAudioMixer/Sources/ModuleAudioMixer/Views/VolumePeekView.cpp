/*
 * Draws the volume peek from the feedback's current volume and keeps no copy of it. A change of
 * the volume or of the island's environment calls update(), which sets the texts and colours and
 * asks the two painted widgets to repaint. Their paint functions then read symbolName(),
 * fillWidth() and isSilent() afresh, so picture and text come from the same reading.
 */
#include <ModuleAudioMixer/Views/VolumePeekView.h>

#include <ModuleAudioMixer/Volume/VolumeFeedback.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ModuleAudioMixer {

namespace {

constexpr double barHeight = 5;
constexpr double symbolPixelSize = 14;

// A widget whose look is a function called at each paint, so it shows the state of that moment. It
// is hidden from accessibility because the labels beside it carry the same information as text.
class Painted final : public QWidget {
public:
    Painted(std::function<void(QPainter&, const QRectF&)> paint, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        HubDesign::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_paint;
};

int points(double value) { return static_cast<int>(std::lround(value)); }

} // namespace

VolumePeekView::VolumePeekView(VolumeFeedback& feedback, QWidget* parent)
    : QWidget(parent)
    , m_feedback(feedback)
    , m_layout(new HubDesign::PeekLayout(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    m_symbol = new Painted([this](QPainter& painter, const QRectF& rect) {
        HubDesign::SystemSymbol::paint(painter, rect, symbolName(), symbolPixelSize,
                                       HubDesign::HubColor::Notch::textPrimary());
    });
    m_symbol->setFixedSize(points(HubDesign::HubSize::volumePeekIconWidth), points(symbolPixelSize + 4));
    m_title = HubDesign::PeekTextStyles::makeTitle(QString());
    m_title->setAlignment(Qt::AlignLeading);
    // A maximum, not a fixed width: a short name takes less room, and a long device name cannot
    // widen the peek without limit.
    m_title->setMaximumWidth(points(HubDesign::HubSize::volumePeekNameWidth));
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(m_title);

    m_bar = new Painted([this](QPainter& painter, const QRectF& rect) {
        // Centres the track vertically: the widget is 18 high, so a bar of 5 starts at 6.5.
        const QRectF track(0, (rect.height() - barHeight) / 2, HubDesign::HubSize::volumePeekBarWidth, barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(HubDesign::HubColor::Notch::separator());
        painter.drawRoundedRect(track, barHeight / 2, barHeight / 2);
        const double width = fillWidth();
        if (width <= 0)
            return;
        const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
        // A muted output with a level above 0 keeps its fill in a dimmer colour, so the level it
        // returns to can still be seen.
        painter.setBrush(isSilent() ? HubDesign::HubColor::Notch::textTertiary(contrast)
                                    : HubDesign::HubColor::Notch::textPrimary());
        painter.drawRoundedRect(QRectF(track.left(), track.top(), width, barHeight), barHeight / 2, barHeight / 2);
    });
    m_bar->setFixedSize(points(HubDesign::HubSize::volumePeekBarWidth), points(symbolPixelSize + 4));
    m_value = HubDesign::PeekTextStyles::makeValue(QString(), std::nullopt);
    m_value->setAlignment(Qt::AlignTrailing);
    // Fixed so that the bar does not shift when the text changes length, as from one digit to
    // three.
    m_value->setFixedWidth(points(HubDesign::HubSize::volumePeekValueWidth));
    m_layout->addTrailing(m_bar);
    m_layout->addTrailing(m_value);

    connect(&m_feedback, &VolumeFeedback::volumeChanged, this, [this] { update(); });
    // The colours depend on the contrast setting, so a change there needs the same refresh as a
    // new volume.
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
    update();
}

bool VolumePeekView::isSilent() const
{
    const auto& volume = m_feedback.volume();
    // False without a volume: the peek then shows the sounding speaker, an empty bar and zero
    // percent instead of "Muted".
    return volume && (volume->isMuted || volume->level <= 0);
}

QString VolumePeekView::symbolName() const
{
    return isSilent() ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.3.fill");
}

double VolumePeekView::fillWidth() const
{
    const auto& volume = m_feedback.volume();
    if (!volume || volume->level <= 0)
        return 0;
    // On a bar 60 wide, level 0.5 fills 30, while 0.05 would give 3 and is raised to 5. Below the
    // bar's height the rounded ends would no longer form a full circle.
    return std::max(barHeight, std::clamp(volume->level, 0.0, 1.0) * HubDesign::HubSize::volumePeekBarWidth);
}

// Hides QWidget::update(), so a call on this class refreshes the contents. The calls on m_symbol
// and m_bar below go through QWidget pointers and are real repaint requests.
void VolumePeekView::update()
{
    const auto& volume = m_feedback.volume();
    // The built-in output, and one with a missing or empty name, goes by the general word
    // "Volume".
    const bool named = volume && !volume->isBuiltIn && volume->deviceName && !volume->deviceName->isEmpty();
    m_title->setText(named ? *volume->deviceName : QCoreApplication::translate("VolumeFeedback", "Volume"));
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    if (isSilent()) {
        m_value->setText(QCoreApplication::translate("VolumeFeedback", "Muted"));
        m_value->setColor(HubDesign::HubColor::Notch::textSecondary(contrast));
    } else {
        m_value->setText(HubDesign::percentText(volume ? volume->level : 0));
        m_value->setColor(HubDesign::HubColor::Notch::textPrimary());
    }
    m_symbol->update();
    m_bar->update();
}

} // namespace ModuleAudioMixer

/*
 * Builds one row of a volume mixer from an icon, a name with an optional note, a mute button, a
 * slider and a value text. The row holds the level and the mute state; clicks, slider moves and
 * the setters change them and then call refresh(), which hands symbol, colours and text to the
 * child widgets. Those decide for themselves whether to animate the difference. A level of zero is
 * presented like a muted one, although the two states are stored apart.
 */
#include <HubDesign/Components/AppVolumeRow.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchSlider.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

constexpr double muteButtonSize = 24;
// The speaker shrinks to this and springs back when the mute state changes.
constexpr double bounceStartScale = 0.8;
// A replaced speaker shrinks to this as it fades out; its successor grows from it.
constexpr double replaceEndScale = 0.5;
// Below this level the speaker shows one wave instead of all of them.
constexpr double fullWavesLevel = 0.5;

constexpr auto slashedSpeaker = u"speaker.slash.fill";
constexpr auto wavingSpeaker = u"speaker.wave.3.fill";
constexpr auto quietSpeaker = u"speaker.wave.1.fill";

int whole(double points) { return static_cast<int>(std::ceil(points)); }

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

class IconView final : public QWidget {
public:
    IconView(const QIcon& icon, QWidget* parent) : QWidget(parent), m_icon(icon)
    {
        setFixedSize(whole(HubSize::appIcon), whole(HubSize::appIcon));
    }

    void setSymbolColor(const QColor& color)
    {
        m_symbolColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(0, 0, HubSize::appIcon, HubSize::appIcon);
        if (!m_icon.isNull()) {
            m_icon.paint(&painter, rect());
            return;
        }
        QPainterPath path;
        path.addRoundedRect(tile, HubRadius::appIcon, HubRadius::appIcon);
        painter.fillPath(path, HubColor::Notch::surfaceElevated());
        SystemSymbol::paint(painter, tile, u"waveform", HubFont::cardTitle().pixelSize(), m_symbolColor);
    }

private:
    QIcon m_icon;
    QColor m_symbolColor;
};

double lerp(double from, double to, double t) { return from + (to - from) * t; }

// Draws the speaker under two independent animations: m_bounce scales the whole picture, while
// m_replacement blends the old symbol into the new one. The replacement driver belongs to the row
// and is merely borrowed here.
class MuteButton final : public QAbstractButton {
public:
    MuteButton(AnimationDriver* replacement, QWidget* parent)
        : QAbstractButton(parent)
        , m_bounce(new AnimatedNumber(1, this))
        , m_replacement(replacement)
    {
        setCheckable(true);
        setFixedSize(whole(muteButtonSize), whole(muteButtonSize));
        connect(m_bounce, &AnimatedNumber::changed, this, qOverload<>(&QWidget::update));
        connect(m_replacement, &AnimationDriver::progressed, this, qOverload<>(&QWidget::update));
    }

    // A new symbol replaces the old one: the old shrinks and fades out while the new grows in,
    // or, with motion reduced, the two only cross-fade.
    void display(QStringView symbol, double level, const QColor& color)
    {
        // The first symbol and a change on a hidden button appear at once. A new level or colour
        // for the same symbol just repaints.
        if (symbol != m_symbol && !m_symbol.isEmpty() && isVisible()) {
            // The old look has to be saved before the fields below are overwritten. play() reports
            // progress straight away, but that only schedules a repaint, which comes after the new
            // look is in place.
            m_outgoing = m_symbol;
            m_outgoingLevel = m_level;
            m_outgoingColor = m_color;
            // Decided once per replacement, so a running blend keeps its style even if the motion
            // setting changes meanwhile.
            m_replaceScales = !IslandEnvironment::reducesMotion(this);
            m_replacement->play(HubMotion::resolved(HubMotion::control, !m_replaceScales));
        }
        m_symbol = symbol.toString();
        m_level = level;
        m_color = color;
        update();
    }

    // What paintEvent() draws, from back to front: the current symbol alone, or the outgoing one
    // followed by its successor while a replacement runs. m_outgoing keeps its text after the
    // blend has ended, so the driver's state has to be checked too.
    std::vector<AppVolumeRow::SpeakerLayer> layers() const
    {
        const double bounce = m_bounce->value();
        if (m_replacement->state() != QAbstractAnimation::Running || m_outgoing.isEmpty())
            return {{m_symbol, 1.0, bounce}};
        // Progress may overshoot with a spring, and an opacity can't. At 0.25 the old symbol has
        // opacity 0.75 and scale 0.875, the new one opacity 0.25 and scale 0.625, both multiplied
        // by the bounce.
        const double p = std::clamp(m_replacement->progress(), 0.0, 1.0);
        const double outScale = m_replaceScales ? lerp(1.0, replaceEndScale, p) : 1.0;
        const double inScale = m_replaceScales ? lerp(replaceEndScale, 1.0, p) : 1.0;
        return {{m_outgoing, 1.0 - p, outScale * bounce}, {m_symbol, p, inScale * bounce}};
    }

    void bounce()
    {
        // A decorative bounce: not started at all while motion is reduced or off screen.
        const bool reduceMotion = IslandEnvironment::reducesMotion(this);
        if (!isVisible() || reduceMotion)
            return;
        // The jump is needed: at rest the value and its target are both 1, so animateTo(1.0) alone
        // would return without doing anything.
        m_bounce->jumpTo(bounceStartScale);
        m_bounce->animateTo(1.0, HubMotion::resolved(HubMotion::select, reduceMotion));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The plain button's pressed look, as the pill buttons have it.
        const double pressed = isDown() ? PillButton::pressedOpacity : 1.0;
        for (const AppVolumeRow::SpeakerLayer& layer : layers()) {
            // display() starts a replacement only between different symbols, so the symbol is
            // enough to tell which layer is the outgoing one.
            const bool outgoing = layer.symbol != m_symbol;
            const double level = outgoing ? m_outgoingLevel : m_level;
            // The quiet variant is chosen while painting and not in display(), so crossing the
            // limit isn't a change of symbol and starts no blend. A level of 0.3 draws one wave,
            // 0.5 draws the full set.
            const QStringView glyph = layer.symbol == QStringView(wavingSpeaker) && level < fullWavesLevel
                                          ? QStringView(quietSpeaker)
                                          : QStringView(layer.symbol);
            painter.setOpacity(layer.opacity * pressed);
            SystemSymbol::paint(painter, QRectF(rect()), glyph, HubFont::cardBody().pixelSize() * layer.scale,
                                outgoing ? m_outgoingColor : m_color);
        }
    }

    // The whole square is clickable.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    AnimatedNumber* m_bounce;
    AnimationDriver* m_replacement;
    QString m_symbol;
    double m_level = 0;
    QColor m_color;
    QString m_outgoing;
    double m_outgoingLevel = 0;
    QColor m_outgoingColor;
    bool m_replaceScales = true;
};

// Rounds a level to whole percent, so 0.456 gives 46. NaN and infinity give 0, and the upper bound
// keeps the result at 100000 or less, well within an int.
int wholePercent(double level)
{
    return std::isfinite(level) ? static_cast<int>(std::lround(std::clamp(level, 0.0, 1000.0) * 100)) : 0;
}

// The trailing text: the muted label, or the level as a percentage whose digits roll when the
// level changes. Switching between the two fades the new text in.
class ValueText final : public QWidget {
public:
    explicit ValueText(QWidget* parent)
        : QWidget(parent)
        , m_opacity(new AnimatedNumber(1, this))
        , m_percent(new RollingCountText(0, this))
    {
        setFixedWidth(whole(HubSize::volumeValueWidth));
        setFixedHeight(whole(QFontMetricsF(HubFont::metricLabel()).height()));
        m_percent->setFont(HubFont::metricLabel());
        // The rolling text counts in whole percent while percentText() takes a fraction, so 46 is
        // passed on as 0.46.
        m_percent->setFormat([](int percent, const QLocale& locale) { return percentText(percent / 100.0, locale); });
        m_percent->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        m_percent->setGeometry(rect());
        m_percent->hide();
        connect(m_opacity, &AnimatedNumber::changed, this, [this] { applyOpacity(); });
    }

    void display(const QString& label, bool isLabel, double level, const QColor& color)
    {
        // Worked out before m_isLabel is overwritten below. The first display has nothing to
        // switch from and so doesn't fade.
        const bool switched = isLabel != m_isLabel && m_shown;
        const bool reduceMotion = IslandEnvironment::reducesMotion(this);
        const int percent = wholePercent(level);
        // Only a change of the shown percentage rolls; a first value or a hidden row just shows it.
        if (!isLabel && m_shown && !m_isLabel && isVisible())
            m_percent->setValue(percent, HubMotion::resolved(HubMotion::value, reduceMotion));
        else
            m_percent->setValue(percent, std::nullopt);
        m_label = label;
        m_isLabel = isLabel;
        m_shown = true;
        m_percent->setVisible(!isLabel);
        if (switched && isVisible()) {
            // The opacity normally rests at 1, so it must be set to 0 first or animateTo(1) would
            // find nothing to do.
            m_opacity->jumpTo(0);
            m_opacity->animateTo(1, HubMotion::resolved(HubMotion::control, reduceMotion));
        }
        m_color = color;
        // Needed even without a fade, because a new colour alone doesn't make m_opacity signal a
        // change.
        applyOpacity();
    }

    RollingCountText* percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_isLabel)
            return;
        QPainter painter(this);
        painter.setOpacity(opacity());
        painter.setFont(HubFont::metricLabel());
        painter.setPen(m_color);
        painter.drawText(QRectF(rect()), Qt::AlignTrailing | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    }

    // The percentage isn't in a layout, so its geometry has to follow by hand.
    void resizeEvent(QResizeEvent*) override { m_percent->setGeometry(rect()); }

private:
    // Kept within 0 and 1, since a curve may overshoot and neither an alpha value nor a painter
    // opacity may.
    double opacity() const { return std::clamp(m_opacity->value(), 0.0, 1.0); }

    // The digits are painted by a child widget, which the painter opacity used for the label
    // doesn't reach. They are faded through the alpha of their colour instead: an alpha of 0.6 at
    // opacity 0.5 becomes 0.3. The update() covers the label.
    void applyOpacity()
    {
        QColor faded = m_color;
        faded.setAlphaF(static_cast<float>(m_color.alphaF() * opacity()));
        m_percent->setColor(faded);
        update();
    }

    AnimatedNumber* m_opacity;
    RollingCountText* m_percent;
    QString m_label;
    bool m_isLabel = false;
    bool m_shown = false;
    QColor m_color;
};

QLabel* oneLineLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Names and notes come from outside the row, so markup in them is shown as typed rather than
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(false);
    return label;
}

// NaN fails the comparison and infinity the second test, so both become 0, as do negative values.
double sanitisedMaximum(double maximum) { return maximum > 0 && std::isfinite(maximum) ? maximum : 0.0; }

} // namespace

// Members are initialised in the order of their declaration, not of this list. m_level, m_maximum
// and m_speakerTransition therefore have to be declared ahead of the slider and the mute button
// that are built from them.
AppVolumeRow::AppVolumeRow(const QIcon& icon, const QString& name, double level, bool isMuted, double maximum,
                           const QString& mutedLabel, const QString& muteLabel, const std::optional<QString>& note,
                           QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_level(std::isnan(level) ? 0.0 : level)
    , m_isMuted(isMuted)
    , m_maximum(sanitisedMaximum(maximum))
    , m_mutedLabel(mutedLabel)
    , m_icon(new IconView(icon, this))
    , m_speakerTransition(new AnimationDriver(this))
    , m_mute(new MuteButton(m_speakerTransition, this))
    , m_slider(new NotchSlider(m_level, 0, m_maximum, 1.0, isMuted, this))
    , m_value(new ValueText(this))
{
    auto* names = new QWidget(this);
    names->setFixedWidth(whole(HubSize::volumeNameWidth));
    names->setToolTip(name);
    auto* nameLayout = new QVBoxLayout(names);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(whole(HubSpacing::s2));
    m_nameLabel = oneLineLabel(HubFont::cardBody(), names);
    m_noteLabel = oneLineLabel(HubFont::caption(), names);
    nameLayout->addWidget(m_nameLabel);
    nameLayout->addWidget(m_noteLabel);
    // Shortened once, which is enough because the column has a fixed width. The full name stays
    // available in the tooltip and as the slider's accessible name.
    m_nameLabel->setText(QFontMetricsF(m_nameLabel->font()).elidedText(name, Qt::ElideRight, HubSize::volumeNameWidth));
    setTextColor(m_nameLabel, HubColor::Notch::textPrimary());
    setTextColor(m_noteLabel, color(HubStatus::warning));
    setNote(note);

    // The member has a more general type; the cast holds because the initialiser above creates
    // exactly a MuteButton. The same goes for the casts of m_icon and m_value.
    auto* mute = static_cast<MuteButton*>(m_mute);
    mute->setAccessibleName(muteLabel);
    mute->setChecked(isMuted);
    m_slider->setAccessibleName(name);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(whole(HubSpacing::s10));
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addWidget(names, 0, Qt::AlignVCenter);
    layout->addWidget(m_mute, 0, Qt::AlignVCenter);
    // The only item with a stretch factor, so the slider takes the width that the others leave.
    layout->addWidget(m_slider, 1, Qt::AlignVCenter);
    layout->addWidget(m_value, 0, Qt::AlignVCenter);

    // clicked() comes from a click and not from setChecked(), so setMuted() can update the button
    // without coming back here or emitting mutedChanged().
    connect(mute, &QAbstractButton::clicked, this, [this](bool checked) {
        if (checked == m_isMuted)
            return;
        setMuted(checked);
        Q_EMIT mutedChanged(checked);
    });
    connect(m_slider, &NotchSlider::valueChanged, this, [this](double value) {
        // Stored before the signal goes out, so a listener that answers with setLevel() of the
        // same value finds nothing to do.
        m_level = value;
        refresh();
        Q_EMIT levelChanged(value);
    });
    refresh();
    // The secondary colour depends on the contrast setting, so refresh() is handed over as the
    // callback for the environment. It touches the child widgets, which exist by now.
    IslandEnvironment::follow(this, [this] { refresh(); });
}

QAbstractButton* AppVolumeRow::muteButton() const { return static_cast<MuteButton*>(m_mute); }

void AppVolumeRow::setLevel(double level)
{
    // NaN is replaced before the comparison, because it equals nothing, itself included, and would
    // slip past the check below.
    const double next = std::isnan(level) ? 0.0 : level;
    if (next == m_level)
        return;
    m_level = next;
    m_slider->setValue(next);
    refresh();
}

void AppVolumeRow::setMuted(bool muted)
{
    if (muted == m_isMuted)
        return;
    m_isMuted = muted;
    auto* mute = static_cast<MuteButton*>(m_mute);
    // After a click the button already has this state and the call does nothing; it matters when
    // the change comes from code.
    mute->setChecked(muted);
    mute->bounce();
    m_slider->setDimmed(muted);
    refresh();
}

void AppVolumeRow::setNote(const std::optional<QString>& note)
{
    m_noteLabel->setText(note.value_or(QString()));
    // Visibility follows whether there is a note, not its text: an empty string still keeps its
    // line in the layout, while no note gives the space back.
    m_noteLabel->setVisible(note.has_value());
}

// Written as a negated comparison so that NaN counts as silent along with zero and negative
// levels.
bool AppVolumeRow::isSilent() const { return m_isMuted || !(m_level > 0); }

QString AppVolumeRow::valueText() const
{
    // Goes through the same rounding as the rolling digits, so both show the same number: 0.456
    // reads as 46 percent in either.
    return isSilent() ? m_mutedLabel : percentText(wholePercent(m_level) / 100.0);
}

RollingCountText* AppVolumeRow::percentLabel() const { return static_cast<const ValueText*>(m_value)->percent(); }

std::vector<AppVolumeRow::SpeakerLayer> AppVolumeRow::speakerLayers() const
{
    return static_cast<const MuteButton*>(m_mute)->layers();
}

QString AppVolumeRow::speakerSymbol() const { return QString::fromUtf16(isSilent() ? slashedSpeaker : wavingSpeaker); }

void AppVolumeRow::refresh()
{
    const QColor secondary = HubColor::Notch::textSecondary(IslandEnvironment::increasesContrast(this));
    static_cast<IconView*>(m_icon)->setSymbolColor(secondary);
    // The speaker needs just the range from 0 to 1, whereas the value text below gets the level as
    // it is. At 1.5 the speaker looks full and the text shows 150 percent.
    static_cast<MuteButton*>(m_mute)->display(speakerSymbol(), std::clamp(m_level, 0.0, 1.0),
                                              isSilent() ? textColor(HubStatus::critical) : secondary);
    static_cast<ValueText*>(m_value)->display(m_mutedLabel, isSilent(), m_level, secondary);
}

} // namespace HubDesign

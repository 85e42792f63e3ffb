/*
 * Shows the current output and the microphone side by side and, on request, a list of outputs
 * below them. Fixed parts are built once; rebuild() refreshes them from the devices and makes the
 * choice rows anew. Opening and closing go through setChoosing(): opening rebuilds first and then
 * animates from the old height, while closing first moves the rows from m_choiceRows to m_leaving,
 * so the rebuild does not delete them while they fade. endClosing() is the one way out of a close,
 * whether it ran to its end or was cut short.
 */
#include <ModuleAudioMixer/Views/MixerDevicesCard.h>

#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Views/MixerSymbol.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ListChangeAnimation.h>
#include <HubDesign/Components/NotchCard.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QHideEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ModuleAudioMixer {

namespace {

// A font sized in pixels has a point size of -1, so the pixel size is the fallback.
double pixels(const QFont& font) { return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize(); }

QSizeF iconBox() { return {HubDesign::HubSize::appIcon, HubDesign::HubSize::appIcon}; }

// A flat button whose whole area is its content.
class RowButton final : public QAbstractButton {
public:
    explicit RowButton(QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Reached with the Tab key; a click does not take the focus.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    // The base class leaves painting pure virtual. Nothing is drawn here because the child widgets
    // in the layout show the content.
    void paintEvent(QPaintEvent*) override {}
};

// A label over a name, names elided in the middle.
class DeviceLabel final : public QWidget {
public:
    DeviceLabel(QWidget* parent = nullptr) : QWidget(parent), label(new HubDesign::OneLineText), name(new MiddleText)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
        label->setFont(HubDesign::HubFont::caption());
        name->setFont(HubDesign::HubFont::cardBody());
        column->addWidget(label);
        column->addWidget(name);
        // Mouse events pass through to the widget behind, so a click on the text still presses the
        // button that holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // OneLineText cuts the end; device names are cut in the middle.
    class MiddleText final : public QWidget {
    public:
        QString text;
        // The full text plus one spare pixel, so a name given its hinted width is not shortened.
        QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text) + 1, fontMetrics().height()}; }
        // A minimum width of zero lets a layout make the name narrower than its text; paintEvent()
        // then elides to whatever width is left.
        QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setPen(HubDesign::HubColor::Notch::textPrimary());
            painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter,
                             fontMetrics().elidedText(text, Qt::ElideMiddle, width()));
        }
    };

    // Without a colour the label takes the tertiary text tone, which depends on the contrast
    // setting. The name keeps its primary tone in either case.
    void set(const QString& labelText, const QString& nameText, const std::optional<QColor>& color, bool contrast)
    {
        label->setText(labelText);
        label->setColor(color.value_or(HubDesign::HubColor::Notch::textTertiary(contrast)));
        // One line, whatever the server sent.
        name->text = QString(nameText).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The text is a plain field, so nobody learns of a change by itself: the layout must be
        // told of the new width, and the widget asked to repaint.
        name->updateGeometry();
        name->update();
    }

    HubDesign::OneLineText* label;
    MiddleText* name;
};

// Holds its content at the content's own height and lets a layout give it less: what does not
// fit is cut off at the bottom edge, so rows are revealed or covered rather than squeezed.
class YieldingBox final : public QWidget {
public:
    // The content sits in no layout of this box, so its layout requests would stop at it. The
    // filter picks them up, and place() does the positioning a layout would do.
    YieldingBox() : content(new QWidget(this)) { content->installEventFilter(this); }

    QSize sizeHint() const override { return content->sizeHint(); }
    // The zero minimum height is what allows an outer layout to cover the rows. The width still
    // respects the content's minimum.
    QSize minimumSizeHint() const override { return {content->minimumSizeHint().width(), 0}; }

    QWidget* content;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The content's rows changed: its height is this box's wish.
        if (watched == content && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        // The event is only watched, not consumed: the content needs it to lay out its own rows.
        return false;
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    // Width comes from the box, height from the content. With 90 pixels of rows in a box 40 high,
    // the content stays 90 high and the lower 50 are clipped by the box.
    void place() { content->setGeometry(0, 0, width(), content->sizeHint().height()); }
};

} // namespace

// The output count is taken before the devices' signal is connected, so the first change is
// compared with the real starting count. The last step is a rebuild, which gives the still empty
// labels and symbols their content.
MixerDevicesCard::MixerDevicesCard(AudioDevices& devices, QWidget* parent)
    : QWidget(parent)
    , m_devices(devices)
    , m_outputCount(devices.outputs().size())
    , m_card(new HubDesign::NotchCard(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);

    // While the card grows or shrinks around the list, the list gives way, never the row above it.
    auto* topRow = new QWidget;
    topRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* top = new QHBoxLayout(topRow);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(static_cast<int>(HubDesign::HubSpacing::s16));

    m_outputSide = new QWidget;
    auto* outputLayout = new QHBoxLayout(m_outputSide);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    auto* button = new RowButton;
    m_outputButton = button;
    auto* buttonLayout = new QHBoxLayout(button);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s10));
    m_outputSymbol = new MixerSymbol(QString(), pixels(HubDesign::HubFont::cardTitle()),
                                     HubDesign::HubColor::Notch::textPrimary(), iconBox(), true);
    auto* outputLabel = new DeviceLabel;
    m_outputLabel = outputLabel;
    m_chevron = new MixerSymbol(QStringLiteral("chevron.down"), pixels(HubDesign::HubFont::caption()),
                                HubDesign::HubColor::Notch::textSecondary(false),
                                {HubDesign::HubSpacing::s14, HubDesign::HubSpacing::s14});
    buttonLayout->addWidget(m_outputSymbol);
    buttonLayout->addWidget(outputLabel, 1);
    buttonLayout->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    buttonLayout->addWidget(m_chevron);
    outputLayout->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this] { toggleChoosing(); });

    m_divider = new QWidget;
    m_divider->setFixedSize(1, static_cast<int>(HubDesign::HubSize::appIcon));
    m_divider->setAutoFillBackground(true);
    QPalette palette = m_divider->palette();
    palette.setColor(QPalette::Window, HubDesign::HubColor::Notch::separator());
    m_divider->setPalette(palette);

    m_micSide = new QWidget;
    auto* micLayout = new QHBoxLayout(m_micSide);
    micLayout->setContentsMargins(0, 0, 0, 0);
    micLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s10));
    m_micSymbol = new MixerSymbol(QStringLiteral("mic.fill"), pixels(HubDesign::HubFont::cardTitle()),
                                  HubDesign::HubColor::Notch::textPrimary(), iconBox(), true);
    auto* micLabel = new DeviceLabel;
    m_micLabelView = micLabel;
    m_micLabel = micLabel->label;
    // The press only asks the devices to toggle. Text and kind of the button are set in rebuild()
    // from the state the devices report, so it does not run ahead of them.
    m_micButton = new HubDesign::PillButton(HubDesign::PillButton::Kind::destructive,
                                            QCoreApplication::translate("MixerDevicesCard", "Mute"), std::nullopt,
                                            [this] { m_devices.toggleMicrophone(); });
    micLayout->addWidget(m_micSymbol);
    micLayout->addWidget(micLabel, 1);
    micLayout->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    micLayout->addWidget(m_micButton);

    top->addWidget(m_outputSide, 1);
    top->addWidget(m_divider);
    top->addWidget(m_micSide, 1);
    m_card->addWidget(topRow);

    auto* list = new YieldingBox;
    m_list = list;
    m_listLayout = new QVBoxLayout(list->content);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_card->addWidget(m_list);

    m_chevronTurn = new HubDesign::AnimatedNumber(0, this);
    connect(m_chevronTurn, &HubDesign::AnimatedNumber::changed, this,
            [this] { m_chevron->setRotation(m_chevronTurn->value()); });
    m_resize = new HubDesign::ListChangeAnimation(this, outer);
    m_closing = new HubDesign::AnimationDriver(this);
    // Each progress step sets height and opacity through showClosing(); the rows stay alive until
    // endClosing() runs at the finish.
    connect(m_closing, &HubDesign::AnimationDriver::progressed, this, [this](double p) { showClosing(p); });
    connect(m_closing, &QAbstractAnimation::finished, this, [this] { endClosing(); });

    connect(&m_devices, &AudioDevices::changed, this, [this] {
        const std::size_t count = m_devices.outputs().size();
        // Closes only when the count really changed and leaves no choice: from 2 to 1 closes, from
        // 3 to 2 rebuilds the list in place. setChoosing() rebuilds by itself, so one branch is
        // enough.
        const bool closes = count != m_outputCount && count <= 1;
        m_outputCount = count;
        if (closes)
            setChoosing(false);
        else
            rebuild();
    });
    HubDesign::IslandEnvironment::follow(this, [this] { rebuild(); });
    rebuild();
}

// Nothing when no output is current, and also when the current id is not in the list of outputs.
// The caller gets its own copy of the device.
std::optional<AudioDevice> MixerDevicesCard::currentOutput() const
{
    if (!m_devices.currentOutputID())
        return std::nullopt;
    for (const AudioDevice& device : m_devices.outputs())
        if (device.id == *m_devices.currentOutputID())
            return device;
    return std::nullopt;
}

bool MixerDevicesCard::showsCard() const { return !m_card->isHidden(); }
// The chevron's own flag is refreshed only while there is an output, so it may be left over from
// earlier; the side that holds it has to be checked too.
bool MixerDevicesCard::showsChevron() const { return !m_outputSide->isHidden() && !m_chevron->isHidden(); }
bool MixerDevicesCard::showsDivider() const { return !m_divider->isHidden(); }
bool MixerDevicesCard::showsMicrophone() const { return !m_micSide->isHidden(); }

void MixerDevicesCard::toggleChoosing()
{
    // With one output or none there is nothing to choose, so the list does not open.
    if (m_devices.outputs().size() <= 1)
        return;
    setChoosing(!m_isChoosingOutput);
}

void MixerDevicesCard::choose(std::uint32_t id)
{
    m_devices.selectOutput(id);
    setChoosing(false);
}

// Opens or closes the list and picks the animation for it. Called with the state it already has,
// it still rebuilds but animates nothing.
void MixerDevicesCard::setChoosing(bool choosing)
{
    const bool changes = choosing != m_isChoosingOutput;
    // Measured before any row is added or removed: the opening animation starts from this height.
    const int fromHeight = height();
    // A list opened again while it closes is built afresh; the rows still fading out go at once.
    if (changes && choosing)
        endClosing();
    m_isChoosingOutput = choosing;
    const double turn = choosing ? 180 : 0;
    const HubDesign::HubAnimation motion = HubDesign::HubMotion::resolved(
        HubDesign::HubMotion::resize, HubDesign::IslandEnvironment::reducesMotion(this));
    // The turn starts before the rows are rebuilt, which would otherwise set it at once.
    if (changes && isVisible())
        m_chevronTurn->animateTo(turn, motion);
    // Only a visible list with rows has something to fade. Otherwise the rebuild below removes the
    // rows at once.
    const bool fadesOut = changes && !choosing && isVisible() && !m_choiceRows.isEmpty();
    // Must come before rebuild(), which deletes everything in m_choiceRows. Afterwards the rows
    // are in m_leaving, where the rebuild leaves them alone.
    if (fadesOut)
        startClosing();
    rebuild();
    if (!changes)
        return;
    if (!isVisible()) {
        // Nothing animates where nobody sees it.
        m_chevronTurn->jumpTo(turn);
        return;
    }
    if (fadesOut) {
        m_closing->play(motion);
        return;
    }
    // After an opening these are the rows just built, handed over as the new arrivals.
    QList<QWidget*> arrived;
    for (QAbstractButton* row : std::as_const(m_choiceRows))
        arrived << row;
    m_resize->play(fromHeight, arrived);
}

// The entries are guarded pointers, so a row destroyed in the meantime is left out.
QList<QAbstractButton*> MixerDevicesCard::leavingRows() const
{
    QList<QAbstractButton*> rows;
    for (const auto& row : m_leaving)
        if (row)
            rows << row;
    return rows;
}

// Prepares a close without moving anything yet: it notes the start and end height, gives each row
// its own fade and hands the rows over to m_leaving. Playing m_closing then does the rest.
void MixerDevicesCard::startClosing()
{
    // An opening still under way stops where it stands; the close runs from there.
    m_resize->driver()->stop();
    m_closingFrom = height();
    // The list's rows sit a widget deeper than the card's layout looks: its size wishes are
    // brought up now, not on the next pass of the event loop.
    m_list->updateGeometry();
    m_card->updateGeometry();
    // Hiding the list also removes the one gap between it and the top row. With a full height of
    // 200, a list of 84 and a gap of 12, the card shrinks to 104.
    const int listSpace = m_list->sizeHint().height() + m_card->contentLayout()->spacing();
    m_closingTo = std::max(0, layout()->sizeHint().height() - listSpace);
    for (QAbstractButton* row : std::as_const(m_choiceRows)) {
        // A row caught mid fade-in leaves from the opacity it has reached.
        const auto* arriving = qobject_cast<QGraphicsOpacityEffect*>(row->graphicsEffect());
        // Read before the new effect is set, because a widget deletes its old effect when it gets
        // another.
        const double opacity = arriving ? arriving->opacity() : 1.0;
        auto* fade = new QGraphicsOpacityEffect(row);
        fade->setOpacity(opacity);
        row->setGraphicsEffect(fade);
        // A row on its way out can no longer be chosen; its look does not depend on that.
        row->setEnabled(false);
        m_leaving << row;
        // Both lists grow together, so an index names the same row in m_leaving and its starting
        // opacity here.
        m_leavingOpacity << opacity;
    }
    // Only the pointers are dropped. The rows remain children of the list and are deleted in
    // endClosing().
    m_choiceRows.clear();
}

// One step of the close. From 200 to 104 at progress 0.25 the height is 176, and a row that began
// at opacity 0.6 is at 0.45.
void MixerDevicesCard::showClosing(double progress)
{
    const double height = m_closingFrom + (m_closingTo - m_closingFrom) * progress;
    setFixedHeight(std::max(0, static_cast<int>(std::lround(height))));
    // Clamped for the fade alone: progress beyond 1 may carry the height past its target, but
    // opacity stays between the row's start and zero.
    const double remaining = 1.0 - std::clamp(progress, 0.0, 1.0);
    for (qsizetype k = 0; k < m_leaving.size(); ++k)
        if (m_leaving[k])
            if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_leaving[k]->graphicsEffect()))
                fade->setOpacity(m_leavingOpacity[k] * remaining);
}

// Removes the fading rows and gives the height free. It may be called at any time; with no row
// leaving it does little more than stop the animation.
void MixerDevicesCard::endClosing()
{
    // Emptied before the stop, which can announce the finish and lead back here. That inner call
    // then finds no rows and returns, so none is deleted twice.
    const auto rows = std::exchange(m_leaving, {});
    m_leavingOpacity.clear();
    // Stopped before the height is released, as a later step would fix it again.
    if (m_closing->state() != QAbstractAnimation::Stopped)
        m_closing->stop();
    if (rows.isEmpty())
        return;
    for (const auto& row : rows)
        delete row.data();
    // Rows of a new list may already be there; only an empty list is hidden.
    m_list->setHidden(m_choiceRows.isEmpty());
    // The card's height is its own again.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

void MixerDevicesCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing animates where nobody sees it: a list on its way out is gone at once.
    if (m_closing->state() == QAbstractAnimation::Running) {
        m_closing->finishNow();
        // Finishing may already have brought control here through the finished signal; a second
        // call finds no rows and returns.
        endClosing();
    }
}

// Brings the card in line with the devices and the environment. It can run at any moment, also
// during an animation, so it leaves a turning chevron and fading rows as they are.
void MixerDevicesCard::rebuild()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    const auto output = currentOutput();
    const auto& input = m_devices.input();
    m_card->setHidden(!output && !input);
    m_outputSide->setHidden(!output);
    // The line separates two sides, so it needs both of them.
    m_divider->setHidden(!output || !input);
    m_micSide->setHidden(!input);

    const bool canChoose = m_devices.outputs().size() > 1;
    if (output) {
        m_outputSymbol->setSymbol(AudioDevice::symbolName(output->kind), HubDesign::HubColor::Notch::textPrimary());
        static_cast<DeviceLabel*>(m_outputLabel)
            ->set(QCoreApplication::translate("MixerDevicesCard", "Output"), output->name, std::nullopt, contrast);
        m_outputButton->setEnabled(canChoose);
        m_outputButton->setAccessibleName(
            QCoreApplication::translate("MixerDevicesCard", "Output: %1").arg(output->name));
        m_outputButton->setAccessibleDescription(
            canChoose ? QCoreApplication::translate("MixerDevicesCard", "Shows the outputs to choose from.")
                      : QString());
        m_chevron->setHidden(!canChoose);
        m_chevron->setSymbol(QStringLiteral("chevron.down"), HubDesign::HubColor::Notch::textSecondary(contrast));
        // While the chevron turns, a jump would cut the turn short; at rest it is set to match the
        // list, 180 degrees when open.
        if (!m_chevronTurn->isAnimating())
            m_chevronTurn->jumpTo(m_isChoosingOutput ? 180 : 0);
    }
    if (input) {
        // The state is optional. No value counts as not muted here, and further down as a
        // microphone that cannot be muted.
        const bool muted = input->isMuted == true;
        const QColor critical = HubDesign::textColor(HubDesign::HubStatus::critical);
        m_micSymbol->setSymbol(muted ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill"),
                               muted ? critical : HubDesign::HubColor::Notch::textPrimary());
        static_cast<DeviceLabel*>(m_micLabelView)
            ->set(muted ? QCoreApplication::translate("MixerDevicesCard", "Microphone muted")
                        : QCoreApplication::translate("MixerDevicesCard", "Microphone"),
                  input->device.name, muted ? std::optional(critical) : std::nullopt, contrast);
        if (!input->isMuted) {
            m_micButton->setKind(HubDesign::PillButton::Kind::disabled);
            m_micButton->setText(QCoreApplication::translate("MixerDevicesCard", "Cannot be muted"));
            m_micButton->setEnabled(false);
        } else {
            m_micButton->setKind(muted ? HubDesign::PillButton::Kind::accent
                                       : HubDesign::PillButton::Kind::destructive);
            m_micButton->setText(muted ? QCoreApplication::translate("MixerDevicesCard", "Unmute")
                                       : QCoreApplication::translate("MixerDevicesCard", "Mute"));
            m_micButton->setEnabled(true);
        }
    }

    // The list, only while open with a current output.
    qDeleteAll(m_choiceRows);
    // The rows were just deleted, so their pointers must go before endClosing() or the loop looks
    // at this list.
    m_choiceRows.clear();
    // Without a current output no row is built, but the open state is kept, so the list returns
    // with the next output.
    const bool listed = m_isChoosingOutput && output;
    // Old fading rows leave before new ones come. This has to precede the line that shows the
    // list, because endClosing() hides it while it has no rows.
    if (listed)
        endClosing();
    // Rows that fade out keep the list shown until they are gone.
    m_list->setHidden(!listed && m_leaving.isEmpty());
    if (!listed)
        return;
    for (const AudioDevice& device : m_devices.outputs()) {
        auto* row = new RowButton;
        // The button paints nothing itself, so its text and checked state do not appear on screen;
        // the name and the checkmark are separate widgets below.
        row->setText(device.name);
        row->setCheckable(true);
        row->setChecked(device.id == output->id);
        row->setAccessibleName(device.name);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s10));
        layout->addWidget(new MixerSymbol(AudioDevice::symbolName(device.kind), pixels(HubDesign::HubFont::cardBody()),
                                          HubDesign::HubColor::Notch::textPrimary(),
                                          {HubDesign::HubSize::appIcon, HubDesign::HubSpacing::s16}));
        auto* name = new DeviceLabel::MiddleText;
        name->text = QString(device.name).replace(QLatin1Char('\n'), QLatin1Char(' '));
        name->setFont(HubDesign::HubFont::cardBody());
        // This name is used without a DeviceLabel around it, so it needs its own setting to let
        // clicks reach the row.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(name, 1);
        layout->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
        // Only the current output gets the mark; in other rows the name may use that space.
        if (device.id == output->id)
            layout->addWidget(new MixerSymbol(QStringLiteral("checkmark"), pixels(HubDesign::HubFont::caption()),
                                              palette().color(QPalette::Highlight),
                                              {HubDesign::HubSpacing::s14, HubDesign::HubSpacing::s14}));
        // Copied, since the loop's device belongs to a list that may have changed by the time of
        // the click.
        const std::uint32_t id = device.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] {
            // The rows go with the rebuild; leave this handler first.
            QMetaObject::invokeMethod(
                this, [this, id] { choose(id); }, Qt::QueuedConnection);
        });
        m_listLayout->addWidget(row);
        m_choiceRows.push_back(row);
    }
}

} // namespace ModuleAudioMixer

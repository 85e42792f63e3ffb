/*
 * Builds a row of icon, text column and trailing cell; the check mark, grant button and note share
 * that cell, and the status decides which one shows. setStatus() swaps them at once, then plays
 * the animation if the check mark comes or goes. The driver's progress reaches stepCheckmark(),
 * which turns it into opacity and scale. The button and the note do not fade themselves.
 */
#include <HubDesign/Components/PermissionCard.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ModuleIcon.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

constexpr double cardIconSize = HubSize::onboardingIcon;
constexpr double rowIconSize = HubSize::appIcon;

int px(double value) { return static_cast<int>(std::lround(value)); }

// A symbol drawn without text, so assistive tools pass over it or read only its given name.
class SymbolView final : public QWidget {
public:
    SymbolView(const QString& name, double pixelSize, double side, QWidget* parent)
        : QWidget(parent)
        , m_name(name)
        , m_pixelSize(pixelSize)
    {
        // Rounded up before px(), so a line height of 17.2 gives a square of 18 rather than 17.
        setFixedSize(px(std::ceil(side)), px(std::ceil(side)));
    }

    // Asks for no repaint, unlike setLook(), so it belongs before the widget is first shown.
    void setColor(const QColor& color) { m_color = color; }
    void setLook(double opacity, double scale)
    {
        m_opacity = opacity;
        m_scale = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_opacity <= 0 || m_scale <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(std::clamp(m_opacity, 0.0, 1.0));
        const QPointF centre = QRectF(rect()).center();
        // Scaling works from the origin, so the origin moves to the centre and back around it.
        // Otherwise the symbol would grow out of the top left corner.
        painter.translate(centre);
        painter.scale(m_scale, m_scale);
        painter.translate(-centre);
        SystemSymbol::paint(painter, QRectF(rect()), m_name, m_pixelSize,
                            m_color.isValid() ? m_color : SystemTextStyle::secondary(palette()));
    }

private:
    QString m_name;
    double m_pixelSize;
    QColor m_color;
    double m_opacity = 1.0;
    double m_scale = 1.0;
};

QLabel* textLabel(const QString& text, const QFont& font, bool secondary, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // QLabel guesses the format by default; plain text shows any markup in the caller's strings
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    if (secondary) {
        QPalette palette = label->palette();
        // Taken once from the palette at construction, then fixed on this label.
        palette.setColor(QPalette::WindowText, SystemTextStyle::secondary(palette));
        label->setPalette(palette);
    }
    return label;
}

} // namespace

// `style` sets the sizes and margins and whether paintEvent() draws a frame. A click on the grant
// button only runs `action`: the card keeps its status until the owner calls setStatus().
PermissionCard::PermissionCard(const QString& systemImage, const QColor& color, Style style, const QString& title,
                               const QString& reason, const QString& promise, Status status, const QString& buttonTitle,
                               const QString& grantedLabel, const QString& laterNote, std::function<void()> action,
                               QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_status(status)
    , m_animation(new AnimationDriver(this))
{
    const bool card = style == Style::card;
    auto* row = new QHBoxLayout(this);
    row->setSpacing(px(card ? HubSpacing::s14 : HubSpacing::s10));
    if (card)
        row->setContentsMargins(px(HubSpacing::s16), px(HubSpacing::s16), px(HubSpacing::s16), px(HubSpacing::s16));
    else
        row->setContentsMargins(0, px(HubSpacing::s4), 0, px(HubSpacing::s4));

    m_icon = new ModuleIcon(systemImage, color, card ? cardIconSize : rowIconSize, this);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(px(HubSpacing::s4));
    m_title = textLabel(title, SystemTextStyle::headline(), false, this);
    m_reason = textLabel(reason, SystemTextStyle::callout(), true, this);
    column->addWidget(m_title);
    column->addWidget(m_reason);

    const QFont callout = SystemTextStyle::callout();
    auto* promiseRow = new QHBoxLayout;
    promiseRow->setSpacing(px(HubSpacing::s6));
    auto* promiseSymbol = new SymbolView(QStringLiteral("hand.raised.slash"), QFontInfo(callout).pixelSize(),
                                         QFontMetricsF(callout).height(), this);
    m_promise = textLabel(promise, callout, true, this);
    promiseRow->addWidget(promiseSymbol, 0, Qt::AlignTop);
    promiseRow->addWidget(m_promise, 1);
    column->addSpacing(px(HubSpacing::s2));
    column->addLayout(promiseRow);
    // Takes up spare height, so the texts stay together at the top when the row is taller than
    // they need.
    column->addStretch(1);
    row->addLayout(column, 1);

    auto* trailing = new QGridLayout;
    trailing->setContentsMargins(0, 0, 0, 0);
    const QFont title2 = SystemTextStyle::title2();
    auto* checkmark = new SymbolView(QStringLiteral("checkmark.circle.fill"), QFontInfo(title2).pixelSize(),
                                     QFontMetricsF(title2).height(), this);
    checkmark->setColor(HubDesign::color(HubStatus::ok));
    checkmark->setAccessibleName(grantedLabel);
    m_checkmark = checkmark;

    m_button = new QPushButton(buttonTitle, this);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The desktop has no control sizes: a large button gets a spacing step more above and below.
    if (card)
        m_button->setMinimumHeight(m_button->sizeHint().height() + 2 * px(HubSpacing::s4));
    // Calling an empty std::function throws, so without an action the click stays unconnected.
    if (action)
        connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });

    m_laterNote = textLabel(laterNote, callout, true, this);
    m_laterNote->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // As wide as its text on one line, up to the note width; a wrapping label alone would choose
    // a narrower column.
    const double noteWidth = std::ceil(QFontMetricsF(callout).horizontalAdvance(laterNote));
    // A note measuring 140.3 pixels gets 141 and stays on one line; one longer than the limit gets
    // the limit and wraps.
    m_laterNote->setFixedWidth(px(std::min(noteWidth, HubSize::permissionNoteWidth)));

    // Hidden widgets take no room in a Qt layout, so the cell fits what is showing. The casts give
    // the list one element type.
    for (QWidget* view : {m_checkmark, static_cast<QWidget*>(m_button), static_cast<QWidget*>(m_laterNote)})
        trailing->addWidget(view, 0, 0, Qt::AlignTop | Qt::AlignRight);
    row->addLayout(trailing);

    connect(m_animation, &AnimationDriver::progressed, this, [this](double progress) { stepCheckmark(progress); });
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        // Only a leaving check mark is hidden at the end; one that has entered must stay.
        if (!m_checkmarkEntering)
            m_checkmark->hide();
    });
    // The first status appears without animation, with the check mark at its default full opacity
    // and scale.
    showTrailing();
}

void PermissionCard::showTrailing()
{
    m_checkmark->setVisible(m_status == Status::granted);
    m_button->setVisible(m_status == Status::needed);
    m_laterNote->setVisible(m_status == Status::askedLater);
}

void PermissionCard::setStatus(Status status)
{
    // Returning here also keeps a repeated status from restarting a fade that is still running.
    if (status == m_status)
        return;
    const Status previous = m_status;
    m_status = status;
    const bool reduce = IslandEnvironment::reducesMotion(this);
    m_checkmarkScales = !reduce;
    const bool checkmarkLeaves = previous == Status::granted;
    // The old run stops before the direction flag changes; a late step would otherwise be read the
    // wrong way round. showTrailing() then also hides a check mark caught in the middle of fading
    // out.
    m_animation->stop();
    showTrailing();
    // A change between needed and askedLater does not involve the check mark, so it plays nothing.
    if (status == Status::granted || checkmarkLeaves) {
        m_checkmarkEntering = status == Status::granted;
        // The leaving check mark stays on screen until it has faded.
        m_checkmark->show();
        m_animation->play(HubMotion::resolved(HubMotion::select, reduce));
    }
}

void PermissionCard::stepCheckmark(double progress)
{
    // Leaving runs the same curve backwards: at progress 0.25 a leaving check mark is still 0.75
    // shown.
    const double shown = m_checkmarkEntering ? progress : 1.0 - progress;
    m_checkmarkOpacity = std::clamp(shown, 0.0, 1.0);
    // Runs from the start scale to 1: a start of 0.6 gives 0.6 + 0.4 × 0.5 = 0.8 halfway. Unlike
    // the opacity, it may pass 1 if the progress does, and is only kept from going negative. With
    // reduced motion it stays at 1.
    m_checkmarkScale = m_checkmarkScales ? std::max(0.0, HubMotion::checkmarkStartScale
                                                             + (1.0 - HubMotion::checkmarkStartScale) * shown)
                                         : 1.0;
    // The cast holds because the constructor stores a SymbolView here; the header knows only
    // QWidget, as that class is local to this file.
    static_cast<SymbolView*>(m_checkmark)->setLook(m_checkmarkOpacity, m_checkmarkScale);
}

void PermissionCard::paintEvent(QPaintEvent*)
{
    if (m_style != Style::card)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is drawn inside the shape: a 1-pixel line centred half a pixel in.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // The radius shrinks by the same half pixel as the frame, so the outer edge of the line keeps
    // the full card radius.
    path.addRoundedRect(frame, HubRadius::card - 0.5, HubRadius::card - 0.5);
    painter.fillPath(path, SystemPalette::controlBackground(palette()));
    painter.setPen(QPen(SystemPalette::separator(palette()), 1));
    painter.drawPath(path);
}

} // namespace HubDesign

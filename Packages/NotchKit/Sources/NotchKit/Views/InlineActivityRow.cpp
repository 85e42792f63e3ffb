/*
 * Lays out one activity as a single line on a capsule: an optional status dot, the title, an
 * optional message and, for an activity without a duration, a dismiss button. The constructor
 * fixes which parts exist. Colors that depend on the contrast setting are applied separately by
 * applyColors(), once at the end of construction and again when the island's environment changes.
 * A click on the button only calls the handler passed in; the owner removes the row.
 */
#include <NotchKit/Views/InlineActivityRow.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace NotchKit {

namespace {

namespace HubColor = HubDesign::HubColor;
namespace HubSpacing = HubDesign::HubSpacing;

constexpr double dismissSymbolSize = 11;

int points(double value) { return static_cast<int>(std::ceil(value)); }

// The row's "xmark": a bare symbol that takes clicks.
class DismissButton final : public QAbstractButton {
public:
    explicit DismissButton(QWidget* parent) : QAbstractButton(parent)
    {
        // With a fixed policy the layout gives the button exactly its sizeHint().
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::ArrowCursor);
    }

    void setColor(const QColor& color)
    {
        m_color = color;
        // A new color does not repaint the widget by itself.
        update();
    }

    QSize sizeHint() const override
    {
        // The clickable area is the symbol's size plus some spacing, the same in both directions
        // and rounded up to whole pixels.
        return {points(dismissSymbolSize + HubSpacing::s4), points(dismissSymbolSize + HubSpacing::s4)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        HubDesign::SystemSymbol::paint(painter, QRectF(rect()), u"xmark", dismissSymbolSize, m_color);
    }

private:
    QColor m_color;
};

} // namespace

InlineActivityRow::InlineActivityRow(const NotchActivity& activity, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent)
    , m_activity(activity)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(points(HubSpacing::s12), points(HubSpacing::s6), points(HubSpacing::s12),
                            points(HubSpacing::s6));
    row->setSpacing(points(HubSpacing::s8));
    if (const std::optional<HubDesign::HubStatus> status = activity.status()) {
        row->addWidget(new HubDesign::StatusDot(*status, HubDesign::HubSize::statusDotCompact,
                                                *status == HubDesign::HubStatus::critical, this),
                       0, Qt::AlignVCenter);
    }
    auto* title = new HubDesign::OneLineText(activity.title(), this);
    // The title's type: the system font, 12, medium, as the tabs below it.
    title->setFont(HubDesign::HubFont::tab());
    title->setColor(HubColor::Notch::textPrimary());
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(title, 0, Qt::AlignVCenter);
    if (const std::optional<QString>& message = activity.message()) {
        m_message = new HubDesign::OneLineText(*message, this);
        m_message->setFont(HubDesign::HubFont::caption());
        m_message->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(m_message, 0, Qt::AlignVCenter);
    }
    row->addSpacing(points(HubSpacing::s8));
    // Takes up the spare width, so that the texts stay at the left and the button sits at the
    // right end.
    row->addStretch(1);
    // An activity with a duration is taken away by a timer in ExpandedView, so only one without
    // needs a button.
    if (!activity.duration()) {
        m_dismiss = new DismissButton(this);
        m_dismiss->setAccessibleName(tr("Dismiss"));
        connect(m_dismiss, &QAbstractButton::clicked, this, [onDismiss = std::move(onDismiss)] {
            // The handler may be empty, and calling an empty std::function would throw.
            if (onDismiss)
                onDismiss();
        });
        row->addWidget(m_dismiss, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Has to come after the message and the button are made, since neither is given a color before
    // this.
    applyColors();
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
}

void InlineActivityRow::applyColors()
{
    const QColor secondary = HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this));
    if (m_message)
        m_message->setColor(secondary);
    // The cast holds because the constructor stores nothing but a DismissButton here. Like the
    // message, the button can be missing, and a null pointer stays null through the cast.
    if (auto* dismiss = static_cast<DismissButton*>(m_dismiss))
        dismiss->setColor(secondary);
}

void InlineActivityRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    // Half the height makes both ends full half circles: a row 30 high gets a radius of 15.
    const double radius = capsule.height() / 2;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    painter.fillPath(path, HubColor::Notch::surface());
}

} // namespace NotchKit

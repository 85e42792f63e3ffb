/*
 * Shows a dashed, rounded frame around a symbol, a title and a note that invite the user to drop
 * files. It only draws the invitation and handles no drops itself. Label colours are set once at
 * construction and again when the island's environment changes, while the frame's colour is read
 * at each paint.
 */
#include <ModuleShelf/Views/ShelfDropArea.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ModuleShelf {

namespace {

// Plain text keeps Qt from reading a string as markup, and word wrap lets a long translation grow
// downwards in a narrow island.
QLabel* centred(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

void setColor(QLabel* label, const QColor& color)
{
    // Starts from the label's own palette so that only the text colour changes.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

ShelfDropArea::ShelfDropArea(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    const int padding = static_cast<int>(HubDesign::HubSpacing::s16);
    column->setContentsMargins(padding, padding, padding, padding);
    setMinimumHeight(static_cast<int>(HubDesign::HubSize::shelfDropAreaHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    // Follows the card title's pixel size, or 14 when that font is sized in points and reports -1.
    m_symbol = centred(HubDesign::SystemSymbol::text(u"tray.and.arrow.down"),
                       HubDesign::SystemSymbol::font(HubDesign::HubFont::cardTitle().pixelSize() > 0
                                                         ? HubDesign::HubFont::cardTitle().pixelSize()
                                                         : 14),
                       this);
    m_title = centred(tr("Drop files on the notch to keep them here"), HubDesign::HubFont::cardBody(), this);
    m_message = centred(tr("Files stay where they are; the shelf only remembers them."), HubDesign::HubFont::caption(),
                        this);
    // Equal stretches above and below keep the three labels together in the middle when the area
    // is taller than they need.
    column->addStretch(1);
    column->addWidget(m_symbol);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addStretch(1);
    // The labels must exist before this point, since applying colours uses all three. The direct
    // call below gives them their first colours without waiting for a change.
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    applyColors();
}

void ShelfDropArea::applyColors()
{
    // Read anew on each call, so a switched contrast setting reaches every label.
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    setColor(m_symbol, HubDesign::HubColor::Notch::textSecondary(contrast));
    setColor(m_title, HubDesign::HubColor::Notch::textSecondary(contrast));
    setColor(m_message, HubDesign::HubColor::Notch::textTertiary(contrast));
}

void ShelfDropArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = HubDesign::HubSize::shelfDropAreaLineWidth;
    // Flat caps keep each dash at its set length; square or round ones would extend it into the
    // gaps.
    QPen pen(HubDesign::HubColor::Notch::separator(), line, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths are in units of the pen's width.
    const double dash = HubDesign::HubSize::shelfDropAreaDash / line;
    // Dash and gap are equal. With a line of 2 and a dash of 6, for example, the pattern is 3 and
    // 3.
    pen.setDashPattern({dash, dash});
    pen.setMiterLimit(10);
    painter.setPen(pen);
    const QRectF inside = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawRoundedRect(inside, HubDesign::HubRadius::card, HubDesign::HubRadius::card);
}

} // namespace ModuleShelf

/*
 * Builds the form that adds a parcel, and the carrier picker inside it. Button, Return in either
 * field and outside callers meet in ShipmentAddBar::add, which hands both texts to ShipmentForm
 * and either clears the fields or shows the rejection line. The bar does not pass the carrier
 * along: the picker writes it to the store as the last carrier and redraws when the store signals
 * a change. Colours that depend on contrast are looked up again when the island's environment
 * changes.
 */
#include <ModuleShipments/Views/ShipmentAddBar.h>

#include <ModuleShipments/Views/ShipmentForm.h>

#include <ModuleShipments/Models/ShipmentCarrier.h>
#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleShipments {

namespace {

// Used by the field frames and by the carrier menu's sizeHint and paintEvent, which must agree or
// the name is cut.
constexpr int verticalPadding = 8;
constexpr int horizontalPadding = 12;
constexpr double cornerRadius = HubDesign::HubRadius::row;
// The field's own edits are capped; a pasted megabyte never reaches the store whole.
constexpr int fieldLimit = 256;

// The painter ends with this function. ShipmentCarrierMenu::paintEvent relies on that, since it
// opens a second painter on the same widget and a widget takes one at a time.
void paintSurface(QWidget* widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, HubDesign::HubColor::Notch::surface());
}

// The rounded surface around one field and its symbol.
class FieldFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { paintSurface(this); }
};

// Builds frame, symbol and field, adds the frame to the row and returns just the field. The symbol
// goes into the caller's list so that applyColors can recolour it later. Each frame gets stretch
// 1, so the two fields share the width that the menu and the button leave.
QLineEdit* makeField(const QString& systemImage, const QString& label, const QString& placeholder,
                     QList<QLabel*>& symbols, QWidget* frameParent, QHBoxLayout* row)
{
    auto* frame = new FieldFrame(frameParent);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    const QFont font = HubDesign::HubFont::cardBody();
    auto* symbol = new QLabel(HubDesign::SystemSymbol::text(systemImage), frame);
    // QFontInfo gives the pixel size in real use, whereas QFont::pixelSize is -1 for a font set in
    // points.
    symbol->setFont(HubDesign::SystemSymbol::font(QFontInfo(font).pixelSize()));
    HubDesign::hideFromAccessibility(symbol);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbols << symbol;
    auto* field = new QLineEdit(frame);
    field->setFrame(false);
    field->setFont(font);
    field->setMaxLength(fieldLimit);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(label);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = field->palette();
    // The field's own background is see-through so that the frame's rounded surface shows behind
    // the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, HubDesign::HubColor::Notch::textPrimary());
    palette.setColor(QPalette::PlaceholderText, HubDesign::HubColor::Notch::textTertiary(false));
    field->setPalette(palette);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    layout->addWidget(field, 1, Qt::AlignVCenter);
    row->addWidget(frame, 1);
    return field;
}

} // namespace

ShipmentAddBar::ShipmentAddBar(ShipmentTracker& tracker, QWidget* parent) : QWidget(parent), m_tracker(tracker)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    m_number = makeField(QStringLiteral("barcode"), tr("Tracking number"), tr("Tracking number"), m_symbols, this, row);
    m_name = makeField(QStringLiteral("tag"), tr("Name"), tr("Name (optional)"), m_symbols, this, row);
    m_carrierMenu = new ShipmentCarrierMenu(tracker, this);
    row->addWidget(m_carrierMenu, 0, Qt::AlignVCenter);
    // Starts as disabled because the number field starts empty; syncAddButton changes the kind as
    // the text changes.
    m_add = new HubDesign::PillButton(
        HubDesign::PillButton::Kind::disabled, tr("Add"), std::nullopt, [this] { add(); }, this);
    row->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(row);

    // Hidden until a number is refused. A hidden widget takes no room in the layout, so the bar is
    // one line high until then.
    m_rejection = new QLabel(tr("Enter the tracking number your carrier sent you."), this);
    m_rejection->setTextFormat(Qt::PlainText);
    m_rejection->setFont(HubDesign::HubFont::caption());
    m_rejection->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    QPalette palette = m_rejection->palette();
    palette.setColor(QPalette::WindowText, HubDesign::textColor(HubCore::HubStatus::critical));
    m_rejection->setPalette(palette);
    m_rejection->hide();
    column->addWidget(m_rejection);

    // Each change of the number withdraws the rejection, because that verdict was about the old
    // text.
    connect(m_number, &QLineEdit::textChanged, this, [this] {
        setRejected(false);
        syncAddButton();
    });
    // Return does not pass through the button, so add() checks for a number itself.
    connect(m_number, &QLineEdit::returnPressed, this, &ShipmentAddBar::add);
    connect(m_name, &QLineEdit::returnPressed, this, &ShipmentAddBar::add);
    // Comes last, since applyColors needs the filled symbol list and the carrier menu.
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    applyColors();
}

bool ShipmentAddBar::hasNumber() const { return !ShipmentForm::isBlank(m_number->text()); }

void ShipmentAddBar::add()
{
    if (!hasNumber())
        return;
    // On a refusal both texts stay in place for the user to correct.
    if (!ShipmentForm::add(m_tracker, m_number->text(), m_name->text())) {
        setRejected(true);
        return;
    }
    // The text is not empty here, so clearing it fires textChanged, which hides the rejection line
    // and disables the button. The focus then returns to the number, ready for the next parcel.
    m_number->clear();
    m_name->clear();
    m_number->setFocus(Qt::OtherFocusReason);
}

void ShipmentAddBar::setRejected(bool rejected)
{
    m_numberIsRejected = rejected;
    m_rejection->setVisible(rejected);
}

void ShipmentAddBar::syncAddButton()
{
    m_add->setKind(hasNumber() ? HubDesign::PillButton::Kind::accent : HubDesign::PillButton::Kind::disabled);
}

void ShipmentAddBar::applyColors()
{
    const QColor tertiary = HubDesign::HubColor::Notch::textTertiary(
        HubDesign::IslandEnvironment::increasesContrast(this));
    for (QLabel* symbol : std::as_const(m_symbols)) {
        QPalette palette = symbol->palette();
        palette.setColor(QPalette::WindowText, tertiary);
        symbol->setPalette(palette);
    }
    // The menu looks its chevron colour up while painting, so a repaint is enough.
    m_carrierMenu->update();
}

ShipmentCarrierMenu::ShipmentCarrierMenu(ShipmentTracker& tracker, QWidget* parent)
    : QWidget(parent)
    , m_tracker(tracker)
{
    setFont(HubDesign::HubFont::cardBody());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QCoreApplication::translate("ShipmentAddBar", "Carrier"));
    // The width follows the carrier's name, so the layout has to ask for the size again before the
    // repaint.
    connect(&tracker.store(), &ShipmentStore::lastCarrierChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QString ShipmentCarrierMenu::currentTitle() const { return displayName(m_tracker.store().lastCarrier()); }

QColor ShipmentCarrierMenu::chevronColor() const
{
    return HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(this));
}

// The line height doubles as the chevron's side. With a name 52.3 wide and a line height of 16,
// the text gets 53 + 1 = 54, the width is 24 + 54 + 16 plus the s6 gap, and the height is 16 + 16
// = 32.
QSize ShipmentCarrierMenu::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const int symbol = QFontMetrics(font()).height();
    // Whole pixels past the text's fractional width, so the name is never cut at its ideal size.
    const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(currentTitle()))) + 1;
    return {horizontalPadding * 2 + text + static_cast<int>(HubDesign::HubSpacing::s6) + symbol,
            verticalPadding * 2 + symbol};
}

void ShipmentCarrierMenu::paintEvent(QPaintEvent*)
{
    paintSurface(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const int symbol = metrics.height();
    // Leaves out the chevron and its gap, as sizeHint counted them; a name that still does not fit
    // is elided.
    QRect text = content.adjusted(0, 0, -(symbol + static_cast<int>(HubDesign::HubSpacing::s6)), 0);
    painter.setFont(font());
    painter.setPen(HubDesign::HubColor::Notch::textPrimary());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(currentTitle(), Qt::ElideRight, text.width()));
    // QRect::right() is the last pixel inside, hence the + 1. For content from 12 with width 100,
    // right() is 111, so a 16 wide chevron starts at 96 and ends at 112, flush with the edge.
    const QRectF chevron(content.right() - symbol + 1, content.top(), symbol, content.height());
    HubDesign::SystemSymbol::paint(painter, chevron, u"chevron.up.chevron.down", symbol * 0.8, chevronColor());
}

// Built anew for each opening and deleted when it closes, so the check mark comes from the store's
// current carrier.
QMenu* ShipmentCarrierMenu::makeMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ShipmentCarrier carrier : allShipmentCarriers) {
        QAction* action = menu->addAction(displayName(carrier));
        action->setCheckable(true);
        action->setChecked(carrier == m_tracker.store().lastCarrier());
        // Picking the checked carrier again unticks it in this menu alone; the store is still
        // given that carrier, and the next menu ticks it.
        connect(action, &QAction::triggered, this, [this, carrier] { m_tracker.store().setLastCarrier(carrier); });
    }
    return menu;
}

// Opens at the lower left corner. popup() returns at once and the choice arrives later through the
// action's signal.
void ShipmentCarrierMenu::openMenu() { makeMenu()->popup(mapToGlobal(QPoint(0, height()))); }

void ShipmentCarrierMenu::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        openMenu();
}

// Other keys go to the base class, which leaves them to the parent widget.
void ShipmentCarrierMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ModuleShipments

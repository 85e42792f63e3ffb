#include <ModuleShelf/Views/ShelfTile.h>

#include <ModuleShelf/Storage/ShelfStore.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ModuleShelf {

namespace {

constexpr int nameLines = 2;

int iconSide() { return static_cast<int>(HubDesign::HubSize::shelfIcon); }
int tileWidth() { return static_cast<int>(HubDesign::HubSize::shelfTileWidth); }

} // namespace

ShelfTile::ShelfTile(ShelfItem item, ShelfLocation location, ShelfStore& store, const ShelfActions& actions, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_location(std::move(location)), m_store(store), m_actions(actions)
{
    setFont(HubDesign::HubFont::caption());
    setFixedWidth(tileWidth());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    HubDesign::presentAsOneElement(this, QAccessible::Button, {[this] { return m_item.fileName(); }, {}});
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

void ShelfTile::setLocation(const ShelfLocation& location)
{
    m_location = location;
    update();
}

QUrl ShelfTile::url() const { return QUrl::fromLocalFile(QFile::decodeName(m_location.path)); }

QIcon ShelfTile::icon() const
{
    const QMimeDatabase mimes;
    if (m_location.exists && m_location.isDirectory)
        return QIcon::fromTheme(QStringLiteral("folder"));
    const QMimeType type = m_location.exists
        ? mimes.mimeTypeForFile(QFile::decodeName(m_location.path), QMimeDatabase::MatchExtension)
        : mimes.mimeTypeForName(m_item.contentType());
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName(), QIcon::fromTheme(QStringLiteral("text-x-generic")));
    return icon;
}

QMimeData* ShelfTile::makeDragData() const
{
    auto* mime = new QMimeData;
    if (m_location.exists)
        mime->setUrls({url()});
    return mime;
}

QMenu* ShelfTile::makeMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    const QUrl location = url();
    menu->addAction(tr("Open"), this, [this, location] { m_actions.open(location); });
    menu->addAction(tr("Show in File Manager"), this, [this, location] { m_actions.reveal({location}); });
    if (m_actions.canAirDrop && m_actions.canAirDrop({location}))
        menu->addAction(tr("Send to Device"), this, [this, location] { m_actions.airDrop({location}); });
    menu->addSeparator();
    const QUuid id = m_item.id;
    ShelfStore* store = &m_store;
    // Forgets the entry only; the file stays where it is.
    // Later, so the tile (and this menu) may go with the entry.
    menu->addAction(tr("Remove from Shelf"), store, [store, id] {
        QMetaObject::invokeMethod(store, [store, id] { store->remove(id); }, Qt::QueuedConnection);
    });
    return menu;
}

QSize ShelfTile::sizeHint() const
{
    const int lineHeight = fontMetrics().height();
    return {tileWidth(), iconSide() + static_cast<int>(HubDesign::HubSpacing::s4) + nameLines * lineHeight};
}

void ShelfTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect iconRect((width() - iconSide()) / 2, 0, iconSide(), iconSide());
    icon().paint(&painter, iconRect);

    const int top = iconSide() + static_cast<int>(HubDesign::HubSpacing::s4);
    const QRect textRect(0, top, width(), height() - top);
    const QFontMetrics metrics = fontMetrics();
    // Two lines at most, cut in the middle: elide to what two lines hold, then wrap anywhere.
    const QString name = metrics.elidedText(m_item.fileName(), Qt::ElideMiddle, nameLines * width() - metrics.averageCharWidth() * 2);
    painter.setPen(HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this)));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, name);
}

void ShelfTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_pressAt = event->position().toPoint();
}

void ShelfTile::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(makeDragData());
    drag->setPixmap(icon().pixmap(iconSide(), iconSide()));
    drag->exec(dragActions, Qt::CopyAction);
}

void ShelfTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_actions.open(url());
    m_pressed = false;
}

void ShelfTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace ModuleShelf

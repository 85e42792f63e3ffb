/*
 * Draws one shelf item as an icon over its name and turns clicks, drags and the context menu into
 * calls on the actions and the store. The icon, URL and drag data are derived from m_location
 * whenever they are needed, so setLocation only has to store the new answer and repaint. The
 * wrapped name is kept in m_lines and worked out again when the font changes. The press, move and
 * release handlers share m_pressed, so that one press ends in a drag or a click but not both.
 */
#include <ModuleShelf/Views/ShelfTile.h>

#include <ModuleShelf/Storage/ShelfStore.h>

#include <NotchKit/Views/FileIcon.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/ElidedLines.h>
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

#include <algorithm>

namespace ModuleShelf {

namespace {

int iconSide() { return static_cast<int>(HubDesign::HubSize::shelfIcon); }
int tileWidth() { return static_cast<int>(HubDesign::HubSize::shelfTileWidth); }

} // namespace

ShelfTile::ShelfTile(ShelfItem item, ShelfLocation location, ShelfStore& store, const ShelfActions& actions,
                     QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_location(std::move(location))
    , m_store(store)
    , m_actions(actions)
{
    // Set before the name is wrapped, because wrapping measures the text with this font.
    setFont(HubDesign::HubFont::caption());
    m_lines = nameLines(m_item.fileName(), font(), tileWidth());
    setFixedWidth(tileWidth());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    HubDesign::presentAsOneElement(this, QAccessible::Button, {[this] { return m_item.fileName(); }, {}});
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

// The size depends on the name and the font, not on the location, so a repaint is enough.
void ShelfTile::setLocation(const ShelfLocation& location)
{
    m_location = location;
    update();
}

QUrl ShelfTile::url() const { return QUrl::fromLocalFile(QFile::decodeName(m_location.path)); }

QIcon ShelfTile::icon() const
{
    // An item not found, or not looked up yet, falls back on the content type stored with it. For
    // an existing file only the extension is matched: this runs on each paint, and reading the
    // contents could block on a slow mount.
    const QMimeDatabase mimes;
    const QMimeType type = !m_location.exists       ? mimes.mimeTypeForName(m_item.contentType())
                           : m_location.isDirectory ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                                    : mimes.mimeTypeForFile(QFile::decodeName(m_location.path),
                                                                            QMimeDatabase::MatchExtension);
    return NotchKit::fileIcon(type);
}

QStringList ShelfTile::nameLines(const QString& name, const QFont& font, int width)
{
    // Breaks between words; inside a word only when it is wider than a whole line.
    const auto wrap = [&](const QString& text) { return HubDesign::wrappedLines(text, font, width); };
    QStringList lines = wrap(name);
    if (lines.size() <= maxNameLines)
        return lines;
    // The cut goes in the middle, so the start and the extension both show: keep as many
    // characters from both ends as still wrap into the lines there are.
    const auto cut = [&](qsizetype kept) {
        // An odd count gives the extra character to the start: 7 kept means 4 from the front and 3
        // from the end.
        QString head = name.left(kept - kept / 2);
        QString tail = name.right(kept / 2);
        // A cut can fall between the two halves of a surrogate pair, as in an emoji. The stray
        // half is dropped, since it is not a valid character by itself.
        if (!head.isEmpty() && head.back().isHighSurrogate())
            head.chop(1);
        if (!tail.isEmpty() && tail.front().isLowSurrogate())
            tail.remove(0, 1);
        return head + QChar(0x2026) + tail;
    };
    // Binary search between a count taken to fit and one known not to. The full length starts as
    // too many, because the whole name has just failed. For 40 characters it tries 20, then 30 if
    // that fits, then 25 if 30 does not, until the two bounds are neighbours.
    qsizetype fits = 0;
    qsizetype tooMany = name.size();
    while (tooMany - fits > 1) {
        const qsizetype kept = (fits + tooMany) / 2;
        if (wrap(cut(kept)).size() <= maxNameLines)
            fits = kept;
        else
            tooMany = kept;
    }
    return wrap(cut(fits));
}

// The caller owns the result. For a missing file it is empty rather than null.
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
    // The URL and the id below are captured by value, so an open menu keeps acting on the file it
    // was opened for even if the tile's location changes.
    const QUrl location = url();
    menu->addAction(tr("Open"), this, [this, location] { m_actions.open(location); });
    menu->addAction(tr("Show in File Manager"), this, [this, location] { m_actions.reveal({location}); });
    // Kept as an anchor: the sharing entry arrives after the menu is built and is inserted before
    // it, right below the reveal entry.
    QAction* separator = menu->addSeparator();
    const QUuid id = m_item.id;
    // The removal is bound to the store and not to the tile, so the queued call still runs if the
    // tile is gone by then.
    ShelfStore* store = &m_store;
    // Forgets the entry only; the file stays where it is.
    // Later, so the tile (and this menu) may go with the entry.
    menu->addAction(tr("Remove from Shelf"), store, [store, id] {
        QMetaObject::invokeMethod(
            store, [store, id] { store->remove(id); }, Qt::QueuedConnection);
    });
    // The answer comes later; it is dropped with the menu when that goes first.
    if (m_actions.canAirDrop)
        m_actions.canAirDrop({location}, menu, [this, menu, separator, location](bool can) {
            if (!can)
                return;
            auto* send = new QAction(tr("Send to Device"), menu);
            connect(send, &QAction::triggered, this, [this, location] { m_actions.airDrop({location}); });
            menu->insertAction(separator, send);
        });
    return menu;
}

QSize ShelfTile::sizeHint() const
{
    // Reserves at least one line, so a name that yields no lines still gives a tile of normal
    // height. paintEvent places the text with the same icon size and gap; change both together.
    const auto lines = static_cast<int>(std::max<qsizetype>(1, m_lines.size()));
    return {tileWidth(), iconSide() + static_cast<int>(HubDesign::HubSpacing::s4) + lines * fontMetrics().height()};
}

void ShelfTile::changeEvent(QEvent* event)
{
    // New breaks can turn one line into two, so the layout has to ask for the size again.
    if (event->type() == QEvent::FontChange) {
        m_lines = nameLines(m_item.fileName(), font(), tileWidth());
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void ShelfTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect iconRect((width() - iconSide()) / 2, 0, iconSide(), iconSide());
    icon().paint(&painter, iconRect);

    painter.setPen(HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this)));
    const int lineHeight = fontMetrics().height();
    int top = iconSide() + static_cast<int>(HubDesign::HubSpacing::s4);
    for (const QString& line : std::as_const(m_lines)) {
        painter.drawText(QRect(0, top, width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         line);
        top += lineHeight;
    }
}

void ShelfTile::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to the base class, which ignores them. A left press stays accepted, so the
    // moves and the release that follow come to this tile.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_pressAt = event->position().toPoint();
}

void ShelfTile::mouseMoveEvent(QMouseEvent* event)
{
    // Small jitters during a click must not start a drag. With a start distance of 10, a move of 6
    // across and 5 down counts as 11 and starts one.
    if (!m_pressed || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which runs until the drop, so that a release afterwards is not taken
    // for a click.
    m_pressed = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(makeDragData());
    drag->setPixmap(icon().pixmap(iconSide(), iconSide()));
    drag->exec(dragActions, Qt::CopyAction);
}

void ShelfTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the tile cancels the click.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_actions.open(url());
    m_pressed = false;
}

void ShelfTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // popup returns at once, so the menu has to delete itself on closing; otherwise each right
    // click would leave one more behind until the tile goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace ModuleShelf

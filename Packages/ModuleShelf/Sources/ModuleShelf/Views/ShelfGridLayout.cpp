/*
 * Arranges widgets in columns of equal width and derives the layout's height from the width.
 * Measuring and placing share one walk, arrange: heightForWidth runs it without moving anything,
 * setGeometry runs it again and applies the cells, so the height promised and the rows placed
 * agree.
 */
#include <ModuleShelf/Views/ShelfGridLayout.h>

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace ModuleShelf {

ShelfGridLayout::ShelfGridLayout(int columnWidth, int columnSpacing, int rowSpacing, QWidget* parent)
    : QLayout(parent)
    , m_columnWidth(columnWidth)
    , m_columnSpacing(columnSpacing)
    , m_rowSpacing(rowSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ShelfGridLayout::~ShelfGridLayout()
{
    // The layout owns its items, not the widgets in them. takeAt answers null once the list is
    // empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int ShelfGridLayout::columns(int width) const
{
    // The last column needs no gap after it, so one gap is added to the width first. With columns
    // of 80 and gaps of 8, a width of 256 gives 264 / 88 = 3, while 255 gives 2.
    return std::max(1, (width + m_columnSpacing) / (m_columnWidth + m_columnSpacing));
}

void ShelfGridLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int ShelfGridLayout::count() const { return static_cast<int>(m_items.size()); }

// Answers null for an index out of range, as Qt expects when it walks a layout.
QLayoutItem* ShelfGridLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* ShelfGridLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int ShelfGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize ShelfGridLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    return {m_columnWidth + margins.left() + margins.right(), 0};
}

QSize ShelfGridLayout::sizeHint() const
{
    // As wide as one column; the width given decides the rows.
    const int width = minimumSize().width();
    return {width, heightForWidth(width)};
}

void ShelfGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ShelfGridLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int perRow = columns(area.width());
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int top = area.top();
    int rowHeight = 0;
    int column = 0;
    bool any = false;
    for (QLayoutItem* item : m_items) {
        // Items of hidden widgets take up no cell.
        if (item->isEmpty())
            continue;
        // Wraps only when another item follows, so no gap is added below the last row. Rows of 60
        // and 70 with a gap of 10 end at 60 + 10 + 70 = 140.
        if (column == perRow) {
            top += rowHeight + m_rowSpacing;
            rowHeight = 0;
            column = 0;
        }
        const int height = item->sizeHint().height();
        if (apply) {
            const QRect cell(area.left() + column * (m_columnWidth + m_columnSpacing), top, m_columnWidth, height);
            // Mirrors the cell within the area for right-to-left layouts, where the first column
            // sits at the right.
            item->setGeometry(QStyle::visualRect(direction, area, cell));
        }
        rowHeight = std::max(rowHeight, height);
        ++column;
        any = true;
    }
    const QMargins margins = contentsMargins();
    return any ? top + rowHeight - area.top() + margins.top() + margins.bottom() : margins.top() + margins.bottom();
}

} // namespace ModuleShelf

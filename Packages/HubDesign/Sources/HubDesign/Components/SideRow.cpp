/*
 * Builds horizontal rows that size themselves to their items, optionally inside a frame that takes
 * up spare width, and empties them again.
 */
#include <HubDesign/Components/SideRow.h>

#include <QHBoxLayout>
#include <QWidget>

namespace HubDesign::SideRow {

QWidget* makeFixedRow(QWidget* parent, int spacing, QHBoxLayout*& items)
{
    auto* row = new QWidget(parent);
    items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(spacing);
    // Ties the row's size to the layout's hint, so adding or removing an item resizes the row
    // without further calls.
    items->setSizeConstraint(QLayout::SetFixedSize);
    return row;
}

QWidget* makeFramedSide(QWidget* parent, Qt::Alignment edge, int spacing, QSizePolicy::Policy horizontal, QWidget*& row,
                        QHBoxLayout*& items)
{
    auto* frame = new QWidget(parent);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    row = makeFixedRow(frame, spacing, items);
    frameLayout->addWidget(row, 0, edge | Qt::AlignVCenter);
    frame->setSizePolicy(horizontal, QSizePolicy::Preferred);
    return frame;
}

void clearRow(QLayout* items)
{
    // Taking an item passes its ownership here, and deleting it leaves its widget alive; the
    // widget is hidden at once because its deletion waits for the event loop.
    while (QLayoutItem* item = items->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace HubDesign::SideRow

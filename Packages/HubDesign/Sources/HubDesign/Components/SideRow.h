#pragma once

#include <QSizePolicy>
#include <Qt>

class QHBoxLayout;
class QLayout;
class QWidget;

namespace HubDesign::SideRow {

// A row of items at their ideal size, never compressed or wrapped: the row is exactly as wide
// as its items want.
QWidget* makeFixedRow(QWidget* parent, int spacing, QHBoxLayout*& items);

// That row inside a frame that takes the width it is given (by `horizontal`), the row held
// against `edge` and centred vertically.
QWidget* makeFramedSide(QWidget* parent, Qt::Alignment edge, int spacing, QSizePolicy::Policy horizontal, QWidget*& row,
                        QHBoxLayout*& items);

// Takes every item out of the row; widgets are deleted later, since an event of theirs may still
// be running.
void clearRow(QLayout* items);

} // namespace HubDesign::SideRow

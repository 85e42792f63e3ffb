#pragma once

#include <QLayout>
#include <QList>

namespace ModuleShelf {

// Fixed-width columns from the leading edge, as many as the width holds (at least one), filled
// row by row; a row is as tall as its tallest widget. Its height follows the width it gets, so
// the island sizes the page for the rows it really has.
class ShelfGridLayout final : public QLayout {
public:
    ShelfGridLayout(int columnWidth, int columnSpacing, int rowSpacing, QWidget* parent = nullptr);
    ~ShelfGridLayout() override;

    // How many columns a width of `width` holds.
    int columns(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` when `apply`; answers the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_columnWidth;
    int m_columnSpacing;
    int m_rowSpacing;
};

} // namespace ModuleShelf

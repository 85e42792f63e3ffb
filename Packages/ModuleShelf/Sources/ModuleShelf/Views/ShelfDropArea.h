#pragma once

#include <QWidget>

class QLabel;

namespace ModuleShelf {

// The empty shelf: where to drop, in a dashed outline. The island itself takes the drop.
class ShelfDropArea final : public QWidget {
    Q_OBJECT
public:
    explicit ShelfDropArea(QWidget* parent = nullptr);

    QLabel* messageLabel() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();

    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_message;
};

} // namespace ModuleShelf

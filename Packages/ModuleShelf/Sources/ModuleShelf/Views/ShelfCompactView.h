#pragma once

#include <QWidget>

class QLabel;

namespace ModuleShelf {

// The shelf's item beside the camera: a tray and how many files it holds.
class ShelfCompactView final : public QWidget {
    Q_OBJECT
public:
    explicit ShelfCompactView(int count, QWidget* parent = nullptr);

    int count() const { return m_count; }
    QLabel* countLabel() const { return m_label; }
    QString accessibilityLabel() const;

private:
    int m_count;
    QLabel* m_label;
};

} // namespace ModuleShelf

#pragma once

#include <QWidget>

class QHBoxLayout;
class QLayout;

namespace HubDesign {

// A list row of a module page: content side by side from the leading edge, vertically centred.
class NotchRow : public QWidget {
    Q_OBJECT
public:
    explicit NotchRow(QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    void addLayout(QLayout* layout);
    // Content that should push later items to the trailing edge adds a stretch.
    void addStretch();
    QHBoxLayout* contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout;
};

} // namespace HubDesign

#pragma once

#include <QWidget>

class QLayout;
class QVBoxLayout;

namespace HubDesign {

// The card of a module page: content stacked from the leading edge on the island's surface.
class NotchCard : public QWidget {
    Q_OBJECT
public:
    explicit NotchCard(QWidget* parent = nullptr);

    // A widget that asks to expand horizontally fills the card's width; any other keeps its own
    // width at the leading edge.
    void addWidget(QWidget* widget);
    void addLayout(QLayout* layout);
    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};

} // namespace HubDesign

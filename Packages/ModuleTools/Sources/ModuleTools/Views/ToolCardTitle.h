#pragma once

#include <QWidget>

class QLabel;

namespace ModuleTools {

// A tools card's heading: its symbol, then its title, in white.
class ToolCardTitle : public QWidget {
    Q_OBJECT
public:
    ToolCardTitle(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    QLabel* symbol() const { return m_symbol; }
    QLabel* title() const { return m_title; }

private:
    QLabel* m_symbol;
    QLabel* m_title;
};

} // namespace ModuleTools

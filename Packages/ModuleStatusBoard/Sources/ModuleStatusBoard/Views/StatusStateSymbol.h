#pragma once

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <QColor>
#include <QString>
#include <QWidget>

namespace ModuleStatusBoard {

// A state's symbol in its colour, named by the state's display name for assistive technologies.
class StatusStateSymbol : public QWidget {
    Q_OBJECT
public:
    StatusStateSymbol(StatusUpdate::State state, double pixelSize, QWidget* parent = nullptr);

    static QString symbolName(StatusUpdate::State state);
    // Running and info are grey, one step lighter when higher contrast is asked for.
    static QColor color(StatusUpdate::State state, bool increasedContrast);

    StatusUpdate::State state() const { return m_state; }
    bool increasedContrast() const { return m_increasedContrast; }
    void setIncreasedContrast(bool increased);
    QColor currentColor() const { return color(m_state, m_increasedContrast); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusUpdate::State m_state;
    double m_pixelSize;
    bool m_increasedContrast = false;
};

} // namespace ModuleStatusBoard

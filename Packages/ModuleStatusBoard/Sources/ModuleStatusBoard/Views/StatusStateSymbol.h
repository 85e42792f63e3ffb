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
    // The higher-contrast setting of the environment the symbol sits in.
    bool increasedContrast() const;
    QColor currentColor() const { return color(m_state, increasedContrast()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusUpdate::State m_state;
    double m_pixelSize;
};

} // namespace ModuleStatusBoard

#pragma once

#include <QWidget>

class QLabel;

namespace HubDesign {
class OneLineText;
}

namespace ModuleTurkey {

// A card's title: a symbol and one line of text, 14 pt semibold, white.
class TurkeyCardTitle : public QWidget {
    Q_OBJECT
public:
    TurkeyCardTitle(const QString& title, const QString& systemImage, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    HubDesign::OneLineText* titleText() const { return m_title; }

private:
    HubDesign::OneLineText* m_title;
};

} // namespace ModuleTurkey

#pragma once

#include <ModuleTurkey/Prayer/Prayer.h>

#include <QDateTime>
#include <QWidget>

namespace HubDesign {
class OneLineText;
}

namespace ModuleTurkey {

// A prayer time's peek: symbol and name on one side, the time and the province on the other.
class PrayerPeekView : public QWidget {
    Q_OBJECT
public:
    PrayerPeekView(Prayer prayer, const QDateTime& time, const QString& provinceName, QWidget* parent = nullptr);

    HubDesign::OneLineText* titleText() const { return m_title; }
    HubDesign::OneLineText* timeText() const { return m_time; }
    HubDesign::OneLineText* provinceText() const { return m_province; }

private:
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_time;
    HubDesign::OneLineText* m_province;
};

} // namespace ModuleTurkey

#pragma once

#include <NotchKit/Views/IslandLabelParts.h>

#include <QDate>
#include <QLocale>
#include <QString>

namespace NotchKit {

// Today's day and abbreviated month, and the abbreviated weekday when asked for, in the order
// and punctuation of the locale; drawn anew at the start of every minute while shown.
class IslandDateLabel final : public IslandLabelParts::ClockText {
    Q_OBJECT
public:
    IslandDateLabel(bool showsWeekday, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    bool showsWeekday() const { return m_showsWeekday; }
    void setShowsWeekday(bool shows);

    // The locale's long date pattern without the year, with the day in default digits and the
    // month and weekday abbreviated; the weekday only when `showsWeekday`.
    static QString format(bool showsWeekday, const QLocale& locale = QLocale());
    // The same from any long date pattern; one that lacks the day or the month gives the plain
    // day and month (and weekday), so there is always a date to show.
    static QString formatFrom(const QString& longPattern, bool showsWeekday);
    using ClockText::text;
    static QString text(const QDate& date, bool showsWeekday, const QLocale& locale = QLocale());
    static int idealWidth(const QDate& date, bool showsWeekday, const QLocale& locale = QLocale());

protected:
    QString textAt(const QDateTime& now) const override;
    int span() const override { return 60; }
    QColor color() const override;

private:
    bool m_showsWeekday;
};

} // namespace NotchKit

#pragma once

#include <ModuleCalendar/Models/ReminderItem.h>

#include <QColor>
#include <QTimeZone>
#include <QWidget>

namespace ModuleCalendar {

// One reminder of the reminders card: its list's colour dot, the title on one line and, at the
// trailing edge, "Overdue" or the time it is due. Drawn as one widget, so a long list stays light.
class ReminderRow : public QWidget {
    Q_OBJECT
public:
    // Times are shown in `zone`.
    ReminderRow(ReminderItem reminder, bool isOverdue, const QTimeZone& zone, QWidget* parent = nullptr);

    const ReminderItem& reminder() const { return m_reminder; }
    bool isOverdue() const { return m_isOverdue; }
    // The title as shown before eliding.
    const QString& titleText() const { return m_title; }
    // Empty when the row shows no due text.
    const QString& dueText() const { return m_due; }
    QColor dueColor() const;
    QColor dotColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReminderItem m_reminder;
    bool m_isOverdue;
    QString m_title;
    QString m_due;
};

} // namespace ModuleCalendar

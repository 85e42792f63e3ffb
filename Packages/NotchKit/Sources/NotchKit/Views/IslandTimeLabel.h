#pragma once

#include <NotchKit/Views/IslandLabelParts.h>

#include <QLocale>
#include <QString>
#include <QTime>

namespace NotchKit {

// The time in the locale's short form, with or without seconds; drawn anew at the start of
// every second while seconds show, else of every minute, and only while shown.
class IslandTimeLabel final : public IslandLabelParts::ClockText {
    Q_OBJECT
public:
    IslandTimeLabel(bool showsSeconds, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    bool showsSeconds() const { return m_showsSeconds; }
    void setShowsSeconds(bool shows);

    // The locale's short time pattern with seconds added or removed.
    static QString format(bool showsSeconds, const QLocale& locale = QLocale());
    static QString formatFrom(const QString& shortPattern, bool showsSeconds);
    using ClockText::text;
    static QString text(const QTime& time, bool showsSeconds, const QLocale& locale = QLocale());
    static int idealWidth(const QTime& time, bool showsSeconds, const QLocale& locale = QLocale());

protected:
    QString textAt(const QDateTime& now) const override;
    int span() const override { return m_showsSeconds ? 1 : 60; }
    QColor color() const override;

private:
    bool m_showsSeconds;
};

} // namespace NotchKit

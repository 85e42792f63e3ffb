#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <HubCore/Platform/Scheduler.h>

#include <initializer_list>

class QHBoxLayout;

// The common form of the strip's labels: one row of symbols and texts, 4 px apart, in the
// strip's type, each part exactly as wide as its metrics say, so a label's width can be worked
// out from its texts without building it.
namespace NotchKit::IslandLabelParts {

QFont textFont();
QFont symbolFont();

// Whole pixels, as the parts take them.
int textWidth(const QString& text, double minimumWidth = 0);
int symbolWidth(const QString& systemImage);
// Parts side by side with the row's spacing between them.
int rowWidth(std::initializer_list<int> partWidths);
int rowHeight();

// A row layout on `label` with the common spacing and no margins.
QHBoxLayout* makeRow(QWidget* label);

// Assistive technologies see `label` as one element without children: its accessible name as
// the name, and the value given here (updated whenever it changes).
void presentAsOneElement(QWidget* label);
void setAccessibleValue(QWidget* label, const QString& value);

// A system symbol, painted.
class SymbolPart final : public QWidget {
public:
    SymbolPart(const QString& systemImage, QWidget* parent);
    void setColor(const QColor& color);
    // For fades; 1 is opaque.
    void setOpacity(double opacity);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    QColor m_color = Qt::white;
    double m_opacity = 1;
};

// One line of text, painted leading-aligned in at least `minimumWidth`; never wraps or elides.
class TextPart : public QWidget {
public:
    explicit TextPart(QWidget* parent, double minimumWidth = 0);
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color = Qt::white;
    double m_minimumWidth;
};

// A text read from the wall clock: drawn anew at the start of every span (a second or a
// minute) while shown, and not woken at all while hidden.
class ClockText : public QWidget {
    Q_OBJECT
public:
    ClockText(HubCore::Scheduler& scheduler, QWidget* parent);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Whether a wake-up is pending.
    bool isTicking() const { return m_tick.isPending(); }

Q_SIGNALS:
    void textChanged();

protected:
    virtual QString textAt(const QDateTime& now) const = 0;
    // 1 or 60 seconds.
    virtual int span() const = 0;
    virtual QColor color() const = 0;
    // Reads the clock again, e.g. after the format changed.
    void refresh();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HubCore::Scheduler& m_scheduler;
    HubCore::ScheduledTask m_tick;
    QString m_text;
};

} // namespace NotchKit::IslandLabelParts

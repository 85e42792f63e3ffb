#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QColor>
#include <QLocale>
#include <QStaticText>
#include <QString>
#include <QWidget>

class QPainter;

#include <functional>
#include <optional>
#include <vector>

namespace HubDesign {

class AnimationDriver;

// A whole number in the current locale that rolls to its next value: the old digits leave
// upwards and the new ones come in from below when it counts up, the other way when it counts
// down. Its width depends only on how many digits it has, so a change never jitters the strip.
class RollingCountText : public QWidget {
    Q_OBJECT
public:
    // Writes a value as shown; the plain number by default.
    using Format = std::function<QString(int value, const QLocale& locale)>;

    explicit RollingCountText(int value, QWidget* parent = nullptr);

    int value() const { return m_value; }
    QString text() const;
    // Without an animation the number changes in place.
    void setValue(int value, const std::optional<HubAnimation>& animation);

    // Another way of writing the value (a percentage, say); the digits still roll.
    void setFormat(Format format);
    // Where the text stands when the view is wider than it; centred by default.
    void setAlignment(Qt::Alignment alignment);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    bool isRolling() const;
    // The roll's clock, exposed so tests can end it.
    AnimationDriver* rollAnimation() const { return m_roll; }

    // The width `text` takes in `font`: every digit as wide as the locale's widest digit.
    static double textWidth(const QString& text, const QFont& font, const QLocale& locale);
    // How often a text was shaped for drawing: once per text shown, not once per frame.
    int layoutsMade() const { return m_layoutsMade; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // What a repaint draws, in the view's own coordinates over a background already there: for
    // a host that draws the number itself.
    void paint(QPainter& painter);

    // A roll's frames are known ahead, for a host that hands them to the screen before their
    // time: the moments (steady-clock seconds) in [from, until) at which the drawing changes,
    // each frame of Qt's animation clock and the roll's end, and the drawing at one of them.
    std::vector<double> changesBetween(double from, double until) const;
    void paintAt(QPainter& painter, double moment);
    // Someone shows the roll's frames ahead: the roll takes no frames of its own, and says
    // `drawingChanged` when its drawing leaves the one known ahead (a new value, colour or
    // format).
    void setDrawnAhead(bool ahead);
    // When the latest roll began, on the steady clock.
    double rollStartedAt() const { return m_rollStartedAt; }

Q_SIGNALS:
    // Whatever the view shows changed: each frame of a roll, a new value, colour or format.
    void drawingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString textOf(int value) const;
    void changed();
    void paintNumber(QPainter& painter, bool rolling, double progress);
    // The latest roll still runs at `moment`.
    bool rollsAt(double moment) const;
    // The text shaped once and kept while it shows, so a roll's frames only place its glyphs.
    const QStaticText& layoutOf(const QString& text);
    void drawText(QPainter& painter, const QString& text, double yOffset);

    int m_value;
    int m_previous;
    QColor m_color = Qt::white;
    Format m_format;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    AnimationDriver* m_roll;
    double m_rollStartedAt = 0;
    // Seconds the latest roll takes; below zero when it never ends.
    double m_rollLength = 0;
    bool m_drawnAhead = false;
    bool m_resuming = false;
    std::vector<std::pair<QString, QStaticText>> m_layouts;
    int m_layoutsMade = 0;
};

} // namespace HubDesign

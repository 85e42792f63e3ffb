#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace HubDesign {

// One line of plain text that asks for its full width and, when given less (a maximum width
// or a narrow layout), cuts it (at its end by default) with "…". Never interprets markup, so outside text is safe.
class OneLineText : public QWidget {
    Q_OBJECT
public:
    explicit OneLineText(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Where the text sits when the widget is wider than the text: leading or trailing.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // Where the cut falls; the end by default. A number or an address reads best cut in its middle.
    Qt::TextElideMode elideMode() const { return m_elideMode; }
    void setElideMode(Qt::TextElideMode mode);

    // The text as drawn at the current width.
    QString displayedText() const;
    // Whole pixels the full text needs in the current font.
    int textWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QColor m_color = Qt::white;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

} // namespace HubDesign

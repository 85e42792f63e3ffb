#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace HubDesign {
class AnimationDriver;
}

namespace ModuleTurkey {

// A rate as the card writes it, whose digits roll to a new value: upwards when the rate rose,
// downwards when it fell. The text is given already formatted, so the exact decimal never
// passes through a binary number on its way to the screen.
class RateValueText final : public QWidget {
    Q_OBJECT
public:
    explicit RateValueText(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QString previousText() const { return m_previous; }
    // Without an animation the text changes in place.
    void setText(const QString& text, bool rises, const std::optional<HubDesign::HubAnimation>& animation);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    bool isRolling() const;
    // The roll's clock, exposed so tests can step it.
    HubDesign::AnimationDriver* rollAnimation() const { return m_roll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QString m_previous;
    bool m_rises = true;
    QColor m_color = Qt::white;
    HubDesign::AnimationDriver* m_roll;
};

} // namespace ModuleTurkey

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace HubDesign {

// The small rounded action button of the modules' pages in the island. Its kind sets its
// colours; a disabled pill never runs its action.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { accent, destructive, neutral, disabled };

    PillButton(Kind kind, const QString& title, const std::optional<QString>& systemImage, std::function<void()> action,
               QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    const std::optional<QString>& systemImage() const { return m_systemImage; }
    // The environment's higher-contrast setting, which lightens the disabled pill's text.
    bool increasedContrast() const;

    QColor foreground() const;
    QColor background() const;
    // A plain button's pressed look: the whole pill dims while the pointer holds it down.
    static constexpr double pressedOpacity = 0.6;
    double opacity() const { return isDown() ? pressedOpacity : 1.0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Kind m_kind;
    std::optional<QString> m_systemImage;
};

} // namespace HubDesign

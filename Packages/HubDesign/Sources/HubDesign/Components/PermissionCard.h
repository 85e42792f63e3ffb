#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace HubDesign {

class AnimationDriver;
class ModuleIcon;

// Explains one permission and offers to grant it: its symbol, title, reason and promise, and at
// the trailing edge a check mark once granted, a grant button while needed, or a note once the
// user chose to be asked later. Every text comes from the caller, already localised.
class PermissionCard : public QWidget {
    Q_OBJECT
public:
    // A framed card (onboarding) or a plain row (a module's settings page).
    enum class Style { card, row };
    enum class Status { granted, needed, askedLater };

    PermissionCard(const QString& systemImage, const QColor& color, Style style, const QString& title,
                   const QString& reason, const QString& promise, Status status, const QString& buttonTitle,
                   const QString& grantedLabel, const QString& laterNote, std::function<void()> action,
                   QWidget* parent = nullptr);

    Style style() const { return m_style; }
    Status status() const { return m_status; }
    // Changes the trailing view under the selection animation (a plain fade when motion is reduced).
    void setStatus(Status status);

    ModuleIcon* icon() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* reasonLabel() const { return m_reason; }
    QLabel* promiseLabel() const { return m_promise; }
    QPushButton* grantButton() const { return m_button; }
    QLabel* laterNoteLabel() const { return m_laterNote; }
    QWidget* checkmark() const { return m_checkmark; }
    // The check mark as drawn now: it fades and grows in, and fades and shrinks out.
    double checkmarkOpacity() const { return m_checkmarkOpacity; }
    double checkmarkScale() const { return m_checkmarkScale; }
    AnimationDriver* statusAnimation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTrailing();
    void stepCheckmark(double progress);

    Style m_style;
    Status m_status;
    ModuleIcon* m_icon;
    QLabel* m_title;
    QLabel* m_reason;
    QLabel* m_promise;
    QPushButton* m_button;
    QLabel* m_laterNote;
    QWidget* m_checkmark;
    AnimationDriver* m_animation;
    double m_checkmarkOpacity = 1.0;
    double m_checkmarkScale = 1.0;
    bool m_checkmarkEntering = true;
    bool m_checkmarkScales = true;
};

} // namespace HubDesign

#pragma once

#include <NotchKit/State/NotchActivity.h>

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace HubDesign {
class OneLineText;
}

namespace NotchKit {

// A fresh activity shown for a moment at the top of the open island: status dot, title,
// message, and for one that stays until dismissed, a dismiss button.
class InlineActivityRow final : public QWidget {
    Q_OBJECT
public:
    InlineActivityRow(const NotchActivity& activity, std::function<void()> onDismiss, QWidget* parent = nullptr);

    const NotchActivity& activity() const { return m_activity; }
    // Null for an activity with a duration.
    QAbstractButton* dismissButton() const { return m_dismiss; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();

    NotchActivity m_activity;
    HubDesign::OneLineText* m_message = nullptr;
    QAbstractButton* m_dismiss = nullptr;
};

} // namespace NotchKit

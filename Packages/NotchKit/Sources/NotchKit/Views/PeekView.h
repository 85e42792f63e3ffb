#pragma once

#include <NotchKit/State/NotchActivity.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace NotchKit {

class NotchViewModel;

// The island while it shows a peek: the body the posting module built for its activity, filling
// the island. A showcase body is kept clear of the camera housing and the island's edges; the
// other styles place their parts beside the camera themselves. It reports the wider side of the
// body's peek layouts, which sizes the peek, and reads as one element labelled with the
// activity's title and message.
class PeekView final : public QWidget {
    Q_OBJECT
public:
    PeekView(const NotchActivity& activity, NotchViewModel& model, QWidget* parent = nullptr);

    const NotchActivity& activity() const { return m_activity; }
    // Null when the activity has no body.
    QWidget* content() const { return m_content; }

    // "Title" or "Title, message".
    static QString accessibilityLabel(const NotchActivity& activity);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyGeometry();
    void publishSideWidth();

    NotchActivity m_activity;
    NotchViewModel& m_model;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
    std::optional<double> m_published;
};

} // namespace NotchKit

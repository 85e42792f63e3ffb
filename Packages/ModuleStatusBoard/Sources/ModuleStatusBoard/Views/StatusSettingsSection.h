#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace ModuleStatusBoard {

// One group of the settings page: an optional header, the controls in a frame, a short note below.
class StatusSettingsSection : public QWidget {
    Q_OBJECT
public:
    StatusSettingsSection(const std::optional<QString>& header, const QString& footer, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);

    // None for a section without a header.
    QLabel* headerLabel() const { return m_header; }
    QLabel* footerLabel() const { return m_footer; }

private:
    QLabel* m_header = nullptr;
    QFrame* m_frame;
    QVBoxLayout* m_content;
    QLabel* m_footer;
};

} // namespace ModuleStatusBoard

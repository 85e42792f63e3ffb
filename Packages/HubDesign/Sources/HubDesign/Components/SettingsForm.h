#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace HubDesign {

// The grouped settings style shared by every settings page: a page with its title, sections
// with a header, their controls in a frame and a note below, and rows whose title carries a
// one-line description beneath it. Every text is plain text.

// A one-line description in the secondary colour, for under a control.
QLabel* makeSettingsDescription(const QString& text, QWidget* parent = nullptr);

// One group of a settings page.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    // No header or an empty footer: none is shown.
    explicit SettingsSection(const std::optional<QString>& header = std::nullopt, const QString& footer = {},
                             QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    void setFooter(const QString& footer);
    // Takes `header` (a preview, for one) as the section's header, in place of a header text.
    void setHeaderWidget(QWidget* header);

    // None for a section without a header text.
    QLabel* headerLabel() const { return m_header; }
    QWidget* headerWidget() const { return m_headerWidget; }
    QLabel* footerLabel() const { return m_footer; }

private:
    QLabel* m_header = nullptr;
    QWidget* m_headerWidget = nullptr;
    QFrame* m_frame;
    QVBoxLayout* m_content;
    QLabel* m_footer;
};

// A switch titled with an optional description beneath, aligned with the switch's own text.
class SettingsSwitch : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSwitch(const QString& title, const QString& description = {}, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return m_toggle; }
    // None until a description is given.
    QLabel* descriptionLabel() const { return m_description; }
    // For a line that comes and goes (a status); an empty text hides it.
    void setDescription(const QString& description);

private:
    QCheckBox* m_toggle;
    QLabel* m_description = nullptr;
};

// A title with an optional description on the leading side and a control (a picker, a button)
// on the trailing side. Disabling the row disables its control too.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(const QString& title, const QString& description, QWidget* control, QWidget* parent = nullptr);

    // Shows the symbol `name` in `color` before the title.
    void setSymbol(const QString& name, const QColor& color);
    // For rows that report a state which changes while they show.
    void setTitle(const QString& title);
    // An empty description hides the second line.
    void setDescription(const QString& description);
    // The control takes the row's free width (a text field), the title only what it needs.
    void setControlFillsRow();

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    QWidget* control() const { return m_control; }
    // None until a symbol is set.
    QLabel* symbolLabel() const { return m_symbol; }

private:
    QLabel* m_title;
    QLabel* m_symbol = nullptr;
    QLabel* m_description = nullptr;
    QWidget* m_control;
    QVBoxLayout* m_texts;
};

// A scrolling settings page: its title, then its sections from the top.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(const QString& title, QWidget* parent = nullptr);

    // Takes `widget` (a section, most often) as the next block of the page.
    void addWidget(QWidget* widget);

    QLabel* titleLabel() const { return m_title; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    QLabel* m_title;
    QScrollArea* m_scroll;
    QVBoxLayout* m_content;
};

} // namespace HubDesign

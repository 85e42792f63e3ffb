#pragma once

#include <ModuleScreenshots/Index/ScreenshotRecord.h>

#include <HubDesign/Components/NotchRow.h>

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace ModuleScreenshots {

class ScreenshotAssistant;
class ThumbnailLoading;

// What the page does with a file: open it with its application, show it in the file manager.
struct ScreenshotFileActions {
    std::function<void(const QString& path)> open;
    std::function<void(const QString& path)> reveal;
    // QDesktopServices for opening; the file manager's ShowItems, else the folder, for revealing.
    static ScreenshotFileActions live();
};

// One screenshot on the page: thumbnail, name, first line of its text, date, folder button.
// A double click, or the accessible "Open" action, opens the file.
class ScreenshotRow : public HubDesign::NotchRow {
    Q_OBJECT
public:
    // `thumbnails` must outlive the row; none keeps the thumbnail's placeholder.
    ScreenshotRow(const ScreenshotRecord& record, ScreenshotFileActions actions, ThumbnailLoading* thumbnails = nullptr,
                  QWidget* parent = nullptr);

    const ScreenshotRecord& record() const { return m_record; }
    QToolButton* folderButton() const { return m_folderButton; }
    QString nameText() const;
    QString lineText() const;
    QString dateText() const;
    // The locale's day, short month, hour and minute.
    static QString formattedDate(const QDateTime& date);
    void open();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ScreenshotRecord m_record;
    ScreenshotFileActions m_actions;
    QToolButton* m_folderButton = nullptr;
    class QWidget* m_name = nullptr;
    class QWidget* m_line = nullptr;
    class QWidget* m_date = nullptr;
};

// The screenshots module's page in the island: its problem, else a search field over the
// assistant's results and one row each, or an empty state. It writes only the query and calls
// only the folder retry.
class ScreenshotExpandedView : public QWidget {
    Q_OBJECT
public:
    ScreenshotExpandedView(ScreenshotAssistant& assistant, ScreenshotFileActions actions, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }
    QWidget* searchBar() const { return m_searchBar; }
    // The problem or empty state shown now; none while rows show.
    QWidget* stateView() const { return m_state; }
    QList<ScreenshotRow*> rows() const;

private:
    void update();

    ScreenshotAssistant& m_assistant;
    ScreenshotFileActions m_actions;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_searchBar = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_state = nullptr;
    QList<ScreenshotRecord> m_shownResults;
    int m_shownKind = -1;
};

} // namespace ModuleScreenshots

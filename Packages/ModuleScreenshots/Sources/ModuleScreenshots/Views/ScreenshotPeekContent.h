#pragma once

#include <ModuleScreenshots/Index/ScreenshotRecord.h>

#include <QWidget>

#include <functional>

namespace HubDesign {
class OneLineText;
class PillButton;
} // namespace HubDesign

namespace ModuleScreenshots {

class ScreenshotThumbnail;
class ThumbnailLoading;

// The peek after a processed screenshot: its thumbnail, its file name and a caption, and an
// "Undo" button when the file was given a new name or moved.
class ScreenshotPeekContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int textColumnWidth = 132;

    ScreenshotPeekContent(const ScreenshotRecord& record, const QString& caption, std::function<void()> undo,
                          ThumbnailLoading* loader = nullptr, QWidget* parent = nullptr);

    ScreenshotThumbnail* thumbnail() const { return m_thumbnail; }
    HubDesign::OneLineText* nameText() const { return m_name; }
    HubDesign::OneLineText* captionText() const { return m_caption; }
    // None when the file kept its name and place.
    HubDesign::PillButton* undoButton() const { return m_undo; }

private:
    ScreenshotThumbnail* m_thumbnail = nullptr;
    HubDesign::OneLineText* m_name = nullptr;
    HubDesign::OneLineText* m_caption = nullptr;
    HubDesign::PillButton* m_undo = nullptr;
};

} // namespace ModuleScreenshots

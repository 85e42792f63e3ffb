#pragma once

#include <HubDesign/Components/SettingsForm.h>

#include <HubCore/Platform/Scheduler.h>

#include <QAbstractButton>
#include <QGraphicsScene>
#include <QPointer>

#include <memory>

class QCheckBox;
class QGraphicsProxyWidget;
class QPushButton;

namespace NotchKit {
class NotchSettings;
}

namespace Brimvale {

class StripEditorModel;
class StripEditorSheet;
class StripStaticRow;

// The stored top row drawn at the island's full width and scaled down to fit the settings column
// (never up), on a rounded well. The whole well is one button. While shown it keeps the model's
// status sampling, so the row's values are live; hidden, it samples nothing.
class TopRowPreview final : public QAbstractButton {
    Q_OBJECT
public:
    // The well's height is the row's; this much more of it shows below.
    static constexpr int rowHeight = 46;
    static constexpr int bottomPadding = 16;

    explicit TopRowPreview(StripEditorModel& model, QWidget* parent = nullptr);
    ~TopRowPreview() override;

    StripStaticRow* row() const { return m_row; }
    // The row's scale at the current width: never above 1.
    double scale() const;
    bool isSampling() const { return m_sampling.isPending(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    StripEditorModel& m_model;
    // The row is a real widget kept off screen in a scene, so it can be drawn scaled.
    QGraphicsScene m_scene;
    StripStaticRow* m_row;
    QGraphicsProxyWidget* m_proxy;
    HubCore::ScheduledTask m_sampling;
};

// The "Top Row" section of the Notch page: the preview of the stored row, "Customize…" for the
// strip editor's sheet, and the clock and battery display options. The section owns the editor
// model, so every opening of the sheet shows the same one.
class IslandStripEditor final : public HubDesign::SettingsSection {
    Q_OBJECT
public:
    IslandStripEditor(NotchKit::NotchSettings& settings, std::unique_ptr<StripEditorModel> model,
                      QWidget* parent = nullptr);
    ~IslandStripEditor() override;

    StripEditorModel& model() const { return *m_model; }
    TopRowPreview* preview() const { return m_preview; }
    QPushButton* customizeButton() const { return m_customize; }
    QCheckBox* secondsSwitch() const { return m_seconds; }
    QCheckBox* weekdaySwitch() const { return m_weekday; }
    QCheckBox* batteryPercentageSwitch() const { return m_batteryPercentage; }

    // Whether the strip editor's sheet is open, and the sheet while it is.
    bool isCustomizing() const;
    StripEditorSheet* sheet() const;
    // Opens the sheet over the section's model, or brings the open one forward.
    void customize();

private:
    void sync();

    NotchKit::NotchSettings& m_settings;
    std::unique_ptr<StripEditorModel> m_model;
    TopRowPreview* m_preview;
    QPushButton* m_customize;
    QCheckBox* m_seconds;
    QCheckBox* m_weekday;
    QCheckBox* m_batteryPercentage;
    QPointer<StripEditorSheet> m_sheet;
    // Every sheet made, the open one and closed ones not yet deleted.
    QList<QPointer<StripEditorSheet>> m_sheets;
};

} // namespace Brimvale

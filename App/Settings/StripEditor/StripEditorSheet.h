#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QDialog>

class QPushButton;

namespace Brimvale {

class StripEditorGallery;
class StripEditorModel;
class StripEditorStage;

// The strip editor's sheet over the settings window: the stage with the row above the gallery,
// and "Restore Default Layout" and "Done". Every change is stored the moment it is made, so
// closing it undoes nothing. While shown it samples the model's status, so the status items show
// live values, and follows the desktop's reduce-motion setting; closed, it costs nothing.
class StripEditorSheet final : public QDialog {
    Q_OBJECT
public:
    // `model` belongs to the presenter and outlives the sheet.
    explicit StripEditorSheet(StripEditorModel& model, QWidget* parent = nullptr);
    ~StripEditorSheet() override;

    StripEditorModel& model() const { return m_model; }
    StripEditorStage* stage() const { return m_stage; }
    StripEditorGallery* gallery() const { return m_gallery; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* doneButton() const { return m_done; }
    bool isSampling() const { return m_sampling.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncRestore();
    void followMotion();

    StripEditorModel& m_model;
    StripEditorStage* m_stage;
    StripEditorGallery* m_gallery;
    QPushButton* m_restore;
    QPushButton* m_done;
    HubCore::ScheduledTask m_sampling;
};

} // namespace Brimvale

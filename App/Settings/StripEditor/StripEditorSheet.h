#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QDialog>

class QPushButton;

namespace Brimvale {

class StripEditorModel;
class StripStaticRow;

// The strip editor's sheet over the settings window: the top row as the island will draw it,
// and "Done". Every change is stored the moment it is made, so closing it undoes nothing. While
// shown it keeps the model's status sampling, so the status items show live values.
class StripEditorSheet final : public QDialog {
    Q_OBJECT
public:
    // `model` belongs to the presenter and outlives the sheet.
    explicit StripEditorSheet(StripEditorModel& model, QWidget* parent = nullptr);
    ~StripEditorSheet() override;

    StripEditorModel& model() const { return m_model; }
    StripStaticRow* row() const { return m_row; }
    QPushButton* doneButton() const { return m_done; }
    bool isSampling() const { return m_sampling.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    StripEditorModel& m_model;
    StripStaticRow* m_row;
    QPushButton* m_done;
    HubCore::ScheduledTask m_sampling;
};

} // namespace Brimvale

#pragma once

#include <QWidget>

namespace HubDesign {
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace ModuleAudioMixer {

class VolumeFeedback;

// The volume peek: a speaker symbol and the device's name left of the camera, a level bar and
// the percent right of it; follows every later reading of the feedback.
class VolumePeekView : public QWidget {
    Q_OBJECT
public:
    // The feedback must outlive the view.
    explicit VolumePeekView(VolumeFeedback& feedback, QWidget* parent = nullptr);

    // Muted or at 0.
    bool isSilent() const;
    QString symbolName() const;
    // The fill in points: 0 without a volume or at 0, else the level of the bar but at least 5.
    double fillWidth() const;
    HubDesign::OneLineText* titleLabel() const { return m_title; }
    HubDesign::OneLineText* valueLabel() const { return m_value; }
    HubDesign::PeekLayout* layoutView() const { return m_layout; }

private:
    void update();

    VolumeFeedback& m_feedback;
    HubDesign::PeekLayout* m_layout;
    QWidget* m_symbol;
    HubDesign::OneLineText* m_title;
    QWidget* m_bar;
    HubDesign::OneLineText* m_value;
};

} // namespace ModuleAudioMixer

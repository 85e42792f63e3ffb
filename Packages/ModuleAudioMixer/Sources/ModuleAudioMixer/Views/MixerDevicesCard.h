#pragma once

#include <ModuleAudioMixer/Devices/AudioDevice.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace HubDesign {
class AnimatedNumber;
class AnimationDriver;
class ListChangeAnimation;
class NotchCard;
class OneLineText;
class PillButton;
} // namespace HubDesign

namespace ModuleAudioMixer {

class AudioDevices;
class MixerSymbol;

// The current output beside the microphone; pressing the output opens the list of outputs to
// switch to (it closes by itself when the outputs drop to one). Hidden while there is neither a
// current output nor an input.
class MixerDevicesCard : public QWidget {
    Q_OBJECT
public:
    // The model must outlive the card.
    explicit MixerDevicesCard(AudioDevices& devices, QWidget* parent = nullptr);

    bool isChoosingOutput() const { return m_isChoosingOutput; }
    std::optional<AudioDevice> currentOutput() const;

    // What is shown, for the tests and assistive tools.
    bool showsCard() const;
    QAbstractButton* outputButton() const { return m_outputButton; }
    bool showsChevron() const;
    bool showsDivider() const;
    bool showsMicrophone() const;
    HubDesign::PillButton* microphoneButton() const { return m_micButton; }
    MixerSymbol* microphoneSymbol() const { return m_micSymbol; }
    HubDesign::OneLineText* microphoneLabel() const { return m_micLabel; }
    // The list's rows, in order; each a button whose text is the device's name.
    QList<QAbstractButton*> choiceRows() const { return m_choiceRows; }
    // The rows of a list that is closing: still drawn while they fade out, gone at its end.
    QList<QAbstractButton*> leavingRows() const;
    // The chevron's turn in degrees (180 while the list is open) and the card's change of height
    // when the list opens or closes.
    HubDesign::AnimatedNumber* chevronTurn() const { return m_chevronTurn; }
    HubDesign::ListChangeAnimation* resize() const { return m_resize; }
    // Runs while the list closes: the rows fade out as the card's height falls to its closed one.
    HubDesign::AnimationDriver* closing() const { return m_closing; }

    void toggleChoosing();
    void choose(std::uint32_t id);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void setChoosing(bool choosing);
    void startClosing();
    void showClosing(double progress);
    void endClosing();

    AudioDevices& m_devices;
    bool m_isChoosingOutput = false;
    std::size_t m_outputCount = 0;
    HubDesign::NotchCard* m_card;
    QWidget* m_outputSide;
    QAbstractButton* m_outputButton;
    MixerSymbol* m_outputSymbol;
    QWidget* m_outputLabel;
    MixerSymbol* m_chevron;
    QWidget* m_divider;
    QWidget* m_micSide;
    MixerSymbol* m_micSymbol;
    QWidget* m_micLabelView;
    HubDesign::OneLineText* m_micLabel;
    HubDesign::PillButton* m_micButton;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QList<QAbstractButton*> m_choiceRows;
    HubDesign::AnimatedNumber* m_chevronTurn;
    HubDesign::ListChangeAnimation* m_resize;
    HubDesign::AnimationDriver* m_closing;
    QList<QPointer<QAbstractButton>> m_leaving;
    QList<double> m_leavingOpacity;
    int m_closingFrom = 0;
    int m_closingTo = 0;
};

} // namespace ModuleAudioMixer

#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

namespace HubDesign {
class SelectableModuleCard;
}

namespace Brimvale {

class OnboardingHeading;
class OnboardingModel;

// The module choice: one card per available module in three equal columns, chosen ones marked;
// a click toggles the module in the model, and the card follows the model. A card's tooltip is
// its module's summary. The cards scroll when they are more than the window holds.
class OnboardingModulesStep final : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 3;

    explicit OnboardingModulesStep(OnboardingModel& model, QWidget* parent = nullptr);

    OnboardingHeading* heading() const { return m_heading; }
    // None for a module that has no card.
    HubDesign::SelectableModuleCard* card(const QString& moduleID) const;
    int cardCount() const { return static_cast<int>(m_cards.size()); }

private:
    void followSelection();

    QPointer<OnboardingModel> m_model;
    OnboardingHeading* m_heading;
    std::map<QString, HubDesign::SelectableModuleCard*> m_cards;
};

} // namespace Brimvale

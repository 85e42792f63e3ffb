/*
 * Moves the first-run guide through its steps and records which of the offered modules are
 * selected. The step list is not stored: steps() works it out from the selection and its
 * permissions on each call. Toggling a module can therefore add or remove the permissions step
 * while m_step stays as it was.
 */
#include <HubCore/Onboarding/OnboardingFlow.h>

namespace HubCore {

std::optional<OnboardingFlow::Step> OnboardingFlow::stepFromRawValue(int rawValue)
{
    if (rawValue < static_cast<int>(Step::welcome) || rawValue > static_cast<int>(Step::ready))
        return std::nullopt;
    return static_cast<Step>(rawValue);
}

OnboardingFlow::OnboardingFlow(const QList<Module>& modules)
{
    for (const Module& module : modules) {
        if (m_requirements.contains(module.id))
            continue;
        m_moduleIDs.append(module.id);
        m_requirements.insert(module.id, module.permissions);
    }
}

QStringList OnboardingFlow::selectedModulesInOrder() const
{
    // Walks the offered ids rather than the set, because a QSet has no fixed order.
    QStringList ids;
    for (const QString& id : m_moduleIDs) {
        if (m_selectedModuleIDs.contains(id))
            ids.append(id);
    }
    return ids;
}

QList<HubPermission> OnboardingFlow::neededPermissions() const
{
    QList<HubPermission> needed;
    for (HubPermission permission : allHubPermissions) {
        if (!modules(permission).isEmpty())
            needed.append(permission);
    }
    return needed;
}

QStringList OnboardingFlow::modules(HubPermission needing) const
{
    QStringList ids;
    for (const QString& id : selectedModulesInOrder()) {
        if (m_requirements.value(id).contains(needing))
            ids.append(id);
    }
    return ids;
}

QList<OnboardingFlow::Step> OnboardingFlow::steps() const
{
    if (neededPermissions().isEmpty())
        return {Step::welcome, Step::modules, Step::ready};
    return {Step::welcome, Step::modules, Step::permissions, Step::ready};
}

int OnboardingFlow::stepIndex() const
{
    const qsizetype index = steps().indexOf(m_step);
    return index < 0 ? 0 : static_cast<int>(index);
}

bool OnboardingFlow::isFirstStep() const { return stepIndex() == 0; }

// With no permission needed, ready has index 2 of 3 steps; with one needed, index 3 of 4.
bool OnboardingFlow::isLastStep() const { return stepIndex() + 1 == steps().size(); }

void OnboardingFlow::toggle(const QString& moduleID)
{
    if (!m_requirements.contains(moduleID))
        return;
    if (!m_selectedModuleIDs.remove(moduleID))
        m_selectedModuleIDs.insert(moduleID);
}

void OnboardingFlow::advance()
{
    const QList<Step> all = steps();
    // A permissions step that is no longer listed counts as 0, so advancing from it leads to
    // modules, not to ready.
    const int index = stepIndex();
    if (index + 1 < all.size())
        m_step = all.at(index + 1);
}

void OnboardingFlow::goBack()
{
    // Uses the plain index, not stepIndex(): an unlisted step gives -1 and, like the first step,
    // stays where it is.
    const qsizetype index = steps().indexOf(m_step);
    if (index > 0)
        m_step = steps().at(index - 1);
}

} // namespace HubCore

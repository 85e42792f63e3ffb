#pragma once

#include <HubCore/Module/HubPermission.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace HubCore {

// The plain model behind the first-run window: the step showing, the chosen modules and the
// permissions they need. The permissions step exists only while some chosen module needs one.
class OnboardingFlow {
public:
    enum class Step { welcome = 0, modules = 1, permissions = 2, ready = 3 };

    // None outside 0...3.
    static std::optional<Step> stepFromRawValue(int rawValue);

    struct Module {
        QString id;
        QList<HubPermission> permissions;
    };

    // Modules in display order; a repeated id keeps its first permissions.
    explicit OnboardingFlow(const QList<Module>& modules);

    Step step() const { return m_step; }
    const QSet<QString>& selectedModuleIDs() const { return m_selectedModuleIDs; }

    QStringList selectedModulesInOrder() const;
    // Each kind once, in the declaration order of HubPermission.
    QList<HubPermission> neededPermissions() const;
    // The selected modules, in display order, that need `needing`.
    QStringList modules(HubPermission needing) const;

    QList<Step> steps() const;
    // 0 when the step is no longer listed (the permissions step after its last needing module
    // was deselected), so the window falls back to the start instead of a missing page.
    int stepIndex() const;
    bool isFirstStep() const;
    bool isLastStep() const;

    // Ids that were not offered are ignored.
    void toggle(const QString& moduleID);
    void advance();
    void goBack();

    friend bool operator==(const OnboardingFlow&, const OnboardingFlow&) = default;

private:
    Step m_step = Step::welcome;
    QSet<QString> m_selectedModuleIDs;
    QStringList m_moduleIDs;
    QHash<QString, QList<HubPermission>> m_requirements;
};

} // namespace HubCore

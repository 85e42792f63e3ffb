#pragma once

#include <NotchKit/Automation/Automation.h>

#include <NotchKit/Automation/AutomationCataloguing.h>

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Brimvale {

using NotchKit::AutomationAction;
using NotchKit::AutomationEntities;
using NotchKit::AutomationEntitiesAnswer;
using NotchKit::AutomationEntity;
using NotchKit::AutomationEntityQuery;
using NotchKit::AutomationEntityType;
using NotchKit::AutomationError;
using NotchKit::AutomationFocusFilter;
using NotchKit::AutomationOptionList;
using NotchKit::AutomationParameter;
using NotchKit::AutomationParameterType;
using NotchKit::AutomationReply;
using NotchKit::AutomationResult;
using NotchKit::AutomationShortcut;
using NotchKit::AutomationText;
using NotchKit::CommandReply;
namespace AutomationErrors = NotchKit::AutomationErrors;

// Everything the application offers to scripts: actions, option lists, entity types, the Focus
// filter and the app shortcuts. Made once by the application; each feature adds its own at
// launch. Checks every call's parameters before anything runs. Main thread only.
class AutomationCatalogue final : public NotchKit::AutomationCataloguing {
public:
    // Parameters as a caller sent them, in order, a repeated name each time.
    using Given = std::vector<std::pair<QString, QVariant>>;

    static constexpr qsizetype maximumTextLength = 4096;
    static constexpr qsizetype maximumEntries = 32;

    // Each id is added once; an action's option lists must be added before it.
    void addAction(AutomationAction action) override;
    void addOptionList(AutomationOptionList list) override;
    void addEntityType(AutomationEntityType type) override;
    void setFocusFilter(AutomationFocusFilter filter);
    // The whole table; only the entries whose action is added are offered.
    void setShortcuts(std::vector<AutomationShortcut> shortcuts);

    const std::vector<AutomationAction>& actions() const { return m_actions; }
    const AutomationAction* action(const QString& id) const;
    const AutomationOptionList* optionList(const QString& id) const;
    const AutomationEntityType* entityType(const QString& id) const;
    std::vector<AutomationShortcut> shortcuts() const;

    // The checked parameters of `parameters` with the defaults filled in, or what is wrong.
    std::expected<QVariantMap, AutomationError> check(const std::vector<AutomationParameter>& parameters,
                                                      const Given& given) const;

    // Checks, then runs the action, which answers through `reply`; nothing runs on an error.
    std::expected<void, AutomationError> perform(const QString& actionID, const Given& given,
                                                 AutomationReply reply) const;
    // Writes the Focus filter's values and answers its display title.
    std::expected<QString, AutomationError> applyFocusFilter(const Given& given) const;

    // Whether the type's queries are answered later (it loads its list); false for no such type.
    bool answersLater(const QString& typeID) const;
    // Checks the query, then answers it through `answer`: before this returns for a type whose
    // list is at hand, once its list is made for one that loads it. Nothing runs on an error.
    std::expected<void, AutomationError> query(const AutomationEntityQuery& query,
                                               AutomationEntitiesAnswer answer) const;

    // The same for a type whose list is at hand; a type that loads its list answers NotReady.
    std::expected<std::vector<AutomationEntity>, AutomationError> suggested(const QString& typeID) const;
    std::expected<std::vector<AutomationEntity>, AutomationError> resolve(const QString& typeID,
                                                                          const QStringList& ids) const;
    std::expected<std::vector<AutomationEntity>, AutomationError> match(const QString& typeID,
                                                                        const QString& text) const;

    // Everything offered, in the application's language.
    QJsonObject describe() const;

private:
    std::expected<const AutomationEntityType*, AutomationError> checkedEntityType(const QString& typeID) const;
    std::expected<AutomationEntities, AutomationError> answerNow(const AutomationEntityQuery& query) const;

    std::vector<AutomationAction> m_actions;
    std::vector<AutomationOptionList> m_optionLists;
    std::vector<AutomationEntityType> m_entityTypes;
    std::optional<AutomationFocusFilter> m_focusFilter;
    std::vector<AutomationShortcut> m_shortcuts;
};

} // namespace Brimvale

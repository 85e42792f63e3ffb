/*
 * Stores the registered actions, option lists, entity types, shortcuts and focus filter, and
 * stands between outside callers and the code behind them. Parameters from a caller pass through
 * one check, which turns them into a typed map or an error, before an action or the filter sees
 * them. Entity queries are bounded first, then answered at once or, for a type with a load
 * function, when its listing arrives. Refusals come back as return values, while results go to the
 * reply or answer callback. A separate JSON description reports what is registered.
 */
#include <App/Intents/AutomationCatalogue.h>

#include <HubCore/Platform/DBus/MessageBus.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QJsonArray>
#include <QRegularExpression>
#include <QLocale>

#include <algorithm>

namespace Brimvale {

namespace {

// Names a caller sent are shown, never in full.
QString shown(const QString& name)
{
    // A name of 64 characters stays whole; one of 65 becomes its first 64 and an ellipsis. This
    // keeps error messages short however long the caller's text is.
    constexpr qsizetype longest = 64;
    return name.size() <= longest ? name : name.left(longest) + QStringLiteral("…");
}

// Names the type a caller sent in D-Bus terms, for the wrong-type message.
QString signatureOf(const QVariant& value)
{
    // Qt leaves structures and other types it cannot convert by itself in a QDBusArgument, so the
    // signature has to come from the argument and not from the variant's own type.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return QStringLiteral("v");
    // Null for a type that Qt's D-Bus layer does not know, hence the question mark.
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QStringLiteral("?");
}

// Has to agree with what check() accepts, since the wrong-type message shows this text to the
// caller.
QString expectedSignature(AutomationParameterType type)
{
    // Text, option and entity all travel as strings and leave the switch for the common return.
    // Without a default label the compiler can warn when a new type is not handled.
    switch (type) {
    case AutomationParameterType::integer: return QStringLiteral("i or x");
    case AutomationParameterType::boolean: return QStringLiteral("b");
    case AutomationParameterType::text:
    case AutomationParameterType::option:
    case AutomationParameterType::entity: break;
    }
    return QStringLiteral("s");
}

AutomationError error(QLatin1StringView name, const QString& message) { return {QString(name), message}; }

// Writes optional keys only when they are set, so a reader has to treat a missing key as "none".
QJsonObject describe(const AutomationParameter& parameter)
{
    QJsonObject described{{QStringLiteral("name"), parameter.name},
                          {QStringLiteral("title"), parameter.title.text()},
                          {QStringLiteral("type"), toString(parameter.type)},
                          {QStringLiteral("required"), parameter.isRequired}};
    // Validity is tested and not the value, so a default of 0, false or an empty text is still
    // written.
    if (parameter.defaultValue.isValid())
        described.insert(QStringLiteral("default"), QJsonValue::fromVariant(parameter.defaultValue));
    if (!parameter.description.isEmpty())
        described.insert(QStringLiteral("description"), parameter.description.text());
    if (parameter.range) {
        described.insert(QStringLiteral("minimum"), QJsonValue(parameter.range->first));
        described.insert(QStringLiteral("maximum"), QJsonValue(parameter.range->second));
    }
    // The same typeName field names an option list or an entity type depending on the parameter's
    // type, so the key tells the reader where to look it up.
    if (parameter.type == AutomationParameterType::option)
        described.insert(QStringLiteral("optionList"), parameter.typeName);
    if (parameter.type == AutomationParameterType::entity)
        described.insert(QStringLiteral("entityType"), parameter.typeName);
    // Called anew for each description, so the options are those of this moment.
    if (parameter.options)
        described.insert(QStringLiteral("options"), QJsonArray::fromStringList(parameter.options()));
    return described;
}

QJsonArray describe(const std::vector<AutomationParameter>& parameters)
{
    QJsonArray described;
    for (const AutomationParameter& parameter : parameters)
        described.append(describe(parameter));
    return described;
}

// Bounds what a caller sends before any lookup works on it. The count is tested first, so the loop
// never runs over more than the permitted number of entries. Both limits are themselves allowed.
std::expected<void, AutomationError> checkTexts(const QStringList& texts)
{
    if (texts.size() > AutomationCatalogue::maximumEntries)
        return std::unexpected(
            error(AutomationErrors::tooMany,
                  QStringLiteral("At most %1 entries are taken").arg(AutomationCatalogue::maximumEntries)));
    for (const QString& text : texts) {
        // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
        // counts as two.
        if (text.size() > AutomationCatalogue::maximumTextLength)
            return std::unexpected(error(
                AutomationErrors::tooLong,
                QStringLiteral("A text is longer than %1 characters").arg(AutomationCatalogue::maximumTextLength)));
    }
    return {};
}

} // namespace

// Option lists have to be added before the actions that use them, or the assertion below fails in
// a debug build. Entity types have no such order.
void AutomationCatalogue::addAction(AutomationAction action)
{
    // Ids have to be unique. Q_ASSERT does nothing in a release build, where a second action with
    // the same id would be stored but never found, as lookups stop at the first.
    Q_ASSERT(!this->action(action.id));
    for (const AutomationParameter& parameter : action.parameters) {
        Q_ASSERT(parameter.type != AutomationParameterType::option || optionList(parameter.typeName));
        Q_UNUSED(parameter);
    }
    m_actions.push_back(std::move(action));
}

void AutomationCatalogue::addOptionList(AutomationOptionList list)
{
    Q_ASSERT(!optionList(list.id));
    m_optionLists.push_back(std::move(list));
}

void AutomationCatalogue::addEntityType(AutomationEntityType type)
{
    Q_ASSERT(!entityType(type.id));
    m_entityTypes.push_back(std::move(type));
}

// There is one filter at most; setting another replaces it.
void AutomationCatalogue::setFocusFilter(AutomationFocusFilter filter) { m_focusFilter = std::move(filter); }

void AutomationCatalogue::setShortcuts(std::vector<AutomationShortcut> shortcuts)
{
    m_shortcuts = std::move(shortcuts);
}

// Null when the id is unknown. The pointer leads into the catalogue's own storage, so use it at
// once and do not keep it while more actions are added.
const AutomationAction* AutomationCatalogue::action(const QString& id) const
{
    const auto found = std::ranges::find(m_actions, id, &AutomationAction::id);
    return found == m_actions.end() ? nullptr : &*found;
}

const AutomationOptionList* AutomationCatalogue::optionList(const QString& id) const
{
    const auto found = std::ranges::find(m_optionLists, id, &AutomationOptionList::id);
    return found == m_optionLists.end() ? nullptr : &*found;
}

const AutomationEntityType* AutomationCatalogue::entityType(const QString& id) const
{
    const auto found = std::ranges::find(m_entityTypes, id, &AutomationEntityType::id);
    return found == m_entityTypes.end() ? nullptr : &*found;
}

// Filters at each call and not when the list is set, so shortcuts may be set before their actions
// are added. The order of the stored list is kept.
std::vector<AutomationShortcut> AutomationCatalogue::shortcuts() const
{
    std::vector<AutomationShortcut> offered;
    std::ranges::copy_if(m_shortcuts, std::back_inserter(offered),
                         [this](const AutomationShortcut& shortcut) { return action(shortcut.actionID) != nullptr; });
    return offered;
}

// Turns what a caller sent into the map an action receives. The first pass takes each given value
// and refuses unknown names, repeats, wrong types and bad values; the second fills in defaults and
// finds what is missing. It stops at the first error, so the caller hears of one problem at a
// time.
std::expected<QVariantMap, AutomationError>
AutomationCatalogue::check(const std::vector<AutomationParameter>& parameters, const Given& given) const
{
    // Tested before the loop, so an oversized call costs no lookups.
    if (std::ssize(given) > maximumEntries)
        return std::unexpected(
            error(AutomationErrors::tooMany, QStringLiteral("At most %1 parameters are taken").arg(maximumEntries)));

    QVariantMap checked;
    for (const auto& [name, value] : given) {
        // An unknown name is an error and is not skipped, so a misspelt optional parameter cannot
        // pass unnoticed.
        const auto parameter = std::ranges::find(parameters, name, &AutomationParameter::name);
        if (parameter == parameters.end())
            return std::unexpected(
                error(AutomationErrors::unknownParameter, QStringLiteral("No parameter \"%1\"").arg(shown(name))));
        // The given values are a list of pairs, in which a name can occur twice. From here on the
        // name equals a declared one, so messages can show it in full.
        if (checked.contains(name))
            return std::unexpected(error(HubCore::MessageBus::invalidArgsError,
                                         QStringLiteral("Parameter \"%1\" is given twice").arg(name)));

        // Types are compared exactly and nothing is converted: the text "5" is refused for an
        // integer, and the number 1 for a boolean.
        const QMetaType type = value.metaType();
        const auto wrongType = [&] {
            return std::unexpected(error(AutomationErrors::wrongType,
                                         QStringLiteral("Parameter \"%1\" takes %2, not %3")
                                             .arg(name, expectedSignature(parameter->type), signatureOf(value))));
        };
        switch (parameter->type) {
        case AutomationParameterType::text:
        case AutomationParameterType::option:
        case AutomationParameterType::entity: {
            if (type != QMetaType::fromType<QString>())
                return wrongType();
            const QString text = value.toString();
            // Comes before the option and id lookups, so those work only on texts within the
            // limit.
            if (text.size() > maximumTextLength)
                return std::unexpected(error(
                    AutomationErrors::tooLong,
                    QStringLiteral("Parameter \"%1\" is longer than %2 characters").arg(name).arg(maximumTextLength)));
            if (parameter->type == AutomationParameterType::option) {
                const AutomationOptionList* list = optionList(parameter->typeName);
                // A missing option list is reported like an unknown option. In a debug build
                // addAction has already asserted that the list exists.
                if (!list || !list->find(text))
                    return std::unexpected(
                        error(AutomationErrors::unknownOption,
                              QStringLiteral("Parameter \"%1\" has no option \"%2\"").arg(name, shown(text))));
            }
            if (parameter->type == AutomationParameterType::entity) {
                const AutomationEntityType* entities = entityType(parameter->typeName);
                // Checks the form of the id, not whether the entity exists; that is left to the
                // action. An unregistered type or one without acceptsID lets every id within the
                // length limit through.
                if (entities && entities->acceptsID && !entities->acceptsID(text))
                    return std::unexpected(error(AutomationErrors::malformedID,
                                                 QStringLiteral("Parameter \"%1\" is not an id of %2: \"%3\"")
                                                     .arg(name, parameter->typeName, shown(text))));
            }
            checked.insert(name, text);
            break;
        }
        case AutomationParameterType::integer: {
            // D-Bus sends "i" as int and "x" as qlonglong. Both are widened to qint64, so actions
            // read a single type; unsigned and 16-bit integers are refused.
            qint64 number = 0;
            if (type == QMetaType::fromType<int>())
                number = value.toInt();
            else if (type == QMetaType::fromType<qlonglong>())
                number = value.toLongLong();
            else
                return wrongType();
            // Both ends belong to the range: with 0 to 150, 0 and 150 pass while -1 and 151 are
            // refused.
            if (parameter->range && (number < parameter->range->first || number > parameter->range->second))
                return std::unexpected(
                    error(AutomationErrors::outOfRange, QStringLiteral("Parameter \"%1\" must be from %2 to %3")
                                                            .arg(name)
                                                            .arg(parameter->range->first)
                                                            .arg(parameter->range->second)));
            checked.insert(name, QVariant::fromValue(number));
            break;
        }
        case AutomationParameterType::boolean:
            if (type != QMetaType::fromType<bool>())
                return wrongType();
            checked.insert(name, value.toBool());
            break;
        }
    }

    // The default is tried before isRequired, so a required parameter that has one is never
    // reported missing. Defaults are stored as declared, without the checks above, so they have to
    // be valid when registered. An optional parameter without a default stays out of the map, and
    // the action has to expect that.
    for (const AutomationParameter& parameter : parameters) {
        if (checked.contains(parameter.name))
            continue;
        if (parameter.defaultValue.isValid())
            checked.insert(parameter.name, parameter.defaultValue);
        else if (parameter.isRequired)
            return std::unexpected(error(AutomationErrors::missingParameter,
                                         QStringLiteral("Parameter \"%1\" is required").arg(parameter.name)));
    }
    return checked;
}

// On an error the reply is not called here, and the caller has to report the returned error
// itself. Success means only that the action was handed its parameters; its own outcome, good or
// bad, goes through the reply.
std::expected<void, AutomationError> AutomationCatalogue::perform(const QString& actionID, const Given& given,
                                                                  AutomationReply reply) const
{
    const AutomationAction* found = action(actionID);
    if (!found)
        return std::unexpected(
            error(AutomationErrors::unknownAction, QStringLiteral("No action \"%1\"").arg(shown(actionID))));
    std::expected<QVariantMap, AutomationError> parameters = check(found->parameters, given);
    if (!parameters)
        return std::unexpected(parameters.error());
    found->perform(*parameters, std::move(reply));
    return {};
}

// Needs no reply, as the filter is applied before this returns.
std::expected<QString, AutomationError> AutomationCatalogue::applyFocusFilter(const Given& given) const
{
    if (!m_focusFilter)
        return std::unexpected(error(AutomationErrors::noFocusFilter, QStringLiteral("No Focus filter is offered")));
    std::expected<QVariantMap, AutomationError> parameters = check(m_focusFilter->parameters, given);
    if (!parameters)
        return std::unexpected(parameters.error());
    // The title is made from the same checked map after the filter has been applied, so it
    // includes any defaults that were filled in.
    m_focusFilter->apply(*parameters);
    return m_focusFilter->displayTitle(*parameters);
}

// Gives the lookup its error form, so that the entity methods report an unknown type in the same
// words.
std::expected<const AutomationEntityType*, AutomationError>
AutomationCatalogue::checkedEntityType(const QString& typeID) const
{
    if (const AutomationEntityType* type = entityType(typeID))
        return type;
    return std::unexpected(
        error(AutomationErrors::unknownEntityType, QStringLiteral("No entity type \"%1\"").arg(shown(typeID))));
}

namespace {

using Query = AutomationEntityQuery;

// Follows the ids' order, skips unknown ones and repeats duplicates: from a, b, c the ids c, x, c
// give c, c.
AutomationEntities foundIn(const AutomationEntities& listed, const QStringList& ids)
{
    AutomationEntities found;
    for (const QString& id : ids) {
        if (const auto entity = std::ranges::find(listed, id, &AutomationEntity::id); entity != listed.end())
            found.push_back(*entity);
    }
    return found;
}

// Keeps the order of the listing; the title alone decides.
AutomationEntities titledIn(const AutomationEntities& listed, const QString& text)
{
    AutomationEntities found;
    std::ranges::copy_if(listed, std::back_inserter(found), [&text](const AutomationEntity& entity) {
        return AutomationCatalogue::titleContains(entity.title, text);
    });
    return found;
}

} // namespace

// False for an unknown type too, so a caller that needs to tell them apart learns it from the
// error of the query itself.
bool AutomationCatalogue::answersLater(const QString& typeID) const
{
    const AutomationEntityType* type = entityType(typeID);
    return type && type->load;
}

// Serves both kinds of type. A refusal is returned and the answer is not called. For a type
// without load the answer is called before this returns; otherwise load decides when, so the
// caller must not rely on either order.
std::expected<void, AutomationError> AutomationCatalogue::query(const AutomationEntityQuery& query,
                                                                AutomationEntitiesAnswer answer) const
{
    // A query for suggestions uses neither ids nor text, so there is nothing to bound.
    if (query.kind == Query::Kind::resolve) {
        if (std::expected<void, AutomationError> bounded = checkTexts(query.ids); !bounded)
            return bounded;
    } else if (query.kind == Query::Kind::match) {
        if (std::expected<void, AutomationError> bounded = checkTexts({query.text}); !bounded)
            return bounded;
    }
    const std::expected<const AutomationEntityType*, AutomationError> type = checkedEntityType(query.typeID);
    if (!type)
        return std::unexpected(type.error());
    // answerNow refuses types with a load function, so the two ways have to part here.
    if (!(*type)->load) {
        const std::expected<AutomationEntities, AutomationError> found = answerNow(query);
        if (!found)
            return std::unexpected(found.error());
        answer(*found);
        return {};
    }
    // An id of the wrong form names nothing, like an unknown one, and is left out.
    QStringList wellFormed = query.ids;
    if ((*type)->acceptsID)
        wellFormed.removeIf([&](const QString& id) { return !(*type)->acceptsID(id); });
    // Copies, not the type: the answer may come after the catalogue has grown.
    (*type)->load([kind = query.kind, ids = std::move(wellFormed), text = query.text, entitiesIn = (*type)->entitiesIn,
                   matchingIn = (*type)->matchingIn, answer = std::move(answer)](const AutomationEntities& listed) {
        // The type's own functions for a loaded listing come first; without them ids are matched
        // exactly and titles by the text.
        switch (kind) {
        case Query::Kind::suggested: answer(listed); break;
        case Query::Kind::resolve: answer(entitiesIn ? entitiesIn(listed, ids) : foundIn(listed, ids)); break;
        case Query::Kind::match: answer(matchingIn ? matchingIn(listed, text) : titledIn(listed, text)); break;
        }
    });
    return {};
}

// Does not bound ids or text itself: query, resolve and match run checkTexts before they come
// here, and a new caller has to do the same.
std::expected<AutomationEntities, AutomationError>
AutomationCatalogue::answerNow(const AutomationEntityQuery& query) const
{
    const AutomationEntityType* type = entityType(query.typeID);
    if (!type)
        return std::unexpected(checkedEntityType(query.typeID).error());
    // Such a type has its entities only after loading, so a caller that wants the result at once
    // gets an error and not an empty list that looks like a real answer.
    if (type->load)
        return std::unexpected(
            error(AutomationErrors::notReady, QStringLiteral("\"%1\" is answered later").arg(shown(query.typeID))));
    switch (query.kind) {
    case Query::Kind::suggested: return type->suggested();
    case Query::Kind::resolve: {
        QStringList wellFormed = query.ids;
        // Badly formed ids are dropped here, while check() refuses a whole call for one. A lookup
        // can leave entries out, but an action cannot run on half its parameters.
        if (type->acceptsID)
            wellFormed.removeIf([&](const QString& id) { return !type->acceptsID(id); });
        if (type->entities)
            return type->entities(wellFormed);
        // Without a lookup of its own the type is searched through its suggestions, so an entity
        // that is not suggested cannot be resolved.
        return foundIn(type->suggested(), wellFormed);
    }
    case Query::Kind::match:
        if (type->matching)
            return type->matching(query.text);
        return titledIn(type->suggested(), query.text);
    }
    // Reached only if kind holds none of the three enumerators; it gives every path a return
    // value.
    return AutomationEntities{};
}

// Answers directly and not through a callback, so it works only for types without a load function;
// others give the notReady error.
std::expected<std::vector<AutomationEntity>, AutomationError>
AutomationCatalogue::suggested(const QString& typeID) const
{
    if (const auto type = checkedEntityType(typeID); !type)
        return std::unexpected(type.error());
    return answerNow({Query::Kind::suggested, typeID, {}, {}});
}

std::expected<std::vector<AutomationEntity>, AutomationError> AutomationCatalogue::resolve(const QString& typeID,
                                                                                           const QStringList& ids) const
{
    // The bounds come before the type lookup, so too many ids for an unknown type are reported as
    // too many.
    if (std::expected<void, AutomationError> bounded = checkTexts(ids); !bounded)
        return std::unexpected(bounded.error());
    if (const auto type = checkedEntityType(typeID); !type)
        return std::unexpected(type.error());
    return answerNow({Query::Kind::resolve, typeID, ids, {}});
}

std::expected<std::vector<AutomationEntity>, AutomationError> AutomationCatalogue::match(const QString& typeID,
                                                                                         const QString& text) const
{
    // The text is wrapped in a list of one, so the same length limit holds as for ids.
    if (std::expected<void, AutomationError> bounded = checkTexts({text}); !bounded)
        return std::unexpected(bounded.error());
    if (const auto type = checkedEntityType(typeID); !type)
        return std::unexpected(type.error());
    return answerNow({Query::Kind::match, typeID, {}, text});
}

// Builds the whole description anew at each call, with entries in the order they were registered.
QJsonObject AutomationCatalogue::describe() const
{
    QJsonArray actions;
    for (const AutomationAction& action : m_actions) {
        // The qualified name is needed because this member function hides the free describe
        // functions inside the class.
        QJsonObject described{{QStringLiteral("id"), action.id},
                              {QStringLiteral("title"), action.title.text()},
                              {QStringLiteral("parameters"), Brimvale::describe(action.parameters)}};
        if (!action.summary.isEmpty())
            described.insert(QStringLiteral("summary"), action.summary.text());
        actions.append(described);
    }
    QJsonArray optionLists;
    for (const AutomationOptionList& list : m_optionLists) {
        QJsonArray cases;
        for (const AutomationOptionList::Case& entry : list.cases)
            cases.append(
                QJsonObject{{QStringLiteral("value"), entry.rawValue}, {QStringLiteral("title"), entry.title.text()}});
        optionLists.append(QJsonObject{{QStringLiteral("id"), list.id},
                                       {QStringLiteral("typeName"), list.typeName.text()},
                                       {QStringLiteral("cases"), cases}});
    }
    QJsonArray entityTypes;
    // Only the type is described. Its entities can change or need loading, so they are left to
    // queries.
    for (const AutomationEntityType& type : m_entityTypes)
        entityTypes.append(
            QJsonObject{{QStringLiteral("id"), type.id}, {QStringLiteral("typeName"), type.typeName.text()}});
    QJsonArray shortcuts;
    const QString applicationName = QStringLiteral("Brimvale");
    // The local array has the same name as the member function, hence this->. Going through the
    // function leaves out shortcuts without an action.
    for (const AutomationShortcut& shortcut : this->shortcuts()) {
        QJsonArray phrases;
        // Nothing is put between the two, so each phrase has to bring its own trailing space.
        for (const AutomationText& phrase : shortcut.phrases)
            phrases.append(phrase.text() + applicationName);
        shortcuts.append(QJsonObject{{QStringLiteral("action"), shortcut.actionID},
                                     {QStringLiteral("phrases"), phrases},
                                     {QStringLiteral("shortTitle"), shortcut.shortTitle.text()},
                                     {QStringLiteral("systemImage"), shortcut.systemImage}});
    }

    QJsonObject described{{QStringLiteral("actions"), actions},
                          {QStringLiteral("optionLists"), optionLists},
                          {QStringLiteral("entityTypes"), entityTypes},
                          {QStringLiteral("shortcuts"), shortcuts}};
    // Without a filter the key is absent and not null.
    if (m_focusFilter)
        described.insert(QStringLiteral("focusFilter"),
                         QJsonObject{{QStringLiteral("title"), m_focusFilter->title.text()},
                                     {QStringLiteral("parameters"), Brimvale::describe(m_focusFilter->parameters)}});
    return described;
}

} // namespace Brimvale

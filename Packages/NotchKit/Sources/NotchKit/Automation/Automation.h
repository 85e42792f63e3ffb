#pragma once

#include <HubCore/Module/CommandOutcome.h>

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace NotchKit {

// Where a command's outcome goes, and whether anyone still waits for it. A caller that gave up
// or left is no longer waiting: a command that has not run yet then never runs.
class CommandReply {
public:
    using Send = std::function<void(const HubCore::CommandOutcome& outcome)>;
    using IsWaiting = std::function<bool()>;

    template <class F>
    requires std::invocable<F&, const HubCore::CommandOutcome&> CommandReply(F send, IsWaiting isWaiting = {})
        : m_send(std::move(send))
        , m_isWaiting(std::move(isWaiting))
    {
    }

    bool isWaiting() const { return !m_isWaiting || m_isWaiting(); }
    void operator()(const HubCore::CommandOutcome& outcome) const { m_send(outcome); }

private:
    Send m_send;
    IsWaiting m_isWaiting;
};

// A user text, looked up in the application's language each time it is read. Both parts are
// string literals (marked for translation where they are written).
struct AutomationText {
    const char* context = nullptr;
    const char* source = nullptr;

    bool isEmpty() const { return !source; }
    QString text() const;
};

enum class AutomationParameterType { text, integer, boolean, option, entity };
QString toString(AutomationParameterType type);

// One parameter of an action or of the Focus filter, declared as
//     AutomationParameter(name, title, type).required().withDefault(value)
struct AutomationParameter {
    AutomationParameter(QString parameterName, AutomationText parameterTitle, AutomationParameterType parameterType)
        : name(std::move(parameterName))
        , title(parameterTitle)
        , type(parameterType)
    {
    }

    AutomationParameter& required()
    {
        isRequired = true;
        return *this;
    }
    AutomationParameter& withDefault(QVariant value)
    {
        defaultValue = std::move(value);
        return *this;
    }
    AutomationParameter& describedAs(AutomationText text)
    {
        description = text;
        return *this;
    }
    AutomationParameter& inRange(qint64 minimum, qint64 maximum)
    {
        range = std::pair(minimum, maximum);
        return *this;
    }
    AutomationParameter& of(QString listOrType)
    {
        typeName = std::move(listOrType);
        return *this;
    }
    AutomationParameter& offering(std::function<QStringList()> provider)
    {
        options = std::move(provider);
        return *this;
    }

    QString name;
    AutomationText title;
    AutomationParameterType type;
    bool isRequired = false;
    // A QString (text, option raw value), qint64 (integer) or bool; invalid for none.
    QVariant defaultValue;
    AutomationText description;
    // Integers only; none: any 64-bit value.
    std::optional<std::pair<qint64, qint64>> range;
    // The option list (option) or entity type (entity) the value names.
    QString typeName;
    // Text only: suggestions, asked afresh on the main thread whenever the catalogue is described.
    std::function<QStringList()> options;
};

// What an action answers: a dialog, possibly empty, and values for the caller.
struct AutomationResult {
    QString dialog;
    QVariantMap value;
};

// The one answer to one call. Only the first answer counts, and only while the caller still
// waits; once withdrawn (the caller gave up or left) answers are dropped.
class AutomationReply {
public:
    using Send = std::function<void(const AutomationResult& result)>;

    explicit AutomationReply(Send send);

    void operator()(const AutomationResult& result) const;
    bool isWaiting() const { return m_state->isWaiting; }
    void withdraw() const;
    // For the runner: the outcome's sentence, unchanged, becomes the dialog.
    CommandReply forOutcome() const;

private:
    struct State {
        Send send;
        bool isWaiting = true;
    };
    std::shared_ptr<State> m_state;
};

struct AutomationAction {
    // The action's type name, which callers name it by.
    QString id;
    AutomationText title;
    std::vector<AutomationParameter> parameters;
    // Parameters appear in it as ${name}; empty: none declared.
    AutomationText summary;
    // Called with checked parameters, defaults filled in, absent optional ones left out. Answers
    // through `reply` exactly once, now or later.
    std::function<void(const QVariantMap& parameters, AutomationReply reply)> perform;
};

// An enumeration offered to callers: raw values with their titles, in declaration order.
struct AutomationOptionList {
    struct Case {
        QString rawValue;
        AutomationText title;
    };
    QString id;
    AutomationText typeName;
    std::vector<Case> cases;

    const Case* find(const QString& rawValue) const;
};

struct AutomationEntity {
    QString id;
    QString title;
    QString subtitle;
    friend bool operator==(const AutomationEntity&, const AutomationEntity&) = default;
};

using AutomationEntities = std::vector<AutomationEntity>;
using AutomationEntitiesAnswer = std::function<void(AutomationEntities)>;

// A kind of thing actions act on, with its queries. They run on the main thread, build their
// lists afresh on every call and never wait: a type whose list takes a while to make (a scan)
// loads it instead and is answered once it is there.
struct AutomationEntityType {
    QString id;
    AutomationText typeName;
    std::function<std::vector<AutomationEntity>()> suggested;
    // None: the suggested entities with those ids, in the order asked, unknown ids left out.
    std::function<std::vector<AutomationEntity>(const QStringList& ids)> entities;
    // None: the suggested entities whose title contains the text (see titleContains).
    std::function<std::vector<AutomationEntity>(const QString& text)> matching;
    // None: any text is an id. A parameter naming an id this refuses is refused before the
    // action runs; an id it takes may still name nothing saved, which the action answers.
    std::function<bool(const QString& id)> acceptsID;
    // Instead of `suggested`, `entities` and `matching`: makes the list and answers it once, now
    // or later, on the main thread; the queries are then answered from it, by `entitiesIn` and
    // `matchingIn` when given, else as above.
    std::function<void(AutomationEntitiesAnswer answer)> load = {};
    std::function<AutomationEntities(const AutomationEntities& listed, const QStringList& ids)> entitiesIn = {};
    std::function<AutomationEntities(const AutomationEntities& listed, const QString& text)> matchingIn = {};
};

// One call of an entity type's queries.
struct AutomationEntityQuery {
    enum class Kind { suggested, resolve, match };
    Kind kind = Kind::suggested;
    QString typeID;
    // Resolve only.
    QStringList ids;
    // Match only.
    QString text;
};

struct AutomationFocusFilter {
    AutomationText title;
    std::vector<AutomationParameter> parameters;
    // Both get checked parameters with defaults filled in.
    std::function<QString(const QVariantMap& parameters)> displayTitle;
    std::function<void(const QVariantMap& parameters)> apply;
};

struct AutomationShortcut {
    QString actionID;
    // Each is followed by the application's name.
    std::vector<AutomationText> phrases;
    AutomationText shortTitle;
    QString systemImage;
};

// A refused call: a D-Bus error name and a message for the caller.
struct AutomationError {
    QString name;
    QString message;
};

namespace AutomationErrors {
inline constexpr QLatin1StringView unknownAction{"com.tessmerrow.brimvale.Automation.Error.UnknownAction"};
inline constexpr QLatin1StringView unknownParameter{"com.tessmerrow.brimvale.Automation.Error.UnknownParameter"};
inline constexpr QLatin1StringView wrongType{"com.tessmerrow.brimvale.Automation.Error.WrongType"};
inline constexpr QLatin1StringView outOfRange{"com.tessmerrow.brimvale.Automation.Error.OutOfRange"};
inline constexpr QLatin1StringView unknownOption{"com.tessmerrow.brimvale.Automation.Error.UnknownOption"};
inline constexpr QLatin1StringView missingParameter{"com.tessmerrow.brimvale.Automation.Error.MissingParameter"};
inline constexpr QLatin1StringView tooLong{"com.tessmerrow.brimvale.Automation.Error.TooLong"};
inline constexpr QLatin1StringView tooMany{"com.tessmerrow.brimvale.Automation.Error.TooMany"};
inline constexpr QLatin1StringView unknownEntityType{"com.tessmerrow.brimvale.Automation.Error.UnknownEntityType"};
inline constexpr QLatin1StringView malformedID{"com.tessmerrow.brimvale.Automation.Error.MalformedID"};
inline constexpr QLatin1StringView noFocusFilter{"com.tessmerrow.brimvale.Automation.Error.NoFocusFilter"};
inline constexpr QLatin1StringView notReady{"com.tessmerrow.brimvale.Automation.Error.NotReady"};
inline constexpr QLatin1StringView busy{"com.tessmerrow.brimvale.Automation.Error.Busy"};
inline constexpr QLatin1StringView notSaved{"com.tessmerrow.brimvale.Automation.Error.NotSaved"};
} // namespace AutomationErrors

} // namespace NotchKit

/*
 * Loads the scripts, the selection, the speed and the text size from the defaults and writes each
 * change back through its own setting. Editing methods change the list in memory, save the whole
 * list as one JSON array, then signal, so a listener reads what has already been handed to
 * storage. Scripts are addressed by id through one linear lookup, and the selection is kept as an
 * id rather than an index, so it survives changes of order. Length limits are applied on adding
 * and editing, not on loading or in setScripts().
 */
#include <ModulePrompter/Models/PrompterScriptStore.h>

#include <HubCore/Text/TextFolding.h>

#include <HubDesign/Tokens/HubMotion.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace ModulePrompter {

namespace {

namespace HubMotion = HubDesign::HubMotion;

const QString logCategory = QStringLiteral("prompter");

// All or nothing: a missing or non-string field rejects the whole element, because object.value()
// gives an undefined value for an absent key.
std::optional<PrompterScript> decodeScript(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue text = object.value(QLatin1String("text"));
    if (!id.isString() || !name.isString() || !text.isString())
        return std::nullopt;
    // Only the standard 36-character form, as it is written.
    const QString idText = id.toString();
    // QUuid::fromString() also reads the 38-character form with braces, hence the length test. A
    // malformed text becomes the null id and is refused below together with a stored null id.
    const QUuid uuid = idText.size() == 36 ? QUuid::fromString(idText) : QUuid();
    if (uuid.isNull())
        return std::nullopt;
    return PrompterScript{uuid, name.toString(), text.toString()};
}

struct DecodedList {
    QList<PrompterScript> scripts;
    // Something stored was not taken: an element that did not decode or one past the limit.
    bool droppedAny = false;
};

// Nothing means the data cannot serve as a list. An empty array is valid and gives an empty list,
// so a user who removed every script does not get the sample back.
std::optional<DecodedList> decodeList(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    DecodedList decoded;
    for (const QJsonValue& element : array) {
        std::optional<PrompterScript> script = decodeScript(element);
        // With 12 readable elements the first 10 are kept and the last 2 set droppedAny, which
        // makes load() copy the raw value aside.
        if (!script || decoded.scripts.size() >= PrompterScriptStore::maximumScripts) {
            decoded.droppedAny = true;
            continue;
        }
        decoded.scripts.append(std::move(*script));
    }
    // A list with elements of which none could be read is no list at all.
    if (!array.isEmpty() && decoded.scripts.isEmpty())
        return std::nullopt;
    return decoded;
}

// Does not limit the value to the speed range; load() and PrompterPlayer::setSpeed() do that.
double sanitisedSpeed(double speed) { return std::isfinite(speed) ? speed : HubMotion::prompterDefaultSpeed; }

} // namespace

PrompterScriptStore::PrompterScriptStore(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_scriptsSetting(defaults, scriptsKey, logCategory)
    , m_selectedSetting(defaults, selectedKey, logCategory)
    , m_speedSetting(defaults, speedKey, logCategory, HubMotion::prompterDefaultSpeed)
    , m_textSizeSetting(defaults, textSizeKey, logCategory, PrompterTextSize::medium)
{
    // Reads through the settings, so it has to run after they are built.
    load();
}

// Assigns the members directly, without changed(): it runs inside the constructor, before anyone
// can connect. Fallbacks for selection and speed stay in memory and are not written here.
void PrompterScriptStore::load()
{
    bool usesSample = false;
    const std::optional<QByteArray> data = m_scriptsSetting.stored();
    const std::optional<DecodedList> decoded = data ? decodeList(*data) : std::nullopt;
    // Absent data is no damage, so nothing is kept aside for it. This must come before the save at
    // the end, which would overwrite the unreadable value with the sample.
    if (data && (!decoded || decoded->droppedAny)) {
        // Kept aside at once: a list read in part stays stored as it is until the next change.
        m_scriptsSetting.markUnreadable();
        m_scriptsSetting.keepAside();
    }
    if (decoded) {
        m_scripts = decoded->scripts;
    } else {
        // Missing, of another type or unreadable: the sample stands in.
        m_scripts = {PrompterScript::sample()};
        usesSample = true;
    }

    // An id that no longer names a script is ignored and the first script is chosen instead. With
    // an empty list the selection stays empty.
    if (const auto text = m_selectedSetting.stored()) {
        const QUuid id = QUuid::fromString(*text);
        if (!id.isNull() && indexOf(id) >= 0)
            m_selectedID = id;
    }
    if (!m_selectedID && !m_scripts.isEmpty())
        m_selectedID = m_scripts.first().id;

    const double speed = m_speedSetting.read();
    m_speed = std::isfinite(speed) ? std::clamp(speed, HubMotion::prompterSpeedRange.lowerBound,
                                                HubMotion::prompterSpeedRange.upperBound)
                                   : HubMotion::prompterDefaultSpeed;

    m_textSize = m_textSizeSetting.read();

    // sample() makes a new id at each call. Saving it now keeps that id the same at the next
    // start, so a stored selection still finds it.
    if (usesSample)
        saveScripts();
}

void PrompterScriptStore::saveScripts()
{
    QJsonArray array;
    for (const PrompterScript& script : m_scripts) {
        // The form without braces has the 36 characters that decodeScript() insists on. The keys
        // must match the ones read there.
        array.append(QJsonObject{{QStringLiteral("id"), script.id.toString(QUuid::WithoutBraces)},
                                 {QStringLiteral("name"), script.name},
                                 {QStringLiteral("text"), script.text}});
    }
    m_scriptsSetting.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Writes even an equal list, and signals just for a different one. The selection is left as it is,
// so selected() gives nothing if its script is not in the new list.
void PrompterScriptStore::setScripts(const QList<PrompterScript>& scripts)
{
    const bool differs = scripts != m_scripts;
    m_scripts = scripts;
    saveScripts();
    if (differs)
        Q_EMIT changed();
}

// Takes any id without looking it up; select() is the variant that ignores unknown ones.
void PrompterScriptStore::setSelectedID(const std::optional<QUuid>& id)
{
    const bool differs = id != m_selectedID;
    m_selectedID = id;
    if (id)
        m_selectedSetting.write(id->toString(QUuid::WithoutBraces));
    else
        m_selectedSetting.remove();
    if (differs)
        Q_EMIT changed();
}

std::optional<PrompterScript> PrompterScriptStore::selected() const
{
    if (!m_selectedID)
        return std::nullopt;
    const qsizetype index = indexOf(*m_selectedID);
    return index >= 0 ? std::optional(m_scripts.at(index)) : std::nullopt;
}

void PrompterScriptStore::setSpeed(double speed)
{
    speed = sanitisedSpeed(speed);
    if (m_speedSetting.assign(m_speed, speed))
        Q_EMIT changed();
}

void PrompterScriptStore::setTextSize(PrompterTextSize size)
{
    if (m_textSizeSetting.assign(m_textSize, size))
        Q_EMIT changed();
}

QString PrompterScriptStore::searchKey(const QString& text)
{
    QString folded = HubCore::TextFolding::fold(text.trimmed());
    // Dotless i is compared as plain i, so a title matches whichever of the two is typed. Done
    // after folding, to catch what folding leaves.
    folded.replace(QChar(0x0131), QLatin1Char('i'));
    return folded;
}

std::optional<PrompterScript> PrompterScriptStore::script(const QString& name) const
{
    // An empty query must stop here, since contains() would find it in the first title.
    const QString query = searchKey(name);
    if (query.isEmpty())
        return std::nullopt;
    QStringList titles;
    titles.reserve(m_scripts.size());
    for (const PrompterScript& script : m_scripts)
        titles.append(searchKey(script.title()));
    // Two passes let an exact title later in the list win over a partial one before it. With "Demo
    // long" and "Demo", the name "demo" picks the second and "dem" the first.
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (titles.at(i) == query)
            return m_scripts.at(i);
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (titles.at(i).contains(query))
            return m_scripts.at(i);
    return std::nullopt;
}

void PrompterScriptStore::select(const QUuid& id)
{
    if (indexOf(id) >= 0)
        setSelectedID(id);
}

std::optional<PrompterScript> PrompterScriptStore::add(const std::optional<QString>& name, const QString& text)
{
    if (m_scripts.size() >= maximumScripts)
        return std::nullopt;
    // An absent name gets a default one, but a given empty name is kept and shows as untitled.
    // Surrogates are replaced before cutting, and the cut falls between whole characters, so it
    // cannot split a pair.
    PrompterScript script{QUuid::createUuid(),
                          firstCharacters(withoutLoneSurrogates(name.value_or(nextDefaultName())), maximumNameLength),
                          firstCharacters(withoutLoneSurrogates(text), maximumTextLength)};
    m_scripts.append(script);
    saveScripts();
    // Listeners hear twice: here with the new script listed and the old selection, then again from
    // setSelectedID().
    Q_EMIT changed();
    setSelectedID(script.id);
    return script;
}

void PrompterScriptStore::rename(const QUuid& id, const QString& name)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    m_scripts[index].name = firstCharacters(withoutLoneSurrogates(name), maximumNameLength);
    saveScripts();
    Q_EMIT changed();
}

void PrompterScriptStore::setText(const QString& text, const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    m_scripts[index].text = firstCharacters(withoutLoneSurrogates(text), maximumTextLength);
    saveScripts();
    Q_EMIT changed();
}

void PrompterScriptStore::remove(const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    m_scripts.removeAt(index);
    saveScripts();
    // If the selected script was removed, its id is still held during this signal, so selected()
    // finds nothing until a neighbour is chosen below.
    Q_EMIT changed();
    if (m_selectedID != id)
        return;
    // The script that moved into the gap is chosen, or the new last one. Of three, removing index
    // 1 selects the former third, now at 1; removing index 2 selects min(2, 1) = 1.
    if (m_scripts.isEmpty())
        setSelectedID(std::nullopt);
    else
        setSelectedID(m_scripts.at(std::min(index, m_scripts.size() - 1)).id);
}

QString PrompterScriptStore::nextDefaultName() const
{
    QStringList titles;
    for (const PrompterScript& script : m_scripts)
        titles.append(script.title());
    // Starts past the list size and skips titles in use. With "Script 1" and "Script 3" left, it
    // tries 3, finds it taken and returns "Script 4".
    qsizetype number = m_scripts.size() + 1;
    for (;;) {
        const QString candidate = QCoreApplication::translate("PrompterScriptStore", "Script %1").arg(number);
        if (!titles.contains(candidate))
            return candidate;
        ++number;
    }
}

// Callers test for a negative result. With equal ids the first one is found.
qsizetype PrompterScriptStore::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_scripts.size(); ++i)
        if (m_scripts.at(i).id == id)
            return i;
    return -1;
}

} // namespace ModulePrompter

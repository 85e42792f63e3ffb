/*
 * Keeps the stored settings in memory and writes them back through one `Setting` wrapper per key.
 * The constructor loads every value once, and the getters then answer from the fields alone. A
 * setter updates its field and the store before it emits `changed()`, so a directly connected slot
 * already reads the new value.
 */
#include <ModuleScreenshots/Models/ScreenshotSettings.h>

namespace ModuleScreenshots {

namespace {
const QString logCategory = QStringLiteral("screenshots");
} // namespace

ScreenshotSettings::ScreenshotSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_folderBookmark(defaults, folderBookmarkKey, logCategory)
    , m_renamesFilesSetting(defaults, renamesFilesKey, logCategory, false)
    , m_usesLanguageModelSetting(defaults, usesLanguageModelKey, logCategory, true)
    , m_showsPeekSetting(defaults, showsPeekKey, logCategory, true)
    , m_sortsIntoFoldersSetting(defaults, sortsIntoFoldersKey, logCategory, false)
    , m_rulesSetting(defaults, rulesKey, logCategory)
{
    m_customFolderBookmark = m_folderBookmark.stored();
    m_renamesFiles = m_renamesFilesSetting.read();
    m_usesLanguageModel = m_usesLanguageModelSetting.read();
    m_showsPeek = m_showsPeekSetting.read();
    m_sortsIntoFolders = m_sortsIntoFoldersSetting.read();

    std::optional<QList<SortingRule>> stored;
    if (const auto data = m_rulesSetting.stored())
        stored = SortingRule::fromJson(*data);
    // Absent data and data that `fromJson` rejects both end here, and the defaults then apply in
    // memory without being written by this constructor. A stored `[]` parses to an empty list, so
    // a user who deleted every rule does not get the defaults back.
    if (!stored)
        m_rulesSetting.markUnreadable();
    m_rules = stored.value_or(SortingRule::defaults());
}

// `assign` takes the field by reference, and its result alone decides whether observers are told.
void ScreenshotSettings::setBool(HubCore::Setting<bool>& setting, bool& field, bool on)
{
    if (setting.assign(field, on))
        Q_EMIT changed();
}

void ScreenshotSettings::setRenamesFiles(bool on) { setBool(m_renamesFilesSetting, m_renamesFiles, on); }
void ScreenshotSettings::setUsesLanguageModel(bool on) { setBool(m_usesLanguageModelSetting, m_usesLanguageModel, on); }
void ScreenshotSettings::setShowsPeek(bool on) { setBool(m_showsPeekSetting, m_showsPeek, on); }
void ScreenshotSettings::setSortsIntoFolders(bool on) { setBool(m_sortsIntoFoldersSetting, m_sortsIntoFolders, on); }

void ScreenshotSettings::setCustomFolderBookmark(const std::optional<QByteArray>& bookmark)
{
    // Compared before the assignment below, which would make the two equal and silence the signal.
    const bool different = m_customFolderBookmark != bookmark;
    m_customFolderBookmark = bookmark;
    if (bookmark)
        m_folderBookmark.write(*bookmark);
    else
        m_folderBookmark.remove();
    if (different)
        Q_EMIT changed();
}

void ScreenshotSettings::setRules(const QList<SortingRule>& rules)
{
    const bool different = m_rules != rules;
    m_rules = rules;
    m_rulesSetting.write(SortingRule::toJson(rules));
    if (different)
        Q_EMIT changed();
}

} // namespace ModuleScreenshots

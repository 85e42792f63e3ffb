#include <ModuleScreenshots/Models/ScreenshotSettings.h>

namespace ModuleScreenshots {

ScreenshotSettings::ScreenshotSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    m_customFolderBookmark = m_defaults.dataValue(folderBookmarkKey);
    if (!m_customFolderBookmark && m_defaults.contains(folderBookmarkKey))
        m_unreadableKeys.insert(folderBookmarkKey);
    m_renamesFiles = readBool(renamesFilesKey, false);
    m_usesLanguageModel = readBool(usesLanguageModelKey, true);
    m_showsPeek = readBool(showsPeekKey, true);
    m_sortsIntoFolders = readBool(sortsIntoFoldersKey, false);

    std::optional<QList<SortingRule>> stored;
    if (const auto data = m_defaults.dataValue(rulesKey))
        stored = SortingRule::fromJson(*data);
    if (!stored && m_defaults.contains(rulesKey))
        m_unreadableKeys.insert(rulesKey);
    m_rules = stored.value_or(SortingRule::defaults());
}

bool ScreenshotSettings::readBool(const QString& key, bool absent)
{
    const auto value = m_defaults.boolValue(key);
    if (!value && m_defaults.contains(key))
        m_unreadableKeys.insert(key);
    return value.value_or(absent);
}

void ScreenshotSettings::preserveBeforeWriting(const QString& key)
{
    if (m_unreadableKeys.remove(key))
        m_defaults.preserveUnreadable(key, QStringLiteral("screenshots"));
}

void ScreenshotSettings::setBool(bool& field, const QString& key, bool on)
{
    const bool different = field != on;
    field = on;
    preserveBeforeWriting(key);
    m_defaults.setBool(key, on);
    if (different)
        Q_EMIT changed();
}

void ScreenshotSettings::setRenamesFiles(bool on) { setBool(m_renamesFiles, renamesFilesKey, on); }
void ScreenshotSettings::setUsesLanguageModel(bool on) { setBool(m_usesLanguageModel, usesLanguageModelKey, on); }
void ScreenshotSettings::setShowsPeek(bool on) { setBool(m_showsPeek, showsPeekKey, on); }
void ScreenshotSettings::setSortsIntoFolders(bool on) { setBool(m_sortsIntoFolders, sortsIntoFoldersKey, on); }

void ScreenshotSettings::setCustomFolderBookmark(const std::optional<QByteArray>& bookmark)
{
    const bool different = m_customFolderBookmark != bookmark;
    m_customFolderBookmark = bookmark;
    preserveBeforeWriting(folderBookmarkKey);
    if (bookmark)
        m_defaults.setData(folderBookmarkKey, *bookmark);
    else
        m_defaults.remove(folderBookmarkKey);
    if (different)
        Q_EMIT changed();
}

void ScreenshotSettings::setRules(const QList<SortingRule>& rules)
{
    const bool different = m_rules != rules;
    m_rules = rules;
    preserveBeforeWriting(rulesKey);
    m_defaults.setData(rulesKey, SortingRule::toJson(rules));
    if (different)
        Q_EMIT changed();
}

} // namespace ModuleScreenshots

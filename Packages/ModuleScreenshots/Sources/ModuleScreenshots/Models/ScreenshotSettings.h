#pragma once

#include <ModuleScreenshots/Models/SortingRule.h>

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace ModuleScreenshots {

// The screenshot module's six stored settings. Read once at creation; every assignment writes
// its key, changed or not, and `changed()` tells observers when a value did change. A stored
// value that cannot be read is kept under "<key>.unreadable" before the first write over it.
// Main thread only.
class ScreenshotSettings : public QObject {
    Q_OBJECT
public:
    static inline const QString folderBookmarkKey = QStringLiteral("screenshots.folderBookmark");
    static inline const QString renamesFilesKey = QStringLiteral("screenshots.renamesFiles");
    static inline const QString usesLanguageModelKey = QStringLiteral("screenshots.usesLanguageModel");
    static inline const QString showsPeekKey = QStringLiteral("screenshots.showsPeek");
    static inline const QString sortsIntoFoldersKey = QStringLiteral("screenshots.sortsIntoFolders");
    static inline const QString rulesKey = QStringLiteral("screenshots.rules");

    // `defaults` must outlive the settings.
    explicit ScreenshotSettings(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    // A HubCore::FileBookmark's data for the chosen folder; none watches the system's folder.
    const std::optional<QByteArray>& customFolderBookmark() const { return m_customFolderBookmark; }
    void setCustomFolderBookmark(const std::optional<QByteArray>& bookmark);
    bool usesCustomFolder() const { return m_customFolderBookmark.has_value(); }

    bool renamesFiles() const { return m_renamesFiles; }
    void setRenamesFiles(bool on);
    bool usesLanguageModel() const { return m_usesLanguageModel; }
    void setUsesLanguageModel(bool on);
    bool showsPeek() const { return m_showsPeek; }
    void setShowsPeek(bool on);
    bool sortsIntoFolders() const { return m_sortsIntoFolders; }
    void setSortsIntoFolders(bool on);

    const QList<SortingRule>& rules() const { return m_rules; }
    void setRules(const QList<SortingRule>& rules);

    HubCore::UserDefaults& defaults() const { return m_defaults; }

Q_SIGNALS:
    void changed();

private:
    void setBool(HubCore::Setting<bool>& setting, bool& field, bool on);

    HubCore::UserDefaults& m_defaults;
    HubCore::Setting<QByteArray> m_folderBookmark;
    HubCore::Setting<bool> m_renamesFilesSetting;
    HubCore::Setting<bool> m_usesLanguageModelSetting;
    HubCore::Setting<bool> m_showsPeekSetting;
    HubCore::Setting<bool> m_sortsIntoFoldersSetting;
    HubCore::Setting<QByteArray> m_rulesSetting;
    std::optional<QByteArray> m_customFolderBookmark;
    bool m_renamesFiles = false;
    bool m_usesLanguageModel = true;
    bool m_showsPeek = true;
    bool m_sortsIntoFolders = false;
    QList<SortingRule> m_rules;
};

} // namespace ModuleScreenshots

#pragma once

#include <ModulePrompter/Models/PrompterScript.h>

#include <HubCore/Platform/Setting.h>

#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

namespace HubCore {
class UserDefaults;
}

namespace ModulePrompter {

// The user's scripts, the one chosen for playing, the scroll speed and the text size, read once
// from the defaults and written at every assignment. changed() fires only on a real change.
// A stored list with unreadable elements keeps its readable ones, and the raw value is copied
// aside before anything writes over it. Main thread only.
class PrompterScriptStore final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumScripts = 10;
    static constexpr qsizetype maximumNameLength = 60;
    static constexpr qsizetype maximumTextLength = 20000;

    static inline const QString scriptsKey = QStringLiteral("prompter.scripts");
    static inline const QString selectedKey = QStringLiteral("prompter.selectedScript");
    static inline const QString speedKey = QStringLiteral("prompter.speed");
    static inline const QString textSizeKey = QStringLiteral("prompter.textSize");

    // `defaults` must outlive the store.
    explicit PrompterScriptStore(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    const QList<PrompterScript>& scripts() const { return m_scripts; }
    void setScripts(const QList<PrompterScript>& scripts);
    const std::optional<QUuid>& selectedID() const { return m_selectedID; }
    void setSelectedID(const std::optional<QUuid>& id);
    std::optional<PrompterScript> selected() const;
    double speed() const { return m_speed; }
    // Stored as given, except that a value that is not a finite number stores the default.
    void setSpeed(double speed);
    PrompterTextSize textSize() const { return m_textSize; }
    void setTextSize(PrompterTextSize size);

    // By title, folding case, accents and width: an exact match first, then a partial one.
    std::optional<PrompterScript> script(const QString& name) const;
    void select(const QUuid& id);
    // None when the list is full; otherwise the new script, selected. Without a name the next
    // free "Script N" is taken.
    std::optional<PrompterScript> add(const std::optional<QString>& name, const QString& text);
    void rename(const QUuid& id, const QString& name);
    void setText(const QString& text, const QUuid& id);
    void remove(const QUuid& id);

    HubCore::UserDefaults& defaults() const { return m_defaults; }

    // The text a name or title is compared by.
    static QString searchKey(const QString& text);

Q_SIGNALS:
    void changed();

private:
    void load();
    void saveScripts();
    QString nextDefaultName() const;
    qsizetype indexOf(const QUuid& id) const;

    HubCore::UserDefaults& m_defaults;
    HubCore::Setting<QByteArray> m_scriptsSetting;
    HubCore::Setting<QString> m_selectedSetting;
    HubCore::Setting<double> m_speedSetting;
    HubCore::Setting<PrompterTextSize> m_textSizeSetting;
    QList<PrompterScript> m_scripts;
    std::optional<QUuid> m_selectedID;
    double m_speed = 0;
    PrompterTextSize m_textSize = PrompterTextSize::medium;
};

} // namespace ModulePrompter

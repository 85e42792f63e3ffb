#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ModulePortManager {

class PortMonitor;

// The port manager's settings page: which newly listening ports are announced, and the
// favourite ports with removal and a field to add one. Every change is stored at once.
class PortSettingsView : public QWidget {
    Q_OBJECT
public:
    struct FavoriteRow {
        std::int64_t port;
        QWidget* row;
        QPushButton* remove;
    };

    // `monitor` must outlive the page.
    explicit PortSettingsView(PortMonitor& monitor, QWidget* parent = nullptr);

    // The port `text` names, when it is one to add: blanks and tabs around it trimmed, an
    // optional sign and decimal digits only, in 1…65535 and not a favourite yet.
    static std::optional<std::int64_t> newPort(const QString& text, const QList<std::int64_t>& favorites);

    QCheckBox* favoritesSwitch() const { return m_favorites; }
    QCheckBox* othersSwitch() const { return m_others; }
    QLineEdit* portField() const { return m_field; }
    QPushButton* addButton() const { return m_add; }
    const QList<FavoriteRow>& favoriteRows() const { return m_rows; }

    // Adds the field's port and empties the field; nothing when it names none.
    void add();

private:
    void sync();
    void rebuildFavorites();
    std::optional<std::int64_t> currentNewPort() const;

    QPointer<PortMonitor> m_monitor;
    QCheckBox* m_favorites;
    QCheckBox* m_others;
    QWidget* m_rowsHost;
    QVBoxLayout* m_rowsLayout;
    QList<FavoriteRow> m_rows;
    QList<std::int64_t> m_shownFavorites;
    QLineEdit* m_field;
    QPushButton* m_add;
};

} // namespace ModulePortManager

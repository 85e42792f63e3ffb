#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace HubDesign {

// What a page shows when it has nothing to list: a symbol, a title and an optional message,
// centred. The caller passes localised texts.
class NotchEmptyState : public QWidget {
    Q_OBJECT
public:
    NotchEmptyState(const QString& systemImage, const QString& title, const std::optional<QString>& message,
                    QWidget* parent = nullptr);

    // The environment's higher-contrast setting, which lightens the symbol and the message.
    bool increasedContrast() const;

private:
    void applyColors();

    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_message = nullptr;
};

} // namespace HubDesign

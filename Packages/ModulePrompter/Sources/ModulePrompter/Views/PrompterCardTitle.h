#pragma once

#include <QWidget>

class QLabel;

namespace ModulePrompter {

// A card's heading: its symbol and title in the card-title font, white.
class PrompterCardTitle final : public QWidget {
    Q_OBJECT
public:
    PrompterCardTitle(const QString& title, const QString& systemImage, QWidget* parent = nullptr);
    QString title() const;

private:
    QLabel* m_title;
};

} // namespace ModulePrompter

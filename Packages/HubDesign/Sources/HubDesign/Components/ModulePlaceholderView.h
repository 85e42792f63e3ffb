#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace HubDesign {

// The page of a module that has no page of its own yet: its symbol over a short note.
class ModulePlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit ModulePlaceholderView(const QString& systemImage, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QString m_systemImage;
    QLabel* m_symbol;
    QLabel* m_note;
};

} // namespace HubDesign

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace ModuleTools {

// A still symbol at the peeks' 14 px, in one colour. The icon font has a single weight.
class PeekSymbol final : public QWidget {
    Q_OBJECT
public:
    PeekSymbol(QString name, QColor color, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    const QColor& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QColor m_color;
};

} // namespace ModuleTools

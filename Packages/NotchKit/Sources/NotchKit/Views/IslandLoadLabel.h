#pragma once

#include <QColor>
#include <QLocale>
#include <QString>
#include <QWidget>

namespace HubDesign {
class RollingCountText;
}

namespace NotchKit {

class LiveArea;

namespace IslandLabelParts {
class SymbolPart;
}

// Processor or memory load: the symbol and the share as a whole percentage, whose digits roll
// when the whole percentage changes. Warns from 0.9 on, by the exact value. The digits are a
// live part of the island: a frame of their roll repaints their own rectangle alone.
class IslandLoadLabel final : public QWidget {
    Q_OBJECT
public:
    // `value` is a fraction 0...1; `title` is the hover help and the accessible name.
    IslandLoadLabel(const QString& systemImage, const QString& title, double value, QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);

    QString text() const;
    QColor textColor() const;
    HubDesign::RollingCountText* count() const { return m_count; }
    LiveArea* countArea() const { return m_countArea; }

    static QColor textColor(double value);
    // The whole percentage the digits roll by, halves away from zero; 0 when not finite.
    static int wholePercent(double value);
    static int idealWidth(const QString& systemImage, double value, const QLocale& locale = QLocale());

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QString m_systemImage;
    double m_value;
    IslandLabelParts::SymbolPart* m_symbol;
    HubDesign::RollingCountText* m_count;
    LiveArea* m_countArea;
};

} // namespace NotchKit

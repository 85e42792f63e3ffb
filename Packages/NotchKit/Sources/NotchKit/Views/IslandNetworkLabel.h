#pragma once

#include <NotchKit/Status/NetworkRates.h>

#include <QLocale>
#include <QString>
#include <QWidget>

namespace NotchKit {

namespace IslandLabelParts {
class SymbolPart;
class TextPart;
} // namespace IslandLabelParts

// Download and upload throughput: arrow down, its speed, arrow up, its speed.
class IslandNetworkLabel final : public QWidget {
    Q_OBJECT
public:
    explicit IslandNetworkLabel(NetworkRates rates, QWidget* parent = nullptr);

    const NetworkRates& rates() const { return m_rates; }
    void setRates(const NetworkRates& rates);
    QString downloadText() const;
    QString uploadText() const;

    // Bytes per second to the nearest whole byte, in decimal units, followed by "/s". A rate
    // that is not finite or lies beyond the 64-bit range is written as zero.
    static QString speed(double bytesPerSecond, const QLocale& locale = QLocale());
    static int idealWidth(const NetworkRates& rates, const QLocale& locale = QLocale());

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyColors();

    NetworkRates m_rates;
    IslandLabelParts::SymbolPart* m_downSymbol;
    IslandLabelParts::TextPart* m_down;
    IslandLabelParts::SymbolPart* m_upSymbol;
    IslandLabelParts::TextPart* m_up;
};

} // namespace NotchKit

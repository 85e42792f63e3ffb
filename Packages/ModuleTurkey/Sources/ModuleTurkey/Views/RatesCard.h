#pragma once

#include <ModuleTurkey/Rates/Bulletin.h>

#include <HubDesign/Components/NotchCard.h>

#include <QLocale>

#include <QStringList>

#include <map>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace HubDesign {
class OneLineText;
}

namespace ModuleTurkey {

class RatesStore;
class TurkeySettings;
class TurkeyCardTitle;
class RateValueText;

// The chosen currencies' forex selling rates with the bulletin day, the update time and the last
// error. Follows the store and the settings; never fetches.
class RatesCard : public HubDesign::NotchCard {
    Q_OBJECT
public:
    enum class State { rows, chooseCurrencies, waiting, noRates };

    RatesCard(RatesStore& rates, TurkeySettings& settings, QWidget* parent = nullptr);

    State state() const { return m_state; }
    // Code, name and value of each row as shown.
    QList<QStringList> rowTexts() const;
    QString dayText() const;
    QString updateLine() const;
    QString errorLine() const;
    // The card's rate value: four fraction digits in the locale, or a dash.
    static QString valueText(const CurrencyRate& rate, const QLocale& locale = QLocale());
    static QString nameText(const CurrencyRate& rate);
    // The value view of each row; none for a rate shown as a dash.
    QList<RateValueText*> valueViews() const { return m_valueViews; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    RatesStore& m_rates;
    TurkeySettings& m_settings;
    State m_state = State::waiting;
    HubDesign::OneLineText* m_day;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
    HubDesign::OneLineText* m_update;
    HubDesign::OneLineText* m_error;
    QList<QStringList> m_rows;
    QList<RateValueText*> m_valueViews;
    // The selling rate each code showed last, so a new bulletin's rows roll from it.
    std::map<QString, DecimalNumber> m_shownValues;
};

} // namespace ModuleTurkey

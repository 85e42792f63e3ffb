/*
 * Shows one row per chosen currency found in the current bulletin, or a message or spinner when
 * there is none to show. The constructor builds the fixed frame of title, content area and footer
 * once; rebuild then empties and refills the content area whenever the store, the settings, the
 * island environment or the language changes. Since the row widgets do not survive a rebuild, the
 * last shown rates are kept in a map by currency code, and a new row compares itself with that map
 * to decide whether to roll.
 */
#include <ModuleTurkey/Views/RatesCard.h>

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Rates/RateText.h>
#include <ModuleTurkey/Rates/RatesStore.h>
#include <ModuleTurkey/Views/OutsideText.h>
#include <ModuleTurkey/Views/RateValueText.h>
#include <ModuleTurkey/Views/TurkeyCardTitle.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ModuleTurkey {

namespace {

HubDesign::OneLineText* text(const QString& value, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new HubDesign::OneLineText(value, parent);
    label->setFont(font);
    label->setColor(color);
    return label;
}

QFont digits(QFont font)
{
    // Qt 6.4 has no font-feature switch; the system font's digits are already tabular.
    return font;
}

} // namespace

QString RatesCard::valueText(const CurrencyRate& rate, const QLocale& locale)
{
    // The number is formatted straight from the decimal type, with no step through a double.
    return rate.forexSelling ? rate.forexSelling->toLocaleString(locale, 4) : QStringLiteral("–");
}

QString RatesCard::nameText(const CurrencyRate& rate)
{
    const QString name = OutsideText::displayable(RateText::name(rate, RateText::languageCode()));
    // A unit of 1 or less gives the bare name; a unit of 100 adds "(per 100)", with the number
    // written in the default locale.
    if (rate.unit < 2)
        return name;
    //: %1 is a currency's name, %2 how many units its price is for.
    return QCoreApplication::translate("RatesCard", "%1 (per %2)").arg(name, QLocale().toString(qlonglong(rate.unit)));
}

RatesCard::RatesCard(RatesStore& rates, TurkeySettings& settings, QWidget* parent)
    : HubDesign::NotchCard(parent)
    , m_rates(rates)
    , m_settings(settings)
{
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new TurkeyCardTitle(QCoreApplication::translate("RatesCard", "Exchange Rates"),
                                            QStringLiteral("turkishlirasign.circle"), this));
    titleRow->addStretch(1);
    m_day = text({}, HubDesign::HubFont::caption(), {}, this);
    titleRow->addWidget(m_day);
    addLayout(titleRow);

    m_content = new QWidget(this);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(6);
    addWidget(m_content);

    m_update = text({}, HubDesign::HubFont::caption(), {}, this);
    m_error = text({}, HubDesign::HubFont::caption(), HubDesign::textColor(HubDesign::HubStatus::warning), this);
    auto* footer = new QVBoxLayout;
    footer->setSpacing(2);
    footer->addWidget(m_update);
    footer->addWidget(m_error);
    addLayout(footer);

    // Both signals lead to the same full rebuild, so it must cope with running when no rate has
    // changed.
    connect(&rates, &RatesStore::changed, this, &RatesCard::rebuild);
    connect(&settings, &TurkeySettings::changed, this, &RatesCard::rebuild);
    HubDesign::IslandEnvironment::follow(this, [this] { rebuild(); });
    // Has to come last: rebuild uses the three labels and the content layout without checking
    // them.
    rebuild();
}

void RatesCard::changeEvent(QEvent* event)
{
    HubDesign::NotchCard::changeEvent(event);
    // The messages and footer lines are translated inside rebuild, so running it again brings them
    // into the new language.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void RatesCard::rebuild()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    const QColor dim = HubDesign::HubColor::Notch::textTertiary(contrast);
    const QColor soft = HubDesign::HubColor::Notch::textSecondary(contrast);
    const QColor white = HubDesign::HubColor::Notch::textPrimary();

    // takeAt hands over the layout item, and deleting that item does not delete its widget, so
    // both are deleted. A row takes its labels with it as children.
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows.clear();
    // These pointers lead into the rows just deleted and must not outlive them.
    m_valueViews.clear();
    // Filled during this run while m_shownValues still holds the rates of the run before. A
    // currency that gets no number this time is missing from the new map, so it will not roll when
    // it comes back.
    std::map<QString, DecimalNumber> shownValues;
    const bool rolls = !HubDesign::IslandEnvironment::reducesMotion(this);

    const auto& bulletin = m_rates.bulletin();
    m_day->setText(bulletin ? RateText::day(bulletin->day) : QString());
    m_day->setColor(dim);
    m_day->setVisible(bulletin.has_value());

    if (bulletin) {
        QList<const CurrencyRate*> shown;
        // Rows follow the order of the settings, not of the bulletin, and a chosen code that the
        // bulletin lacks is skipped.
        for (const QString& code : m_settings.shownCurrencies()) {
            if (const CurrencyRate* rate = bulletin->currency(code))
                shown.append(rate);
        }
        // Reached when no currency is chosen and also when none of the chosen ones is in the
        // bulletin.
        if (shown.isEmpty()) {
            m_state = State::chooseCurrencies;
            m_contentLayout->addWidget(text(QCoreApplication::translate("RatesCard", "Choose currencies in settings."),
                                            HubDesign::HubFont::cardBody(), soft, m_content));
        } else {
            m_state = State::rows;
            for (const CurrencyRate* rate : shown) {
                auto* row = new QWidget(m_content);
                auto* layout = new QHBoxLayout(row);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(8);
                // Only for display and rowTexts(); the rate bookkeeping below uses the raw
                // rate->code as its key.
                const QString code = OutsideText::displayable(rate->code, 3);
                auto* codeText = text(code, HubDesign::HubFont::cardTitle(), white, row);
                codeText->setFixedWidth(int(HubDesign::HubSize::turkeyCurrencyCodeWidth));
                const QString name = nameText(*rate);
                auto* nameLabel = text(name, HubDesign::HubFont::cardBody(), soft, row);
                // Ignored drops the name's own width from the layout, so a long name gives way to
                // the code and the value instead of widening the card.
                nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                const QString value = valueText(*rate);
                QWidget* valueLabel = nullptr;
                if (rate->forexSelling) {
                    const auto before = m_shownValues.find(rate->code);
                    // A currency shown for the first time has nothing to roll from. A rebuild
                    // caused by the settings or the contrast finds equal rates and leaves the text
                    // still.
                    const bool changed = before != m_shownValues.end() && before->second != *rate->forexSelling;
                    // A changed rate starts with its old text so that setText has something to
                    // roll away from: going from 38.1 to 38.2, the view is made with "38.1000" and
                    // then given "38.2000" with rises true. If both rates format to the same four
                    // digits, setText returns early and nothing moves.
                    auto* rolling = new RateValueText(changed ? before->second.toLocaleString(QLocale(), 4) : value,
                                                      row);
                    rolling->setFont(digits(HubDesign::HubFont::cardBody()));
                    rolling->setColor(white);
                    // The roll is decoration: with reduced motion the rate simply changes.
                    if (changed)
                        rolling->setText(value, *rate->forexSelling > before->second,
                                         rolls ? std::optional(HubDesign::HubMotion::value) : std::nullopt);
                    shownValues.insert_or_assign(rate->code, *rate->forexSelling);
                    m_valueViews.append(rolling);
                    valueLabel = rolling;
                } else {
                    valueLabel = text(value, digits(HubDesign::HubFont::cardBody()), dim, row);
                    // Replaces the bare dash as the name that assistive technology gets.
                    valueLabel->setAccessibleName(QCoreApplication::translate("RatesCard", "Not published"));
                }
                layout->addWidget(codeText);
                layout->addWidget(nameLabel, 1);
                layout->addSpacing(8);
                layout->addWidget(valueLabel);
                m_contentLayout->addWidget(row);
                m_rows.append({code, name, value});
            }
        }
    } else if (m_rates.isRefreshing() || !m_rates.lastError()) {
        m_state = State::waiting;
        auto* spinner = new QProgressBar(m_content);
        // An empty range of 0 to 0 makes QProgressBar show a busy indicator instead of a
        // percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(48, 6);
        m_contentLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    } else {
        m_state = State::noRates;
        m_contentLayout->addWidget(text(QCoreApplication::translate("RatesCard", "No rates yet."),
                                        HubDesign::HubFont::cardBody(), soft, m_content));
    }
    // Replaced only after the loop, because every row above compares with the old map and reads
    // its old text from there.
    m_shownValues = std::move(shownValues);

    if (m_rates.fetchedAt())
        m_update->setText(QCoreApplication::translate("RatesCard", "TCMB selling rates · updated %1")
                              .arg(RateText::updated(*m_rates.fetchedAt(), QDateTime::currentDateTime())));
    else
        m_update->setText({});
    m_update->setColor(dim);
    m_update->setVisible(m_rates.fetchedAt().has_value());

    // Chosen independently of the content above, so an error can stand below rates that are still
    // shown. With no error neither comparison holds, the text stays empty and the line is hidden.
    QString error;
    if (m_rates.lastError() == BulletinFetchError::unreadable)
        error = QCoreApplication::translate("RatesCard", "TCMB's answer could not be read.");
    else if (m_rates.lastError() == BulletinFetchError::unreachable)
        error = QCoreApplication::translate("RatesCard", "Could not reach TCMB.");
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

QList<QStringList> RatesCard::rowTexts() const { return m_rows; }
// isVisibleTo(this) asks whether the label would show if the card did, so these getters also work
// while the card itself is not on screen. isVisible() would be false then.
QString RatesCard::dayText() const { return m_day->isVisibleTo(this) ? m_day->text() : QString(); }
QString RatesCard::updateLine() const { return m_update->isVisibleTo(this) ? m_update->text() : QString(); }
QString RatesCard::errorLine() const { return m_error->isVisibleTo(this) ? m_error->text() : QString(); }

} // namespace ModuleTurkey

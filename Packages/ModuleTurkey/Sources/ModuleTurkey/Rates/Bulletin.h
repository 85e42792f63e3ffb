#pragma once

#include <ModuleTurkey/Rates/DecimalNumber.h>
#include <ModuleTurkey/Rates/ExactJson.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace ModuleTurkey {

// The calendar day a bulletin is for, ordered by year, month, day.
struct BulletinDay {
    std::int64_t year = 2000;
    std::int64_t month = 1;
    std::int64_t day = 1;

    friend bool operator==(const BulletinDay&, const BulletinDay&) = default;
    friend auto operator<=>(const BulletinDay&, const BulletinDay&) = default;

    // 00:00 of that day in Istanbul; none for a day the calendar does not hold.
    std::optional<QDateTime> startInIstanbul() const;
};

// One currency of a bulletin. At least one price is present when read from the feed.
struct CurrencyRate {
    QString code;
    std::int64_t unit = 1;
    QString turkishName;
    QString englishName;
    std::optional<DecimalNumber> forexBuying;
    std::optional<DecimalNumber> forexSelling;
    std::optional<DecimalNumber> banknoteBuying;
    std::optional<DecimalNumber> banknoteSelling;

    friend bool operator==(const CurrencyRate&, const CurrencyRate&) = default;
};

// One day's bulletin: currencies in document order, a code possibly twice.
struct Bulletin {
    BulletinDay day;
    QString number;
    QList<CurrencyRate> currencies;

    friend bool operator==(const Bulletin&, const Bulletin&) = default;

    // The first rate of exactly that code.
    const CurrencyRate* currency(const QString& code) const;

    // Compact JSON with the keys in a fixed order; prices keep their exact digits and an absent
    // price has no key.
    QByteArray toJson() const;
    // None when a required key is missing or of the wrong type.
    static std::optional<Bulletin> fromJson(const ExactJson::Value& value);
    static std::optional<Bulletin> fromJson(QByteArrayView json);
};

} // namespace ModuleTurkey

/*
 * Converts a day's rates to compact JSON and back, and answers questions about the day and a
 * currency code. Reading is all or nothing: the helpers return none for a bad member, rateFromJson
 * passes that on, and fromJson then drops the whole bulletin. Prices stay decimal numbers
 * throughout, never passing through floating point here. The key names written by toJson and those
 * read by fromJson must stay the same, or stored text can no longer be read.
 */
#include <ModuleTurkey/Rates/Bulletin.h>

#include <ModuleTurkey/Rates/IstanbulZone.h>

#include <QDate>
#include <QTime>

namespace ModuleTurkey {

namespace {

using ExactJson::Value;

std::optional<std::int64_t> integerMember(const Value& object, QStringView name)
{
    const Value* member = object.member(name);
    return member ? member->integer() : std::nullopt;
}

std::optional<QString> stringMember(const Value& object, QStringView name)
{
    const Value* member = object.member(name);
    if (!member || member->type != Value::Type::string)
        return std::nullopt;
    return member->text;
}

// Absent for a missing key or null; none (a broken record) for anything but a plain number.
std::optional<std::optional<DecimalNumber>> priceMember(const Value& object, QStringView name)
{
    const Value* member = object.member(name);
    // The outer optional says the record is sound and the inner one is empty, so the caller can
    // tell "no price" from a broken record.
    if (!member || member->type == Value::Type::null)
        return std::optional<DecimalNumber>();
    if (member->type != Value::Type::number)
        return std::nullopt;
    auto price = DecimalNumber::parse(member->text);
    if (!price)
        return std::nullopt;
    return std::optional<DecimalNumber>(*price);
}

// Code, unit and both names are required, while each of the four prices may be missing. A price of
// the wrong type still rejects the whole rate.
std::optional<CurrencyRate> rateFromJson(const Value& object)
{
    if (object.type != Value::Type::object)
        return std::nullopt;
    CurrencyRate rate;
    const auto code = stringMember(object, u"code");
    const auto unit = integerMember(object, u"unit");
    const auto turkishName = stringMember(object, u"turkishName");
    const auto englishName = stringMember(object, u"englishName");
    if (!code || !unit || !turkishName || !englishName)
        return std::nullopt;
    rate.code = *code;
    rate.unit = *unit;
    rate.turkishName = *turkishName;
    rate.englishName = *englishName;
    // Pairs each key with the field it fills. The pointers lead into the local rate, so the loop
    // has to finish before it is returned.
    const std::pair<QStringView, std::optional<DecimalNumber>*> prices[] = {
        {u"forexBuying", &rate.forexBuying},
        {u"forexSelling", &rate.forexSelling},
        {u"banknoteBuying", &rate.banknoteBuying},
        {u"banknoteSelling", &rate.banknoteSelling},
    };
    for (const auto& [name, field] : prices) {
        auto price = priceMember(object, name);
        if (!price)
            return std::nullopt;
        *field = *price;
    }
    return rate;
}

} // namespace

std::optional<QDateTime> BulletinDay::startInIstanbul() const
{
    // The 64-bit fields are checked before they are narrowed to int, so an oversized value cannot
    // turn into a plausible date.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const QDate date{int(year), int(month), int(day)};
    // Catches what the ranges let through, such as 30 February.
    if (!date.isValid())
        return std::nullopt;
    const QDateTime start(date, QTime(0, 0), istanbulTimeZone());
    if (!start.isValid())
        return std::nullopt;
    return start;
}

// Returns a pointer into the list, or null when no code is equal, case included. It must not be
// kept past a change to the bulletin or its end.
const CurrencyRate* Bulletin::currency(const QString& code) const
{
    for (const CurrencyRate& rate : currencies) {
        if (rate.code == code)
            return &rate;
    }
    return nullptr;
}

QByteArray Bulletin::toJson() const
{
    QByteArray out = "{\"day\":{\"year\":" + QByteArray::number(qint64(day.year)) + ",\"month\":"
                     + QByteArray::number(qint64(day.month)) + ",\"day\":" + QByteArray::number(qint64(day.day))
                     + "},\"number\":" + ExactJson::quoted(number) + ",\"currencies\":[";
    bool first = true;
    for (const CurrencyRate& rate : currencies) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"code\":" + ExactJson::quoted(rate.code) + ",\"unit\":" + QByteArray::number(qint64(rate.unit))
               + ",\"turkishName\":" + ExactJson::quoted(rate.turkishName)
               + ",\"englishName\":" + ExactJson::quoted(rate.englishName);
        // This order fixes the order of the price keys in the output.
        const std::pair<const char*, const std::optional<DecimalNumber>*> prices[] = {
            {"forexBuying", &rate.forexBuying},
            {"forexSelling", &rate.forexSelling},
            {"banknoteBuying", &rate.banknoteBuying},
            {"banknoteSelling", &rate.banknoteSelling},
        };
        for (const auto& [name, price] : prices) {
            // An absent price is left out, and priceMember reads the missing key as absent again,
            // so a round trip keeps it.
            if (*price)
                out += ",\"" + QByteArray(name) + "\":" + (*price)->toText();
        }
        out += '}';
    }
    out += "]}";
    return out;
}

// Checks the shape and the types but takes the day's numbers as they are; startInIstanbul is where
// they are held against the calendar.
std::optional<Bulletin> Bulletin::fromJson(const Value& value)
{
    if (value.type != Value::Type::object)
        return std::nullopt;
    const Value* dayObject = value.member(u"day");
    if (!dayObject || dayObject->type != Value::Type::object)
        return std::nullopt;
    const auto year = integerMember(*dayObject, u"year");
    const auto month = integerMember(*dayObject, u"month");
    const auto dayOfMonth = integerMember(*dayObject, u"day");
    const auto number = stringMember(value, u"number");
    const Value* list = value.member(u"currencies");
    if (!year || !month || !dayOfMonth || !number || !list || list->type != Value::Type::array)
        return std::nullopt;
    Bulletin bulletin;
    bulletin.day = {*year, *month, *dayOfMonth};
    bulletin.number = *number;
    bulletin.currencies.reserve(qsizetype(list->items.size()));
    for (const Value& item : list->items) {
        auto rate = rateFromJson(item);
        // One broken entry rejects the whole bulletin, so a caller does not get a list with a
        // currency silently missing.
        if (!rate)
            return std::nullopt;
        bulletin.currencies.append(std::move(*rate));
    }
    return bulletin;
}

std::optional<Bulletin> Bulletin::fromJson(QByteArrayView json)
{
    const auto value = ExactJson::parse(json);
    return value ? fromJson(*value) : std::nullopt;
}

} // namespace ModuleTurkey

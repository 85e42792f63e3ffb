/*
 * Feeds hand-built documents to BulletinParser and checks which are refused, with which error, and
 * what the accepted ones hold. Refusal works on two levels: a broken document, a wrong root or a
 * missing day fails the whole parse, while an unusable currency is merely left out unless none
 * remains. Later tests cover the values the parser yields: exact decimals, the stored JSON form
 * and the start of a bulletin's day. Most tests are tables of rows, where an empty optional stands
 * for the opposite outcome, so read the row struct first.
 */
#include "BulletinFixtures.h"

#include <ModuleTurkey/Rates/BulletinParser.h>

#include <QElapsedTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace ModuleTurkey;
using namespace BulletinFixtures;

namespace {

// The text must be a valid number, because the parse result is used without a check.
DecimalNumber dec(const char* text) { return *DecimalNumber::parse(QString::fromLatin1(text)); }

QByteArray field(const QByteArray& name, const QByteArray& value)
{
    return "<" + name + ">" + value + "</" + name + ">";
}

// Unlike currency(), this adds no attributes or fields of its own, so a row can leave out the
// code, the unit or the names.
QByteArray rawCurrency(const QByteArray& attributes, const QByteArray& children)
{
    return "<Currency " + attributes + ">" + children + "</Currency>";
}

} // namespace

// The same text goes through the parser as UTF-8 and as ISO-8859-9 and must give equal results.
// The letter İ makes the difference visible: it takes two bytes in the first encoding and one in
// the second.
TEST(BulletinParser, readsTheFeedWithExactPricesInBothEncodings)
{
    const QString text = QString::fromUtf8(
        document(currency("USD", "1", "36.5169") + currency("JPY", "100", "24.2143", "JAPON YENİ", "JAPANESE YEN")));
    // Works on a copy, since replace() changes the string in place and the UTF-8 pass still needs
    // the original. The declaration must name the encoding that the bytes really use.
    const QByteArray latin = latinTurkish(QString(text).replace(QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-9")));
    // Empty when Qt has no codec for ISO-8859-9; the second pass would then test nothing useful.
    ASSERT_FALSE(latin.isEmpty());
    for (const QByteArray& bytes : {text.toUtf8(), latin}) {
        // The first 40 bytes reach just past the encoding's name in the declaration, enough to
        // tell the two passes apart.
        SCOPED_TRACE(bytes.left(40).constData());
        const auto bulletin = BulletinParser::parse(bytes);
        ASSERT_TRUE(bulletin.has_value());
        EXPECT_EQ(bulletin->day, (BulletinDay{2024, 3, 20}));
        // The fixture writes the number with a space on either side, so this also checks the
        // trimming.
        EXPECT_EQ(bulletin->number, QStringLiteral("2024/55"));
        ASSERT_EQ(bulletin->currencies.size(), 2);
        const CurrencyRate& yen = bulletin->currencies[1];
        EXPECT_EQ(yen.code, QStringLiteral("JPY"));
        EXPECT_EQ(yen.unit, 100);
        EXPECT_EQ(yen.turkishName, QStringLiteral("JAPON YENİ"));
        EXPECT_EQ(yen.englishName, QStringLiteral("JAPANESE YEN"));
        ASSERT_TRUE(yen.forexSelling);
        EXPECT_EQ(yen.forexSelling->toText(), "24.2143");
        EXPECT_EQ(*yen.forexBuying, dec("36.4512"));
    }
}

// A syntax error wins even when it follows a complete root, so nothing may be returned before the
// document has been read to its end. A document type declaration is refused as such: the nested
// entities here would grow to just 10 x 6 x 6 = 360 characters, so size cannot be the reason.
// Repeated codes are not merged.
TEST(BulletinParser, documentRulesAndHostileInput)
{
    using E = BulletinParseError;
    const QByteArray usd = currency("USD", "1", "36.5");
    QByteArray many;
    // At 320 bytes an element this makes 640000 bytes, more than the fetcher's body limit, so the
    // parser must not rely on that limit or cap the number of currencies.
    for (int i = 0; i < 2000; ++i)
        many += currency("USD", "1", "1.5");
    struct Row {
        const char* name;
        QByteArray document;
        std::optional<E> error;
        int currencies = 1;
    };
    // In the row with a bare DTD, mid(39) cuts off the fixture's own declaration and its line
    // break, because a second XML declaration would be an error by itself.
    const Row rows[] = {
        {"truncated after currencies", document(usd + usd).left(300), E::malformed},
        {"syntax error after the root", document(usd) + "<junk", E::malformed},
        {"billion laughs",
         "<?xml version=\"1.0\"?><!DOCTYPE Tarih_Date [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\">]><Tarih_Date Tarih=\"20.03.2024\">"
             + rawCurrency("Kod=\"USD\"", field("Unit", "1") + field("ForexSelling", "1") + field("Isim", "&c;"))
             + "</Tarih_Date>",
         E::malformed},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Tarih_Date Tarih=\"20.03.2024\">"
             + rawCurrency("Kod=\"USD\"", field("Unit", "1") + field("ForexSelling", "1") + field("Isim", "&e;"))
             + "</Tarih_Date>",
         E::malformed},
        {"any DTD at all", "<?xml version=\"1.0\"?><!DOCTYPE Tarih_Date>" + document(usd).mid(39), E::malformed},
        {"not UTF-8 as declared", document(currency("USD", "1", "36.5", "ABD DOLAR\xDD")), E::malformed},
        {"HTML page", "<html><body>maintenance</body></html>", E::notABulletin},
        {"currencies but no root", "<Root>" + usd + "</Root>", E::notABulletin},
        {"empty body", "", E::malformed},
        {"no usable day", document(usd, "31.12.1999", "13/01/2024"), E::noDate},
        {"impossible Tarih and Date", document(usd, "31.04.2024", "04/31/2024"), E::noDate},
        {"no currency survives", document(currency("usd", "1", "36.5")), E::noCurrencies},
        {"2000 currencies", document(many), std::nullopt, 2000},
        {"duplicate codes both kept", document(usd + currency("USD", "1", "40")), std::nullopt, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = BulletinParser::parse(row.document);
        if (row.error) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), *row.error);
        } else {
            ASSERT_TRUE(result.has_value());
            // The count shows that no element was dropped or merged along the way.
            EXPECT_EQ(result->currencies.size(), row.currencies);
        }
    }
}

// The reader's cost grows with the square of an element's attributes; a bulletin of 512 KiB
// that is one element's attributes is refused before it is read.
TEST(BulletinParser, anElementWithTooManyAttributesIsRefusedAtOnce)
{
    // Numbering keeps the names distinct; XML forbids repeated attributes, so equal names would be
    // refused for another reason than their count.
    const auto attributes = [](int count, const QByteArray& value = "1") {
        QByteArray made;
        for (int i = 0; i < count; ++i)
            made += " a" + QByteArray::number(i) + "=\"" + value + "\"";
        return made;
    };
    const QByteArray prices = field("Unit", "1") + field("ForexSelling", "36.5");
    QByteArray hostile = attributes(0);
    // Empty values make the attributes as short as possible, which packs the largest number of
    // them into the 512 KiB.
    for (int i = 0; hostile.size() < 512 * 1024; ++i)
        hostile += " a" + QByteArray::number(i) + "=\"\"";
    // Puts a zero byte after each character, which is UTF-16 in little-endian order. This works
    // because the text is plain ASCII; the row adds the byte order mark.
    QByteArray utf16;
    for (const char c : document(rawCurrency("Kod=\"USD\"" + hostile, prices)))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    struct Row {
        const char* name;
        QByteArray document;
        bool parses;
    };
    // The limit is 64 attributes on one element, counted with the code: Kod and 63 more pass, and
    // 65 on a field are refused. A count of equals signs would be wrong: 40 attributes whose
    // values hold one each give 81 signs with Kod, but only 41 attributes. Text in comments, CDATA
    // and instructions must not count either.
    const Row rows[] = {
        {"512 KiB of attributes on one currency", document(rawCurrency("Kod=\"USD\"" + hostile, prices)), false},
        {"on the root",
         "<?xml version=\"1.0\"?><Tarih_Date Tarih=\"20.03.2024\"" + hostile + ">" + rawCurrency("Kod=\"USD\"", prices)
             + "</Tarih_Date>",
         false},
        {"on a field",
         document(rawCurrency("Kod=\"USD\"", "<Unit" + attributes(65) + ">1</Unit>" + field("ForexSelling", "1"))),
         false},
        {"single quotes", document(rawCurrency("Kod='USD'" + attributes(65).replace('"', '\''), prices)), false},
        {"in UTF-16", "\xFF\xFE" + utf16, false},
        {"64 with the code", document(rawCurrency("Kod=\"USD\"" + attributes(63), prices)), true},
        {"marks inside values are no attributes",
         document(rawCurrency("Kod=\"USD\"" + attributes(40, "a=b&gt;c'd"), prices)), true},
        {"nor in comments, CDATA or instructions",
         document("<!--" + attributes(500) + "-->"
                  + rawCurrency("Kod=\"USD\"", prices + "<Isim><![CDATA[" + attributes(500) + "]]></Isim>") + "<?note"
                  + attributes(500) + "?>"),
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Timed for accepted rows as well, so the check that runs before the reader has to stay
        // cheap on ordinary input.
        QElapsedTimer timer;
        timer.start();
        const auto result = BulletinParser::parse(row.document);
        EXPECT_LT(timer.elapsed(), 1000);
        ASSERT_EQ(result.has_value(), row.parses);
        if (!row.parses) {
            EXPECT_EQ(result.error(), BulletinParseError::malformed);
        }
    }
}

// Tarih is read as day, month, year and Date as month, day, year, so a Date of 02/03/2025 is 3
// February. Date is used when Tarih gives no acceptable day, and noDate follows when both fail.
TEST(BulletinParser, theDayComesFromTarihElseDate)
{
    struct Row {
        const char* tarih;
        const char* date;
        std::optional<BulletinDay> day;
    };
    // Empty and non-numeric parts are skipped: "31.x.12.2024" leaves 31, 12 and 2024. Two
    // remaining numbers are too few, so "31.12" passes the question on to Date. The year has
    // bounds as well: 1999 and 2201 are refused although their days exist. A leading plus sign is
    // accepted, while a number too large to hold gives no day.
    const Row rows[] = {
        {"31.12.2024", "01/01/2030", BulletinDay{2024, 12, 31}},
        {"31.12.1999", "12/31/2024", BulletinDay{2024, 12, 31}},
        {"31.x.12.2024", "", BulletinDay{2024, 12, 31}},
        {"31.12", "02/03/2025", BulletinDay{2025, 2, 3}},
        {"..5..6.2025..", "", BulletinDay{2025, 6, 5}},
        // No real day: the other field answers instead of rolling into March.
        {"31.02.2025", "03/03/2025", BulletinDay{2025, 3, 3}},
        {"29.02.2024", "", BulletinDay{2024, 2, 29}},
        {"29.02.2025", "", std::nullopt},
        {"1.13.2024", "13/1/2024", std::nullopt},
        {"1.1.2201", "", std::nullopt},
        {"+5.+6.2025", "", BulletinDay{2025, 6, 5}},
        {"99999999999999999999.1.2024", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tarih);
        // The currency is a valid one, so the day is all that can make the parse fail.
        const auto result = BulletinParser::parse(document(currency("USD", "1", "1"), row.tarih, row.date));
        if (row.day) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result->day, *row.day);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), BulletinParseError::noDate);
        }
    }
}

// A currency needs a code of three capital letters, a positive whole unit and at least one price,
// and is left out without an error otherwise. CurrencyCode is preferred to Kod, and spaces around
// a code are trimmed before it is checked.
TEST(BulletinParser, aCurrencyStandsOrFallsByItsCodeUnitAndPrices)
{
    const QByteArray prices = field("ForexSelling", "36.5");
    struct Row {
        const char* name;
        QByteArray element;
        std::optional<QString> code;
        std::int64_t unit = 1;
    };
    // The unit is read as an integer: "+100" gives 100, but "1.0" is refused even though its value
    // is whole. A banknote price alone is enough to keep a currency.
    const Row rows[] = {
        {"Kod only", rawCurrency("Kod=\"EUR\"", field("Unit", "1") + prices), QStringLiteral("EUR")},
        {"CurrencyCode wins", rawCurrency("Kod=\"EUR\" CurrencyCode=\"GBP\"", field("Unit", "1") + prices),
         QStringLiteral("GBP")},
        {"no code", rawCurrency("", field("Unit", "1") + prices), std::nullopt},
        {"spaces around the code", rawCurrency("CurrencyCode=\" \tCHF \"", field("Unit", "1") + prices),
         QStringLiteral("CHF")},
        {"lower case", rawCurrency("CurrencyCode=\"chf\"", field("Unit", "1") + prices), std::nullopt},
        {"four letters", rawCurrency("CurrencyCode=\"CHFX\"", field("Unit", "1") + prices), std::nullopt},
        {"inner space", rawCurrency("CurrencyCode=\"C F\"", field("Unit", "1") + prices), std::nullopt},
        {"unit 0", rawCurrency("Kod=\"EUR\"", field("Unit", "0") + prices), std::nullopt},
        {"unit -1", rawCurrency("Kod=\"EUR\"", field("Unit", "-1") + prices), std::nullopt},
        {"unit 1.0", rawCurrency("Kod=\"EUR\"", field("Unit", "1.0") + prices), std::nullopt},
        {"no unit", rawCurrency("Kod=\"EUR\"", prices), std::nullopt},
        {"unit +100", rawCurrency("Kod=\"EUR\"", field("Unit", "+100") + prices), QStringLiteral("EUR"), 100},
        {"unit beyond 64 bits", rawCurrency("Kod=\"EUR\"", field("Unit", "99999999999999999999") + prices),
         std::nullopt},
        {"no price", rawCurrency("Kod=\"EUR\"", field("Unit", "1") + field("ForexSelling", "")), std::nullopt},
        {"banknotes only", rawCurrency("Kod=\"EUR\"", field("Unit", "1") + field("BanknoteSelling", "2")),
         QStringLiteral("EUR")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The leading USD is valid, so a refused element shows as a count of one; standing alone
        // it would turn the whole parse into noCurrencies.
        const auto result = BulletinParser::parse(document(currency("USD", "1", "1") + row.element));
        ASSERT_TRUE(result.has_value());
        if (!row.code) {
            EXPECT_EQ(result->currencies.size(), 1);
            continue;
        }
        ASSERT_EQ(result->currencies.size(), 2);
        // Currencies keep the order of the document, so the row's element comes second.
        const CurrencyRate& rate = result->currencies[1];
        EXPECT_EQ(rate.code, *row.code);
        EXPECT_EQ(rate.unit, row.unit);
        // The rows give neither Isim nor CurrencyName, so both names must come from the code.
        EXPECT_EQ(rate.turkishName, *row.code) << "names fall back to the code";
        EXPECT_EQ(rate.englishName, *row.code);
    }
}

// Checks the strict price reader directly, then once through parse(), which trims the element's
// text first. That is why " 1" is refused here while " 36.5" with trailing white space is accepted
// there.
TEST(BulletinParser, pricesArePlainPositiveDecimals)
{
    struct Row {
        std::optional<QString> text;
        std::optional<const char*> value;
    };
    // The digits without the point must fit a signed 64-bit integer, with at most 18 decimals.
    // 9223372036854775807 fits and one more does not; 92233720368.54775808 fails for the same
    // reason, as its digits form that larger number. Trailing zeros are kept as written, zero is
    // refused as a price, and digits of other scripts are not accepted.
    const Row rows[] = {
        {QStringLiteral("36.4512"), "36.4512"},
        {QStringLiteral("36.4500"), "36.4500"},
        {QStringLiteral("7"), "7"},
        {QStringLiteral("9223372036854775807"), "9223372036854775807"},
        {QStringLiteral("0.000000000000000001"), "0.000000000000000001"},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("0.0000000000000000001"), std::nullopt},
        {QStringLiteral("92233720368.54775808"), std::nullopt},
        {QStringLiteral("36,4512"), std::nullopt},
        {QStringLiteral("1,234.5"), std::nullopt},
        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("+1"), std::nullopt},
        {QStringLiteral(".5"), std::nullopt},
        {QStringLiteral("5."), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral(" 1"), std::nullopt},
        {QStringLiteral("1.2.3"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("0.0000"), std::nullopt},
        {QStringLiteral("٣"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.value_or(QStringLiteral("<none>")).toStdString());
        // Keeps an absent text apart from an empty one, so both reach the reader; neither may give
        // a price.
        const auto value = BulletinParser::rate(row.text ? std::optional<QStringView>(*row.text) : std::nullopt);
        if (row.value) {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(value->toText(), QByteArray(*row.value));
        } else {
            EXPECT_FALSE(value.has_value());
        }
    }
    // Element text is trimmed before the price is read.
    const auto result = BulletinParser::parse(document(rawCurrency(
        "Kod=\"EUR\"", field("Unit", "1") + field("ForexSelling", " 36.5\n\t") + field("ForexBuying", "  "))));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->currencies[0].forexSelling->toText(), "36.5");
    // White space trims to an empty text, which leaves this price unset without costing the
    // currency, because the selling price is still there.
    EXPECT_FALSE(result->currencies[0].forexBuying.has_value());
}

// Values must compare equal whatever their number of decimals, and neither comparing nor
// formatting may lose digits.
TEST(DecimalNumber, comparesByValueAndFormatsWithoutADouble)
{
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    // As doubles these two would be the same number.
    EXPECT_LT(dec("0.1"), dec("0.10000000000000001"));
    // Bringing both to one decimal would need 92233720368547758070, which is past 64 bits, so the
    // comparison must cope with that overflow.
    EXPECT_GT(dec("9223372036854775807"), dec("922337203685477580.6"));
    struct Row {
        const char* value;
        QLocale::Language language;
        int digits;
        const char* text;
    };
    // A half is rounded up: 36.45125 becomes 36.4513 at four digits, where rounding to even would
    // give 36.4512. A carry may run into the whole part, as 0.99996 becomes 1.0000. Missing
    // decimals are filled with zeros, and the separators come from the locale.
    const Row rows[] = {
        {"36.4512", QLocale::English, 4, "36.4512"},
        {"36.45125", QLocale::English, 4, "36.4513"},
        {"36.45124", QLocale::English, 4, "36.4512"},
        {"1234.5", QLocale::Turkish, 2, "1.234,50"},
        {"0.99996", QLocale::English, 4, "1.0000"},
        {"9223372036854775807", QLocale::English, 2, "9,223,372,036,854,775,807.00"},
        {"0.123456789012345678", QLocale::English, 4, "0.1235"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(dec(row.value).toLocaleString(QLocale(row.language), row.digits), QString::fromUtf8(row.text));
    }
}

// Writes a bulletin to JSON and reads it back, then checks which stored forms are refused.
TEST(Bulletin, storedJsonKeepsExactDigitsAndNeedsItsKeys)
{
    auto bulletin = BulletinParser::parse(usual());
    ASSERT_TRUE(bulletin.has_value());
    // Nineteen digits are more than a double can carry, so a round trip through a double would
    // change the price.
    bulletin->currencies[0].forexSelling = dec("9223372036.854775807");
    // An unset price must be left out of the JSON, not written as null, though reading accepts
    // both.
    bulletin->currencies[0].banknoteBuying.reset();
    // A quote, a backslash, a control character and an emoji outside the 16-bit range exercise the
    // escaping.
    bulletin->currencies[1].turkishName = QStringLiteral("Yen \"\\ \x01 😀");
    const QByteArray json = bulletin->toJson();
    EXPECT_TRUE(json.contains("\"forexSelling\":9223372036.854775807")) << json.constData();
    EXPECT_FALSE(json.contains("null"));
    EXPECT_TRUE(json.startsWith(
        "{\"day\":{\"year\":2024,\"month\":3,\"day\":20},\"number\":\"2024/55\",\"currencies\":[{\"code\":\"USD\",\"unit\":1,"));
    const auto back = Bulletin::fromJson(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, *bulletin);
    // Equality goes by value and would let 1.50 pass for 1.5, so the digits are compared
    // separately.
    EXPECT_EQ(back->currencies[0].forexSelling->toText(), "9223372036.854775807");

    // Left without its closing brace so that a row can add another price before closing it.
    const QByteArray rate = R"({"code":"USD","unit":1,"turkishName":"A","englishName":"B","forexSelling":2.5)";
    struct Row {
        const char* name;
        QByteArray json;
        bool reads;
    };
    // Prices are optional, but one that is present must be a JSON number. The number key is needed
    // even when its text is empty, and nothing may follow the closing brace. The 5000 nested
    // arrays must be refused without exhausting the stack.
    const Row rows[] = {
        {"price missing", R"({"day":{"year":2024,"month":3,"day":20},"number":"","currencies":[)" + rate + "}]}", true},
        {"price null",
         R"({"day":{"year":2024,"month":3,"day":20},"number":"","currencies":[)" + rate + R"(,"forexBuying":null}]})",
         true},
        {"no englishName",
         R"({"day":{"year":2024,"month":3,"day":20},"number":"","currencies":[{"code":"USD","unit":1,"turkishName":"A"}]})",
         false},
        {"price as text",
         R"({"day":{"year":2024,"month":3,"day":20},"number":"","currencies":[)" + rate + R"(,"forexBuying":"1"}]})",
         false},
        {"unit not integral",
         R"({"day":{"year":2024,"month":3,"day":20},"number":"","currencies":[{"code":"USD","unit":1.5,"turkishName":"A","englishName":"B"}]})",
         false},
        {"no number", R"({"day":{"year":2024,"month":3,"day":20},"currencies":[]})", false},
        {"day as text", R"({"day":"2024-03-20","number":"","currencies":[]})", false},
        {"trailing garbage", R"({"day":{"year":2024,"month":3,"day":20},"number":"","currencies":[]}x)", false},
        {"deep nesting", QByteArray(5000, '[') + QByteArray(5000, ']'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Bulletin::fromJson(row.json).has_value(), row.reads);
    }
}

// The day begins at midnight in Istanbul, three hours ahead of UTC, so 31 December starts at 21:00
// UTC on the 30th.
TEST(BulletinDay, startsAtIstanbulMidnightWhateverTheLocalZone)
{
    const auto start = BulletinDay{2024, 12, 31}.startInIstanbul();
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->toUTC(), QDateTime(QDate(2024, 12, 30), QTime(21, 0), QTimeZone::utc()));
    // An impossible day or a year out of range gives no start instead of a shifted date.
    EXPECT_FALSE((BulletinDay{2025, 2, 31}.startInIstanbul().has_value()));
    EXPECT_FALSE((BulletinDay{-5, 1, 1}.startInIstanbul().has_value()));
    // The year must weigh more than month and day: 31 and 12 are larger than 1 and 1, yet this day
    // is the earlier one.
    EXPECT_LT((BulletinDay{2024, 12, 31}), (BulletinDay{2025, 1, 1}));
}

/*
 * Turns the bytes of a daily rate bulletin into a Bulletin, or into a reason why it cannot.
 * parse() first counts attributes over the raw bytes, then pulls tokens from QXmlStreamReader in a
 * single pass, with local variables remembering which currency and which field it is inside. Field
 * texts gather in a hash, and the end of a currency hands them to makeCurrency, which builds a
 * CurrencyRate or drops that currency without failing the document. Reader errors are judged after
 * the loop, so one late in the document discards the currencies already read.
 */
#include <ModuleTurkey/Rates/BulletinParser.h>

#include <QDate>
#include <QHash>
#include <QXmlStreamReader>

#include <array>
#include <charconv>

namespace ModuleTurkey::BulletinParser {

namespace {

// The child elements of a currency whose text parse() keeps. makeCurrency looks values up by these
// same spellings, so a name changed here alone would leave its value missing there.
constexpr std::array<QStringView, 7> fieldNames = {
    u"Unit", u"Isim", u"CurrencyName", u"ForexBuying", u"ForexSelling", u"BanknoteBuying", u"BanknoteSelling",
};

// The reader checks each attribute against the element's others, so its cost grows with the
// square of their number: thousands on one element cost seconds. The bulletin's own elements
// carry a handful.
constexpr int maxAttributesPerElement = 64;

// Counts attributes in the raw bytes, before the reader sees them: '=' outside quoted values in
// a start tag. Comments, CDATA, processing instructions and declarations hold no attributes.
// Only ASCII marks are read, the same in UTF-8 and ISO-8859-9; NUL bytes are dropped, so a
// document in UTF-16 is counted as well.
bool attributesWithinBound(QByteArrayView document)
{
    const QByteArray bytes = document.contains('\0') ? document.toByteArray().replace('\0', QByteArray())
                                                     : document.toByteArray();
    // Gives the index just after the next end mark, or the end of the data when the mark is
    // missing, which also ends the scan. The reader then meets the unclosed construct itself.
    const auto skipPast = [&bytes](qsizetype from, const char* end) {
        const qsizetype found = bytes.indexOf(end, from);
        return found < 0 ? bytes.size() : found + qsizetype(qstrlen(end));
    };
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    while (i < size) {
        if (bytes[i] != '<') {
            ++i;
            continue;
        }
        const QByteArrayView rest = QByteArrayView(bytes).sliced(i);
        // Comments and CDATA must be tested before the general declaration case below: they may
        // hold a '>' of their own, and stopping there would read the rest of their content as
        // markup. The search starts after the opener, so the opener's own dashes cannot serve as
        // part of the end mark.
        if (rest.startsWith("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            i = skipPast(i + 2, "?>");
        } else if (rest.startsWith("<!") || rest.startsWith("</")) {
            i = skipPast(i + 2, ">");
        } else {
            int attributes = 0;
            char quote = 0;
            for (++i; i < size; ++i) {
                const char c = bytes[i];
                // Inside quotes nothing counts but the matching quote, so a="x=1>2" is one
                // attribute and its '>' does not end the tag. The other kind of quote is plain
                // text there.
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    // The 64th '=' still passes and the 65th refuses the document. The count
                    // starts again at the next start tag.
                    if (++attributes > maxAttributesPerElement)
                        return false;
                } else if (c == '>') {
                    ++i;
                    break;
                }
            }
        }
    }
    return true;
}

bool isField(QStringView name) { return std::find(fieldNames.begin(), fieldNames.end(), name) != fieldNames.end(); }

// Strips less than QString::trimmed, which parse() uses for element text: other whitespace stays.
// Text made up of blanks gives an empty string, since the second loop stops at start.
QString trimSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start).toString();
}

bool isCurrencyCode(QStringView code)
{
    if (code.size() != 3)
        return false;
    // ASCII capitals only: "USD" passes, while "usd" and letters such as 'İ' do not.
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

std::optional<BulletinDay> dayFrom(QStringView text, QChar separator, bool dayFirst)
{
    std::vector<std::int64_t> numbers;
    // Pieces that are not integers are dropped rather than refused, and the count of three decides
    // afterwards. "24.07.2024" gives 24, 7, 2024; "07/24/2024" gives 7, 24, 2024, and dayFirst
    // tells the two orders apart.
    for (const QStringView piece : text.split(separator, Qt::SkipEmptyParts)) {
        if (auto value = integer(piece))
            numbers.push_back(*value);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    BulletinDay day;
    day.day = dayFirst ? numbers[0] : numbers[1];
    day.month = dayFirst ? numbers[1] : numbers[0];
    day.year = numbers[2];
    // These bounds come before the calendar check because that check narrows the 64-bit numbers to
    // int, which could turn a huge value into a plausible one.
    if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31 || day.year < 2000 || day.year > 2200)
        return std::nullopt;
    // A day the calendar does not hold (31 February) names no bulletin.
    if (!QDate::isValid(int(day.year), int(day.month), int(day.day)))
        return std::nullopt;
    return day;
}

std::optional<BulletinDay> dayFromAttributes(const QXmlStreamAttributes& attributes)
{
    // The Turkish date wins when it parses. One that is present but unreadable falls through to
    // the English date instead of failing.
    if (attributes.hasAttribute(QLatin1StringView("Tarih"))) {
        if (auto day = dayFromTurkish(attributes.value(QLatin1StringView("Tarih"))))
            return day;
    }
    if (attributes.hasAttribute(QLatin1StringView("Date")))
        return dayFromEnglish(attributes.value(QLatin1StringView("Date")));
    return std::nullopt;
}

std::optional<CurrencyRate> makeCurrency(const QString& code, const QHash<QString, QString>& values)
{
    if (!isCurrencyCode(code))
        return std::nullopt;
    // The unit says how many units of the currency the prices are for, so there is no default: a
    // missing, unreadable, zero or negative one drops the currency.
    const auto unitText = values.constFind(QStringLiteral("Unit"));
    if (unitText == values.cend())
        return std::nullopt;
    const auto unit = integer(*unitText);
    if (!unit || *unit <= 0)
        return std::nullopt;
    // Keeps an absent field apart from a present one, as rate() takes an optional. The view points
    // into the string held by the hash, so the hash must stay unchanged while it is in use.
    auto text = [&values](const char16_t* name) -> std::optional<QStringView> {
        const auto found = values.constFind(QString::fromUtf16(name));
        if (found == values.cend())
            return std::nullopt;
        return QStringView(*found);
    };
    CurrencyRate rate;
    rate.code = code;
    rate.unit = *unit;
    // A missing name falls back to the code, so neither name is left empty.
    rate.turkishName = values.value(QStringLiteral("Isim"), code);
    rate.englishName = values.value(QStringLiteral("CurrencyName"), code);
    // The qualified name is needed because the local variable rate hides the function of the same
    // name.
    rate.forexBuying = BulletinParser::rate(text(u"ForexBuying"));
    rate.forexSelling = BulletinParser::rate(text(u"ForexSelling"));
    rate.banknoteBuying = BulletinParser::rate(text(u"BanknoteBuying"));
    rate.banknoteSelling = BulletinParser::rate(text(u"BanknoteSelling"));
    // One price is enough to keep the currency; the others stay empty. With none there is nothing
    // to show.
    if (!rate.forexBuying && !rate.forexSelling && !rate.banknoteBuying && !rate.banknoteSelling)
        return std::nullopt;
    return rate;
}

} // namespace

std::optional<std::int64_t> integer(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    // std::from_chars accepts a leading '-' but not a '+', so the minus is kept and the plus
    // dropped: "+5" is read as "5". Keeping the minus in the text, rather than negating
    // afterwards, lets the lowest 64-bit value parse too.
    QByteArray digits = negative ? QByteArray("-") : QByteArray();
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        digits.append(char(text[i].unicode()));
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    // Reports overflow as well: 9223372036854775808 is one past the largest value and gives none.
    if (error != std::errc() || end != digits.constData() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<BulletinDay> dayFromTurkish(QStringView text) { return dayFrom(text, u'.', true); }

std::optional<BulletinDay> dayFromEnglish(QStringView text) { return dayFrom(text, u'/', false); }

std::optional<DecimalNumber> rate(std::optional<QStringView> text)
{
    // A lone "-" or a negative price counts as no price. Zero passes this test and is refused by
    // isPositive below.
    if (!text || text->isEmpty() || text->front() == u'-')
        return std::nullopt;
    const auto value = DecimalNumber::parse(*text);
    if (!value || !value->isPositive())
        return std::nullopt;
    return value;
}

std::expected<Bulletin, BulletinParseError> parse(QByteArrayView document)
{
    if (!attributesWithinBound(document))
        return std::unexpected(BulletinParseError::malformed);
    QXmlStreamReader xml(document.toByteArray());
    // Only the five predefined entities exist: no DTD is accepted below.
    xml.setNamespaceProcessing(false);

    bool sawRoot = false;
    std::optional<BulletinDay> day;
    QString number;
    QList<CurrencyRate> currencies;
    // Holds a value while the reader is inside a currency element, even when the code itself is
    // empty. Likewise field holds a value while inside one of its known children.
    std::optional<QString> currencyCode;
    QHash<QString, QString> values;
    std::optional<QString> field;
    QString text;

    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference: return std::unexpected(BulletinParseError::malformed);
        case QXmlStreamReader::StartElement: {
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == u"Tarih_Date") {
                sawRoot = true;
                day = dayFromAttributes(attributes);
                number = trimSpacesAndTabs(attributes.value(QLatin1StringView("Bulten_No")));
            } else if (name == u"Currency") {
                // CurrencyCode is preferred, and Kod is read only when that attribute is absent.
                // With neither, an empty code still marks the currency as open; its fields are
                // gathered as usual and makeCurrency refuses it at the end.
                if (attributes.hasAttribute(QLatin1StringView("CurrencyCode")))
                    currencyCode = trimSpacesAndTabs(attributes.value(QLatin1StringView("CurrencyCode")));
                else if (attributes.hasAttribute(QLatin1StringView("Kod")))
                    currencyCode = trimSpacesAndTabs(attributes.value(QLatin1StringView("Kod")));
                else
                    currencyCode = QString();
                // Clears what the previous currency left, so a field missing from this one cannot
                // take its neighbour's value.
                values.clear();
                field.reset();
            } else if (currencyCode && isField(name)) {
                // Copied to a string because the view from the reader does not outlive the next
                // readNext().
                field = name.toString();
                text.clear();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Appends rather than assigns, since one element's text can arrive in several tokens,
            // for example around a comment or a CDATA section.
            if (field)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QStringView name = xml.name();
            if (field && name == *field) {
                const QString trimmed = text.trimmed();
                // Blank elements are not stored, so an empty price or name counts as absent. A
                // repeated field replaces the earlier value.
                if (!trimmed.isEmpty())
                    values.insert(*field, trimmed);
                field.reset();
                text.clear();
            } else if (name == u"Currency" && currencyCode) {
                if (auto currency = makeCurrency(*currencyCode, values))
                    currencies.append(std::move(*currency));
                currencyCode.reset();
                field.reset();
            }
            break;
        }
        default: break;
        }
    }
    // The order of these checks sets which error is reported: broken XML first, then a missing
    // root element, then the date, then the currencies.
    if (xml.hasError())
        return std::unexpected(BulletinParseError::malformed);
    if (!sawRoot)
        return std::unexpected(BulletinParseError::notABulletin);
    if (!day)
        return std::unexpected(BulletinParseError::noDate);
    if (currencies.isEmpty())
        return std::unexpected(BulletinParseError::noCurrencies);
    return Bulletin{*day, number, currencies};
}

} // namespace ModuleTurkey::BulletinParser

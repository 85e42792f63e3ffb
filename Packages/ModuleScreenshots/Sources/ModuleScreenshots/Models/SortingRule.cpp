/*
 * Picks a subfolder for a screenshot by keyword and converts the rules to and from JSON.
 * `folderNameFor` walks the rules in list order, asking each for a usable folder name and then for
 * a match. Text and keywords pass through the same `SearchNormalizer::tokens`, so case and
 * diacritics do not hinder a match. Parsing is all or nothing: one bad entry discards the whole
 * list.
 */
#include <ModuleScreenshots/Models/SortingRule.h>

#include <ModuleScreenshots/Index/SearchNormalizer.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextBoundaryFinder>

namespace ModuleScreenshots {

namespace {

constexpr qsizetype maximumFolderNameCharacters = 60;

bool isLineBreak(char32_t c)
{
    // U+2028 and U+2029 have Unicode categories of their own, so the control and format test in
    // `separates` would miss them without this list.
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool separates(char32_t c)
{
    if (c == u'/' || c == u'\\' || c == u':' || isLineBreak(c))
        return true;
    // Format characters include the zero-width joiner, so an emoji sequence built with it comes
    // apart into separate pieces.
    const auto category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// Spaces of every kind and the tab; line breaks already separated.
bool isTrimmedSpace(char32_t c) { return c == u'\t' || QChar::isSpace(c); }

QString trimmed(const QList<char32_t>& piece)
{
    qsizetype begin = 0;
    qsizetype end = piece.size();
    while (begin < end && isTrimmedSpace(piece[begin]))
        ++begin;
    while (end > begin && isTrimmedSpace(piece[end - 1]))
        --end;
    return QString::fromUcs4(piece.constData() + begin, end - begin);
}

// Counts grapheme clusters, so a letter and its combining marks are not cut apart. `count` must be
// positive: with zero the counter never equals it and the whole text comes back.
QString firstCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++seen == count)
            return text.left(finder.position());
    }
    return text;
}

} // namespace

// Splits at separators, trims each piece and joins what is left with single spaces. For example,
// `a/../ b:c` gives the pieces `a`, `..`, `b` and `c`; `..` is dropped and the result is `a b c`.
std::optional<QString> SortingRule::safeFolderName() const
{
    QStringList pieces;
    QList<char32_t> piece;
    const auto finishPiece = [&] {
        const QString text = trimmed(piece);
        if (!text.isEmpty() && text != QStringLiteral(".") && text != QStringLiteral(".."))
            pieces.append(text);
        piece.clear();
    };
    for (char32_t c : folderName.toUcs4()) {
        if (separates(c))
            finishPiece();
        else
            piece.append(c);
    }
    finishPiece();
    QString joined = pieces.join(QLatin1Char(' '));
    // Names such as `...` or `.git` pass the exact `.` and `..` checks above. Stripping leading
    // dots leaves nothing of the first and turns the second into `git`.
    qsizetype dots = 0;
    while (dots < joined.size() && joined.at(dots) == QLatin1Char('.'))
        ++dots;
    joined.remove(0, dots);
    if (joined.isEmpty())
        return std::nullopt;
    return firstCharacters(joined, maximumFolderNameCharacters);
}

// A keyword's words may stand anywhere in the text and in any order, but each must equal a whole
// word: `fatura` does not match a text that only has `faturalar`.
bool SortingRule::matches(const QString& text) const
{
    const QStringList textWords = SearchNormalizer::tokens(text);
    const QSet<QString> words(textWords.begin(), textWords.end());
    for (const QString& keyword : keywords) {
        const QStringList needed = SearchNormalizer::tokens(keyword);
        // `all_of` is true for an empty list, so without this a keyword of punctuation alone would
        // match every text.
        if (needed.isEmpty())
            continue;
        if (std::all_of(needed.begin(), needed.end(), [&](const QString& word) { return words.contains(word); }))
            return true;
    }
    return false;
}

std::optional<QString> SortingRule::folderNameFor(const QString& text, const QList<SortingRule>& rules)
{
    for (const SortingRule& rule : rules) {
        // A matching rule without a usable folder name does not end the search; a later rule can
        // still win.
        const std::optional<QString> name = rule.safeFolderName();
        if (name && rule.matches(text))
            return name;
    }
    return std::nullopt;
}

const QList<SortingRule>& SortingRule::defaults()
{
    static const QList<SortingRule> rules{
        {QUuid::createUuid(),
         QStringLiteral("Faturalar"),
         {QStringLiteral("fatura"), QStringLiteral("invoice"), QStringLiteral("makbuz"), QStringLiteral("receipt")}},
        {QUuid::createUuid(),
         QStringLiteral("Kod"),
         {QStringLiteral("func"), QStringLiteral("class"), QStringLiteral("import"), QStringLiteral("const"),
          QStringLiteral("def")}},
        {QUuid::createUuid(),
         QStringLiteral("Sohbetler"),
         {QStringLiteral("whatsapp"), QStringLiteral("telegram"), QStringLiteral("imessage"),
          QStringLiteral("discord")}},
    };
    return rules;
}

QByteArray SortingRule::toJson(const QList<SortingRule>& rules)
{
    QJsonArray array;
    for (const SortingRule& rule : rules) {
        array.append(QJsonObject{
            {QStringLiteral("id"), rule.id.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("folderName"), rule.folderName},
            {QStringLiteral("keywords"), QJsonArray::fromStringList(rule.keywords)},
        });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<SortingRule>> SortingRule::fromJson(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<SortingRule> rules;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue name = object.value(QStringLiteral("folderName"));
        const QJsonValue keywords = object.value(QStringLiteral("keywords"));
        if (!id.isString() || !name.isString() || !keywords.isArray())
            return std::nullopt;
        const QString idText = id.toString();
        // A malformed id parses to the null UUID, whose text then differs from the input and fails
        // the check below. Lowering the input there lets the upper-case ids written by `toJson`
        // read back.
        const QUuid uuid = QUuid::fromString(idText);
        // Only the plain 36-character form; QUuid would also take braces.
        if (idText.size() != 36 || uuid.toString(QUuid::WithoutBraces) != idText.toLower())
            return std::nullopt;
        SortingRule rule{uuid, name.toString(), {}};
        for (const QJsonValue& keyword : keywords.toArray()) {
            if (!keyword.isString())
                return std::nullopt;
            rule.keywords.append(keyword.toString());
        }
        rules.append(std::move(rule));
    }
    return rules;
}

} // namespace ModuleScreenshots

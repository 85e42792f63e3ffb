/*
 * Splits a date or time pattern into letter fields and literal text, lets fields be dropped, and
 * puts the string together again. parse() copies each character, quotes included, into one token
 * in its original order, so joined() on an unedited result gives back the same pattern.
 * removeFields() edits the token list in place and takes a neighbouring separator along, so no
 * stray punctuation stays behind.
 */
#include <HubCore/Text/ClockPattern.h>

namespace HubCore {

namespace {

// Only ASCII letters form fields, so the 年 in "yyyy年M月" counts as literal text although it is a
// letter.
bool isFieldLetter(QChar character) { return character.isLetter() && character.unicode() < 0x80; }

// Whitespace and punctuation at the end of a separator; a quoted separator goes whole, since
// cutting into it would break its quoting.
QString withoutTrailingSeparator(const QString& literal)
{
    if (literal.contains(u'\''))
        return {};
    qsizetype end = literal.size();
    while (end > 0 && (literal.at(end - 1).isSpace() || literal.at(end - 1).isPunct()))
        --end;
    return literal.left(end);
}

} // namespace

ClockPattern ClockPattern::parse(const QString& pattern)
{
    ClockPattern result;
    bool quoted = false;
    for (const QChar character : pattern) {
        // A doubled quote flips the flag twice and leaves it as it was; after an unclosed quote
        // the rest is literal.
        if (character == u'\'')
            quoted = !quoted;
        const bool field = !quoted && character != u'\'' && isFieldLetter(character);
        // Fetched anew for each character, because an append may move the tokens.
        Token* last = result.tokens.isEmpty() ? nullptr : &result.tokens.last();
        if (field) {
            if (last && last->isField() && last->letter == character)
                last->text.append(character);
            else
                result.tokens.append(Token{character, QString(character)});
        } else if (last && !last->isField()) {
            last->text.append(character);
        } else {
            result.tokens.append(Token{QChar(), QString(character)});
        }
    }
    return result;
}

QString ClockPattern::joined() const
{
    QString pattern;
    for (const Token& token : tokens)
        pattern += token.text;
    return pattern;
}

int ClockPattern::indexOfField(QChar letter) const
{
    for (int index = 0; index < tokens.size(); ++index) {
        if (tokens.at(index).isField() && tokens.at(index).letter == letter)
            return index;
    }
    return -1;
}

void ClockPattern::removeFields(QChar letter, int minimumLength)
{
    for (int index = 0; index < tokens.size();) {
        // This reference dangles once tokens are removed below, so it is read only before that.
        const Token& token = tokens.at(index);
        if (!token.isField() || token.letter != letter || token.text.size() < minimumLength) {
            ++index;
            continue;
        }
        int previousField = -1;
        for (int before = index - 1; before >= 0 && previousField < 0; --before)
            previousField = tokens.at(before).isField() ? before : -1;
        int nextField = -1;
        for (int after = index + 1; after < tokens.size() && nextField < 0; ++after)
            nextField = tokens.at(after).isField() ? after : -1;

        if (previousField < 0) {
            // First field: its separator is the one after it.
            const int end = nextField < 0 ? static_cast<int>(tokens.size()) : nextField;
            // The index stays put, since the next field has moved into this place.
            tokens.remove(index, end - index);
            continue;
        }
        const int end = nextField < 0 ? static_cast<int>(tokens.size()) : index + 1;
        tokens.remove(index, end - index);
        if (index - 1 > previousField) {
            Token& separator = tokens[index - 1];
            // With "HH:mm:ss", dropping s empties the second ":" and leaves "HH:mm". With "d日
            // dddd", dropping d of length 3 or more trims the separator to "日", which stays.
            separator.text = withoutTrailingSeparator(separator.text);
            if (separator.text.isEmpty()) {
                tokens.remove(index - 1);
                --index;
            }
        }
    }
}

} // namespace HubCore

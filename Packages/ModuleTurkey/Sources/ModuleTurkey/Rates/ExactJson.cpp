/*
 * Reads JSON text into a tree of Values and writes string literals back. The parser is a recursive
 * descent over one shared position: parseValue looks at the next character, calls itself for
 * members and items, and leaves strings and numbers to their own methods. Numbers are checked
 * against the grammar but kept as text, and are converted when integer() or number() is called. A
 * failure anywhere gives none for the whole document.
 */
#include <ModuleTurkey/Rates/ExactJson.h>

#include <charconv>
#include <cmath>

namespace ModuleTurkey::ExactJson {

namespace {

// Holds a view, so the JSON bytes must outlive the parser. Positions are not rewound after a
// failed parse method, so a failure has to be passed up and not retried.
class Parser {
public:
    Parser(QByteArrayView json, int maximumDepth) : m_json(json), m_maximumDepth(maximumDepth) {}

    std::optional<Value> document()
    {
        auto value = parseValue(0);
        skipSpace();
        // Spaces may follow the value but nothing else may: "1 2" stops at the 2 and is refused.
        if (!value || m_pos != m_json.size())
            return std::nullopt;
        return value;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_json.size()) {
            const char c = m_json[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++m_pos;
        }
    }

    // Skips spaces even when the character does not match, so a failed call may still move the
    // position.
    bool take(char expected)
    {
        skipSpace();
        if (m_pos < m_json.size() && m_json[m_pos] == expected) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool takeWord(QByteArrayView word)
    {
        // Does not look at what follows the word. In "trueX" the word is taken and the X then
        // fails in the caller, which expects a comma, a closing bracket or the end. The position
        // must not be past the end here, as sliced() requires.
        if (m_json.sliced(m_pos).startsWith(word)) {
            m_pos += word.size();
            return true;
        }
        return false;
    }

    std::optional<Value> parseValue(int depth)
    {
        // Bounds the recursion, and with it the stack, whatever the input. The outermost value has
        // depth 0, so a maximum of 0 still allows a plain value or an empty array, but not [1].
        if (depth > m_maximumDepth)
            return std::nullopt;
        skipSpace();
        if (m_pos >= m_json.size())
            return std::nullopt;
        const char c = m_json[m_pos];
        Value value;
        if (c == '{') {
            ++m_pos;
            value.type = Value::Type::object;
            // The empty object needs its own test, because the loop below demands a member on each
            // pass. For the same reason a comma before the closing brace is refused.
            if (take('}'))
                return value;
            do {
                skipSpace();
                auto name = parseString();
                if (!name || !take(':'))
                    return std::nullopt;
                auto member = parseValue(depth + 1);
                if (!member)
                    return std::nullopt;
                // Repeated names are all kept in their order; member() then finds the first.
                value.members.emplace_back(std::move(*name), std::move(*member));
            } while (take(','));
            return take('}') ? std::optional(std::move(value)) : std::nullopt;
        }
        if (c == '[') {
            ++m_pos;
            value.type = Value::Type::array;
            if (take(']'))
                return value;
            do {
                auto item = parseValue(depth + 1);
                if (!item)
                    return std::nullopt;
                value.items.push_back(std::move(*item));
            } while (take(','));
            return take(']') ? std::optional(std::move(value)) : std::nullopt;
        }
        if (c == '"') {
            auto text = parseString();
            if (!text)
                return std::nullopt;
            value.type = Value::Type::string;
            value.text = std::move(*text);
            return value;
        }
        if (takeWord("true") || takeWord("false")) {
            value.type = Value::Type::boolean;
            // The word is already taken, so the two characters before the position tell which it
            // was: "true" ends in "ue", "false" in "se".
            value.boolean = m_json[m_pos - 1] == 'e' && m_json[m_pos - 2] == 'u';
            return value;
        }
        if (takeWord("null"))
            return value;
        // Whatever matched nothing above is tried as a number, and a stray letter or bracket fails
        // there for want of digits.
        return parseNumber();
    }

    std::optional<Value> parseNumber()
    {
        const qsizetype start = m_pos;
        auto digits = [this] {
            const qsizetype from = m_pos;
            while (m_pos < m_json.size() && m_json[m_pos] >= '0' && m_json[m_pos] <= '9')
                ++m_pos;
            return m_pos - from;
        };
        if (m_pos < m_json.size() && m_json[m_pos] == '-')
            ++m_pos;
        const qsizetype intStart = m_pos;
        const qsizetype intDigits = digits();
        // JSON allows no leading zeros: "0" and "0.5" pass, "007" does not.
        if (intDigits == 0 || (intDigits > 1 && m_json[intStart] == '0'))
            return std::nullopt;
        if (m_pos < m_json.size() && m_json[m_pos] == '.') {
            ++m_pos;
            if (digits() == 0)
                return std::nullopt;
        }
        if (m_pos < m_json.size() && (m_json[m_pos] == 'e' || m_json[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_json.size() && (m_json[m_pos] == '+' || m_json[m_pos] == '-'))
                ++m_pos;
            if (digits() == 0)
                return std::nullopt;
        }
        Value value;
        value.type = Value::Type::number;
        value.text = QString::fromLatin1(m_json.sliced(start, m_pos - start));
        return value;
    }

    std::optional<QString> parseString()
    {
        if (m_pos >= m_json.size() || m_json[m_pos] != '"')
            return std::nullopt;
        ++m_pos;
        QByteArray raw;
        QString out;
        // Plain bytes collect in raw and are decoded together, since one UTF-8 character can span
        // several bytes and cannot be decoded byte by byte.
        auto flush = [&] {
            out += QString::fromUtf8(raw);
            raw.clear();
        };
        while (m_pos < m_json.size()) {
            const char c = m_json[m_pos++];
            if (c == '"') {
                flush();
                return out;
            }
            // Control characters must be escaped in JSON. The cast matters where char is signed:
            // bytes of non-ASCII characters would be negative and be refused as well.
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                raw.append(c);
                continue;
            }
            if (m_pos >= m_json.size())
                return std::nullopt;
            const char e = m_json[m_pos++];
            switch (e) {
            case '"': raw.append('"'); break;
            case '\\': raw.append('\\'); break;
            case '/': raw.append('/'); break;
            case 'b': raw.append('\b'); break;
            case 'f': raw.append('\f'); break;
            case 'n': raw.append('\n'); break;
            case 'r': raw.append('\r'); break;
            case 't': raw.append('\t'); break;
            case 'u': {
                if (m_pos + 4 > m_json.size())
                    return std::nullopt;
                unsigned code = 0;
                const auto hex = m_json.sliced(m_pos, 4);
                const auto [end, error] = std::from_chars(hex.data(), hex.data() + 4, code, 16);
                // All four characters must be hex digits: "12G4" stops from_chars early and is
                // refused.
                if (error != std::errc() || end != hex.data() + 4)
                    return std::nullopt;
                m_pos += 4;
                flush();
                out += QChar(char16_t(code));
                break;
            }
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    QByteArrayView m_json;
    int m_maximumDepth;
    qsizetype m_pos = 0;
};

} // namespace

// The pointer leads into this value's own members, so it is valid only while they are unchanged.
const Value* Value::member(QStringView name) const
{
    for (const auto& [key, value] : members) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

std::optional<std::int64_t> Value::integer() const
{
    if (type != Type::number)
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    std::int64_t result = 0;
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), result);
    // The whole text must be consumed, so "1.0" and "1e3" give none although their values are
    // whole.
    if (error != std::errc() || end != latin.constData() + latin.size())
        return std::nullopt;
    return result;
}

std::optional<double> Value::number() const
{
    if (type != Type::number)
        return std::nullopt;
    bool ok = false;
    const double result = text.toDouble(&ok);
    // The grammar sets no limit on size, so a number such as 1e999 parses but has no finite
    // double.
    if (!ok || !std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<Value> parse(QByteArrayView json, int maximumDepth) { return Parser(json, maximumDepth).document(); }

QByteArray quoted(const QString& text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20) {
            out += QByteArrayLiteral("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
        } else if (c.isSurrogate()) {
            // Half of a surrogate pair has no UTF-8 form by itself, and this loop sees one half at
            // a time. Both halves are written as escapes, which parseString joins again.
            out += QByteArrayLiteral("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
        } else {
            out += QString(c).toUtf8();
        }
    }
    out += '"';
    return out;
}

} // namespace ModuleTurkey::ExactJson

/*
 * Settles whether the command line speaks English or Turkish and supplies its texts in that
 * language. currentLanguage runs the chain once per process: settingsPath builds the path from the
 * environment, readSettings loads the bytes, SettingsScanner finds the language list in the JSON,
 * and languageFor decides, falling back to the locale variables. lookUp and withArgument then turn
 * an English source text into the one to print. A step that fails gives no value instead of an
 * error, so a missing or malformed settings file still ends in a language.
 */
#include <ModuleStatusBoard/CommandLine/StatusCommandLineCatalogue.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ModuleStatusBoard::StatusCommandLineCatalogue {

namespace {

// One row of the table, matched on context and source together. lookUp passes over a row with an
// empty translation, so the English text is shown for it.
struct CatalogueEntry {
    std::string_view context;
    std::string_view source;
    std::string_view translation;
};

// turkishEntries: generated from the Turkish catalogue when the project is built.
#include "StatusCommandLineCatalogueTable.inc"

constexpr std::string_view languageKey{"AppleLanguages"};
// Far above any real settings file; a bigger one is not read for a language.
constexpr off_t settingsSizeLimit = 64 << 20;

// Writes one scalar as one to four UTF-8 bytes, with six payload bits in each continuation byte.
// Nothing is checked here: string() replaces unpaired surrogates before it calls this.
void appendUtf8(std::string& out, char32_t scalar)
{
    if (scalar < 0x80) {
        out += char(scalar);
    } else if (scalar < 0x800) {
        // U+0131 gives 0xC0 | 4 = 0xC4, then 0x80 | 0x31 = 0xB1.
        out += char(0xC0 | (scalar >> 6));
        out += char(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        out += char(0xE0 | (scalar >> 12));
        out += char(0x80 | ((scalar >> 6) & 0x3F));
        out += char(0x80 | (scalar & 0x3F));
    } else {
        out += char(0xF0 | (scalar >> 18));
        out += char(0x80 | ((scalar >> 12) & 0x3F));
        out += char(0x80 | ((scalar >> 6) & 0x3F));
        out += char(0x80 | (scalar & 0x3F));
    }
}

// Just enough JSON to find one key of the top-level object; everything else is stepped over.
class SettingsScanner {
public:
    // Keeps a view, not a copy, so the text must outlive the scanner.
    explicit SettingsScanner(std::string_view text) : m_text(text) {}

    // Walks the members in order and, where the text stops making sense, returns what was found up
    // to then, so a list read before a break still counts. The exception is a broken value under
    // the language key itself, which gives none. Whatever follows the last member is not examined.
    std::optional<std::vector<std::string>> languageCodes()
    {
        std::optional<std::vector<std::string>> found;
        skipBlanks();
        if (!take('{'))
            return std::nullopt;
        skipBlanks();
        if (take('}'))
            return std::nullopt;
        for (;;) {
            std::string key;
            skipBlanks();
            if (!string(&key))
                return found;
            skipBlanks();
            if (!take(':'))
                return found;
            skipBlanks();
            if (key == languageKey) {
                // The last of duplicate keys counts, as for the application's reader.
                found = list();
                // list() rewinds when it fails, so skipValue can step over the same value from its
                // start. A later duplicate that is no list thus clears an earlier one, and the
                // scan goes on because another duplicate may follow.
                if (!found && !skipValue())
                    return std::nullopt;
            } else if (!skipValue()) {
                return found;
            }
            skipBlanks();
            if (take(','))
                continue;
            return found;
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // The '\0' at the end makes take() fail there without a check of its own, as no caller asks
    // for that character.
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }

    bool take(char expected)
    {
        if (peek() != expected)
            return false;
        ++m_position;
        return true;
    }

    void skipBlanks()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_position;
    }

    std::optional<char32_t> hexQuad()
    {
        // The position never passes the size, so this subtraction cannot wrap around.
        if (m_text.size() - m_position < 4)
            return std::nullopt;
        char32_t value = 0;
        for (int index = 0; index < 4; ++index) {
            const char c = m_text[m_position++];
            // Each digit shifts the earlier ones up by four bits: "00e7" goes 0, 0, 0xE, 0xE7.
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= char32_t(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    // A string with its escapes; `out` may be null to step over it.
    bool string(std::string* out)
    {
        if (!take('"'))
            return false;
        while (!atEnd()) {
            const char c = m_text[m_position++];
            if (c == '"')
                return true;
            // Bytes are copied undecoded. Those of a multi-byte UTF-8 character are all 0x80 or
            // above, so none can pass for a quote or a backslash.
            if (c != '\\') {
                if (out)
                    *out += c;
                continue;
            }
            if (atEnd())
                return false;
            const char escape = m_text[m_position++];
            char32_t scalar = 0;
            switch (escape) {
            case '"': scalar = '"'; break;
            case '\\': scalar = '\\'; break;
            case '/': scalar = '/'; break;
            case 'b': scalar = '\b'; break;
            case 'f': scalar = '\f'; break;
            case 'n': scalar = '\n'; break;
            case 'r': scalar = '\r'; break;
            case 't': scalar = '\t'; break;
            case 'u': {
                const std::optional<char32_t> unit = hexQuad();
                if (!unit)
                    return false;
                scalar = *unit;
                if (scalar >= 0xD800 && scalar < 0xDC00 && m_text.substr(m_position, 2) == "\\u") {
                    m_position += 2;
                    const std::optional<char32_t> low = hexQuad();
                    if (!low)
                        return false;
                    if (*low >= 0xDC00 && *low < 0xE000)
                        scalar = 0x10000 + ((scalar - 0xD800) << 10) + (*low - 0xDC00);
                    else
                        scalar = 0xFFFD;
                } else if (scalar >= 0xD800 && scalar < 0xE000) {
                    // A surrogate on its own has no valid UTF-8 form.
                    scalar = 0xFFFD;
                }
                break;
            }
            default: return false;
            }
            if (out)
                appendUtf8(*out, scalar);
        }
        // The text ended before the closing quote. Part of the string may already be in `out`, so
        // callers drop it on failure.
        return false;
    }

    // An array of strings, or none (and the position is back where it was) for anything else.
    std::optional<std::vector<std::string>> list()
    {
        const size_t start = m_position;
        std::vector<std::string> codes;
        const auto fail = [&] {
            m_position = start;
            return std::nullopt;
        };
        if (!take('['))
            return fail();
        skipBlanks();
        // An empty array is a found but empty list, which languageFor treats like no list at all.
        if (take(']'))
            return codes;
        for (;;) {
            skipBlanks();
            std::string code;
            if (!string(&code))
                return fail();
            codes.push_back(std::move(code));
            skipBlanks();
            if (take(']'))
                return codes;
            if (!take(','))
                return fail();
        }
    }

    // Any value, nested without recursion; its inner structure is not checked.
    bool skipValue()
    {
        // Counts open brackets of both kinds, so deep nesting costs no stack. In {"a":[1,2]} the
        // depth goes 1, 2, 1, 0, and the loop ends once it is back at 0; a plain string or number
        // ends it after one pass.
        int depth = 0;
        do {
            skipBlanks();
            if (atEnd())
                return false;
            const char c = peek();
            if (c == '"') {
                if (!string(nullptr))
                    return false;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++m_position;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    return false;
                --depth;
                ++m_position;
            } else if (c == ',' || c == ':') {
                // At depth 0 a comma or colon stands where the value should be, as in "a":,.
                if (depth == 0)
                    return false;
                ++m_position;
            } else {
                // Takes a run of the characters that numbers, true, false and null are made of,
                // without checking the word they form. An empty run must fail, or the loop would
                // stay on the same character for ever inside a bracket.
                const size_t start = m_position;
                while (!atEnd() && std::string_view("+-.0123456789eEalsrtufn").find(peek()) != std::string_view::npos)
                    ++m_position;
                if (m_position == start)
                    return false;
            }
        } while (depth > 0);
        return true;
    }

    std::string_view m_text;
    size_t m_position = 0;
};

// "tr", "tr_TR.UTF-8", "tr-TR", "tr@euro".
bool namesTurkish(std::string_view locale)
{
    // Without a separator `end` is npos and the whole name is compared, so "trv" is not taken for
    // Turkish.
    const size_t end = locale.find_first_of("_-.@");
    std::string language(locale.substr(0, end));
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return language == "tr";
}

// The first variable that is set decides, even when it names some third language:
// LC_ALL=de_DE.UTF-8 gives English although LANG is tr_TR.UTF-8.
Language systemLanguage(const EnvironmentReader& environment)
{
    // Only the first entry of LANGUAGE counts, as only the first language does in the application.
    if (const std::optional<std::string> languages = environment("LANGUAGE"))
        return namesTurkish(std::string_view(*languages).substr(0, languages->find(':'))) ? Language::turkish
                                                                                          : Language::english;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const std::optional<std::string> value = environment(name))
            return namesTurkish(*value) ? Language::turkish : Language::english;
    }
    return Language::english;
}

// The settings file's text, if it is a regular file of a sane size; a pipe or device put in its
// place is never opened for reading, so it cannot block the command.
std::optional<std::string> readSettings(const std::string& path)
{
    // O_NONBLOCK lets the open of a pipe without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is then checked on the descriptor, so
    // the file examined is the one that is read.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat status {};
    // A file of exactly the limit, 67,108,864 bytes, is still read.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= settingsSizeLimit) {
        std::string bytes(size_t(status.st_size), '\0');
        size_t filled = 0;
        // One read may return fewer bytes than asked for, hence the loop.
        while (filled < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += size_t(got);
        }
        // If the file shrank or a read failed, this cuts off the unfilled zeros and keeps the part
        // that was read.
        bytes.resize(filled);
        text = std::move(bytes);
    }
    ::close(descriptor);
    return text;
}

} // namespace

std::optional<std::string> processEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    // Copied, because a later change to the environment may overwrite the memory getenv points to.
    return std::string(value);
}

std::optional<std::vector<std::string>> storedLanguageCodes(std::string_view settingsText)
{
    return SettingsScanner(settingsText).languageCodes();
}

Language languageFor(const std::optional<std::vector<std::string>>& storedCodes, const EnvironmentReader& environment)
{
    // Only the first code is looked at, by its lower-case prefix. With "de" before "tr" the
    // environment decides, not the second code.
    if (storedCodes && !storedCodes->empty()) {
        const std::string& first = storedCodes->front();
        if (first.starts_with("en"))
            return Language::english;
        if (first.starts_with("tr"))
            return Language::turkish;
    }
    return systemLanguage(environment);
}

// A relative XDG_CONFIG_HOME is ignored. Without HOME as well, the path becomes
// /.config/brimvale/defaults.json.
std::string settingsPath(const EnvironmentReader& environment)
{
    std::string folder;
    if (const std::optional<std::string> configHome = environment("XDG_CONFIG_HOME");
        configHome && configHome->starts_with('/'))
        folder = *configHome;
    else
        folder = environment("HOME").value_or(std::string()) + "/.config";
    return folder + "/brimvale/defaults.json";
}

// Threads that call this together wait for the one doing the reading. A setting changed later is
// not noticed by this process.
Language currentLanguage()
{
    static std::once_flag once;
    static Language language = Language::english;
    std::call_once(once, [] {
        const EnvironmentReader environment = processEnvironment;
        std::optional<std::vector<std::string>> codes;
        if (const std::optional<std::string> text = readSettings(settingsPath(environment)))
            codes = storedLanguageCodes(*text);
        language = languageFor(codes, environment);
    });
    return language;
}

// The result views either the table or the caller's own `text`, so `text` must live as long as the
// result is used.
std::string_view lookUp(std::string_view context, std::string_view text, Language language)
{
    if (language != Language::turkish)
        return text;
    for (const CatalogueEntry& entry : turkishEntries) {
        if (entry.context == context && entry.source == text && !entry.translation.empty())
            return entry.translation;
    }
    return text;
}

std::string withArgument(std::string_view text, std::string_view argument)
{
    std::string result;
    result.reserve(text.size() + argument.size());
    for (size_t position = 0; position < text.size();) {
        // The argument goes straight to the result and is never scanned again. With "--key", "%1
        // needs a value." becomes "--key needs a value."; at the last character substr is one long
        // and cannot match.
        if (text.substr(position, 2) == "%1") {
            result += argument;
            position += 2;
        } else {
            result += text[position++];
        }
    }
    return result;
}

} // namespace ModuleStatusBoard::StatusCommandLineCatalogue

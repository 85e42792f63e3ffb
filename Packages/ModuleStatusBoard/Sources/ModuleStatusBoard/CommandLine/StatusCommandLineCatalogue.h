#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Marks a command-line text for the translation catalogue. The catalogue's tools read this name;
// the command line itself links no Qt, so the text is looked up in a table made from the
// catalogue at build time.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

// The command line's texts in the application's language.
namespace ModuleStatusBoard::StatusCommandLineCatalogue {

enum class Language { english, turkish };

using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment: a variable set to nothing counts as unset.
std::optional<std::string> processEnvironment(const char* name);

// The codes of the application's language setting ("AppleLanguages") in a settings file's text;
// none when the file has no such setting or it is no list of texts.
std::optional<std::vector<std::string>> storedLanguageCodes(std::string_view settingsText);

// The language the application itself would load: the setting's first code when it names English
// or Turkish, else the system's, as the environment gives it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
Language languageFor(const std::optional<std::vector<std::string>>& storedCodes, const EnvironmentReader& environment);

// Where the application keeps its settings: $XDG_CONFIG_HOME/brimvale/defaults.json, or the same
// under ~/.config.
std::string settingsPath(const EnvironmentReader& environment);

// The language of this process, read once from the settings file and the environment.
Language currentLanguage();

// The text's translation in `language`, or the text itself when the catalogue has none.
std::string_view lookUp(std::string_view context, std::string_view text, Language language);

// Every "%1" of `text` replaced by `argument` (a "%1" inside the argument stays as it is).
std::string withArgument(std::string_view text, std::string_view argument);

} // namespace ModuleStatusBoard::StatusCommandLineCatalogue

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The one form in which screenshot texts are stored for search and queries are matched.
namespace ModuleScreenshots::SearchNormalizer {

// The Turkish i rule first (ı, İ and I, also written as I with a combining dot, become i),
// then case, diacritic and width folding: "İSTANBUL ÇAĞRI" and "istanbul çağrı" both give
// "istanbul cagri".
QString normalize(QStringView text);

// Letters, numbers, private-use characters and marks: what the full-text table keeps in words.
bool isWordCharacter(char32_t c);

// The normalized text split into the maximal runs of word characters; everything else
// separates.
QStringList tokens(QStringView text);

// One quoted prefix term per token, all required ("fatura"* "2024"*), in query order; a token
// that repeats or is the start of another token is left out (the other implies it). Nothing when
// the query has no token. Only word characters ever reach the quotes, so no query can add an
// operator, a column filter or a phrase of its own.
std::optional<QString> matchExpression(QStringView query);

} // namespace ModuleScreenshots::SearchNormalizer

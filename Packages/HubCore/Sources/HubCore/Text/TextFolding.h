#pragma once

#include <QString>
#include <QStringView>

// Folding for search and matching: two texts that a reader would call "the same word" whatever
// their letter case, accents or character width fold to the same text.
//
//     HubCore::TextFolding::fold(u"ÇAĞRI")  == u"cagri"
//     HubCore::TextFolding::fold(u"Ｆａｔｕｒａ") == u"fatura"
//
// Steps, in this order: full- and half-width forms take their compatibility mapping (and only
// those: ligatures, superscripts and the like stay); Unicode default case folding (no locale,
// so callers with language rules, such as the Turkish dotless i, apply them first); canonical
// decomposition with every nonspacing mark removed; canonical composition (NFC) of the rest.
// Canonically equivalent inputs give the same result. Unpaired surrogates pass through
// unchanged. Pure and thread-safe.
namespace HubCore::TextFolding {

QString fold(QStringView text);

} // namespace HubCore::TextFolding

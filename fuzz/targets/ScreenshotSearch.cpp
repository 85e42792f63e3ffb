#include "FuzzTargets.h"

#include <ModuleScreenshots/Index/SearchNormalizer.h>

namespace BrimvaleFuzz::ScreenshotSearch {

// The search field's text becomes an FTS5 MATCH expression: only quoted tokens may reach it.
int fuzzOne(const uint8_t* data, size_t size)
{
    namespace Normalizer = ModuleScreenshots::SearchNormalizer;
    const QString query = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)Normalizer::normalize(query);
    const QStringList tokens = Normalizer::tokens(query);
    if (const auto expression = Normalizer::matchExpression(query)) {
        // Outside quotes the expression holds only spaces (and the prefix star), so no FTS5
        // operator or column filter from the user can reach the query.
        bool quoted = false;
        for (const QChar c : *expression) {
            if (c == u'"')
                quoted = !quoted;
            else if (!quoted)
                require(c == u' ' || c == u'*', "an unquoted character in a MATCH expression");
        }
        require(!quoted, "an unterminated quote in a MATCH expression");
    }
    return 0;
}

} // namespace BrimvaleFuzz::ScreenshotSearch

#pragma once

#include <QList>
#include <QString>

#include <expected>
#include <optional>

class QIODevice;

namespace Brimvale {

// Reads a Qt Linguist catalogue (.ts) and lists every text that the running application would
// still show in English: no translation, an unfinished one, or an entry lupdate no longer finds
// in the sources (obsolete or vanished), which means a source text changed under it.
struct CatalogueGap {
    enum class Reason { untranslated, unfinished, obsolete };

    QString context;
    QString source;
    Reason reason = Reason::untranslated;

    bool operator==(const CatalogueGap&) const = default;
};

QString toString(CatalogueGap::Reason reason);

struct CatalogueAudit {
    int messages = 0;
    QList<CatalogueGap> gaps;
};

// The error is a readable description of an unreadable or malformed catalogue.
std::expected<CatalogueAudit, QString> auditCatalogue(QIODevice& catalogue);
std::expected<CatalogueAudit, QString> auditCatalogue(const QString& path);

} // namespace Brimvale

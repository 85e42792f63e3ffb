/*
 * Streams once through a Qt Linguist catalogue, counts its messages and records a gap for each one
 * that gapOf finds wanting. A message is first gathered whole into a Message, because its source
 * and translation are separate elements, and judged only at its end. The path overload just opens
 * the file and hands it to the device overload. A reader error ends the loops just as the end of
 * an element does, so it is looked for after them, and the partial audit is then dropped.
 */
#include <App/Localization/CatalogueAudit.h>

#include <QFile>
#include <QXmlStreamReader>

namespace Brimvale {

namespace {

// The defaults describe a message without any translation element, which gapOf reports as
// untranslated.
struct Message {
    QString source;
    QString type;
    bool numerus = false;
    bool hasTranslation = false;
    // Every form must be written: the plural rule picks any one of them at run time.
    bool anyFormEmpty = false;
};

// Gives at most one reason, the first that fits. The type goes first because an obsolete entry may
// still carry a full translation, and an unfinished entry with empty text counts as unfinished,
// not untranslated.
std::optional<CatalogueGap::Reason> gapOf(const Message& message)
{
    if (message.type == u"obsolete" || message.type == u"vanished")
        return CatalogueGap::Reason::obsolete;
    if (message.type == u"unfinished")
        return CatalogueGap::Reason::unfinished;
    if (!message.hasTranslation || message.anyFormEmpty)
        return CatalogueGap::Reason::untranslated;
    return std::nullopt;
}

// Expects the reader on the translation's start tag and leaves it on the matching end tag, where
// the caller's loop goes on.
void readTranslation(QXmlStreamReader& reader, Message& message)
{
    message.hasTranslation = true;
    // Has to be read before the text, since attributes are available only while the reader stands
    // on the start tag.
    message.type = reader.attributes().value(QStringLiteral("type")).toString();
    if (!message.numerus) {
        // Without IncludeChildElements a child element in the text would raise a reader error and
        // fail the whole audit.
        message.anyFormEmpty = reader.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty();
        return;
    }
    int forms = 0;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"numerusform") {
            ++forms;
            if (reader.readElementText().isEmpty())
                message.anyFormEmpty = true;
        } else {
            reader.skipCurrentElement();
        }
    }
    // With no numerusform at all the loop never sets the flag, yet there is no text to show.
    if (forms == 0)
        message.anyFormEmpty = true;
}

} // namespace

QString toString(CatalogueGap::Reason reason)
{
    switch (reason) {
    case CatalogueGap::Reason::untranslated: return QStringLiteral("untranslated");
    case CatalogueGap::Reason::unfinished: return QStringLiteral("unfinished");
    case CatalogueGap::Reason::obsolete: return QStringLiteral("obsolete");
    }
    Q_UNREACHABLE();
}

std::expected<CatalogueAudit, QString> auditCatalogue(QIODevice& catalogue)
{
    CatalogueAudit audit;
    QXmlStreamReader reader(&catalogue);
    if (!reader.readNextStartElement() || reader.name() != u"TS")
        return std::unexpected(QStringLiteral("not a Qt Linguist catalogue"));
    // Messages take the name read last, so a context's name element has to come before its
    // messages.
    QString context;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"context") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == u"name") {
                context = reader.readElementText();
            } else if (reader.name() == u"message") {
                Message message;
                // Must be known before readTranslation, which reads plural forms differently from
                // plain text.
                message.numerus = reader.attributes().value(QStringLiteral("numerus")) == u"yes";
                while (reader.readNextStartElement()) {
                    if (reader.name() == u"source")
                        message.source = reader.readElementText();
                    else if (reader.name() == u"translation")
                        readTranslation(reader, message);
                    else
                        reader.skipCurrentElement();
                }
                ++audit.messages;
                if (const auto reason = gapOf(message))
                    audit.gaps.append({context, message.source, *reason});
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    if (reader.hasError())
        return std::unexpected(QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    return audit;
}

std::expected<CatalogueAudit, QString> auditCatalogue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return auditCatalogue(file);
}

} // namespace Brimvale

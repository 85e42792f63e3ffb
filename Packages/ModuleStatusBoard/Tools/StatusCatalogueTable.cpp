// Writes the finished translations of some contexts of a Qt Linguist catalogue as a C++ table,
// for the status command line, which links no Qt and so cannot load the compiled catalogue.
// Usage: brimvale-status-catalogue-table <catalogue.ts> <output.inc> <context>...

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

// Every byte of the UTF-8 text as a three-digit octal escape where it is not plain ASCII, so no
// escape can swallow the character after it.
QByteArray literal(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\' || byte == '?') {
            out += '\\';
            out += char(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += char(byte);
        } else {
            out += '\\';
            out += char('0' + (byte >> 6));
            out += char('0' + ((byte >> 3) & 7));
            out += char('0' + (byte & 7));
        }
    }
    return out + '"';
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: %s <catalogue.ts> <output.inc> <context>...\n", argv[0]);
        return 2;
    }
    const QSet<QString> contexts(arguments.begin() + 3, arguments.end());
    QFile catalogue(arguments[1]);
    if (!catalogue.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }

    QByteArray table = "// Generated from " + QFile::encodeName(arguments[1])
                       + " when the project is built.\n"
                         "inline constexpr CatalogueEntry turkishEntries[] = {\n";
    QXmlStreamReader reader(&catalogue);
    QString context;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"name") {
            context = reader.readElementText();
        } else if (reader.name() == u"message" && contexts.contains(context)) {
            QString source;
            QString translation;
            bool finished = false;
            while (reader.readNextStartElement()) {
                if (reader.name() == u"source") {
                    source = reader.readElementText();
                } else if (reader.name() == u"translation") {
                    const QStringView type = reader.attributes().value(QStringLiteral("type"));
                    finished = type.isEmpty();
                    translation = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                } else {
                    reader.skipCurrentElement();
                }
            }
            if (finished && !translation.isEmpty())
                table += "    {" + literal(context) + ", " + literal(source) + ", " + literal(translation) + "},\n";
        }
    }
    if (reader.hasError()) {
        std::fprintf(stderr, "%s: line %lld: %s\n", qPrintable(arguments[1]), reader.lineNumber(),
                     qPrintable(reader.errorString()));
        return 1;
    }
    // Never empty, so the table is a valid array even before any text is translated.
    table += "    {{}, {}, {}},\n};\n";

    QSaveFile output(arguments[2]);
    if (!output.open(QIODevice::WriteOnly) || output.write(table) != table.size() || !output.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}

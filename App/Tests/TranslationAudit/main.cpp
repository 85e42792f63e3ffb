// Lists the texts of a catalogue that would still show in English, and fails when there is one.
#include <App/Localization/CatalogueAudit.h>

#include <QCoreApplication>
#include <QTextStream>

// The exit code carries the result: 0 when every text is translated, 1 when there are gaps, and 2
// when nothing could be judged because of wrong arguments, a failed audit or an empty catalogue.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    // The list starts with the program's own name, so one catalogue path makes two entries.
    if (arguments.size() != 2) {
        err << "usage: brimvale-translation-audit <catalogue.ts>\n";
        return 2;
    }
    const auto audit = Brimvale::auditCatalogue(arguments.at(1));
    if (!audit) {
        err << arguments.at(1) << ": " << audit.error() << '\n';
        return 2;
    }
    // An empty catalogue has no gaps either, so without this test it would pass as fully
    // translated.
    if (audit->messages == 0) {
        err << arguments.at(1) << ": the catalogue holds no texts\n";
        return 2;
    }
    if (audit->gaps.isEmpty()) {
        out << "All " << audit->messages << " texts have a finished Turkish translation.\n";
        return 0;
    }
    out << audit->gaps.size() << " of " << audit->messages << " texts lack a finished Turkish translation:\n";
    for (const Brimvale::CatalogueGap& gap : audit->gaps)
        out << "  " << gap.context << ": \u201C" << gap.source << "\u201D (" << toString(gap.reason) << ")\n";
    return 1;
}

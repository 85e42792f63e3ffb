// Read by lupdate only, never compiled: the sources of the translation check's own test.
#include <QCoreApplication>

QString say(const char* text) { return QCoreApplication::translate("Fixture", text); }

void texts()
{
    QCoreApplication::translate("Fixture", "Translated");
    QCoreApplication::translate("Fixture", "Never translated");
    QCoreApplication::translate("Fixture", "%n files", nullptr, 2);
    constexpr auto context = "Fixture";
    QCoreApplication::translate(context, "Out of reach");
    say("Said aside");
    QCoreApplication::translate("Fixture", "%n folders", nullptr, static_cast<int>(sizeof(context)));
}

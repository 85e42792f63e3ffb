/*
 * Pins down what auditCatalogue reports for a Qt TS translation catalogue: a message count with a
 * list of gaps, or an error string. A table of one-message catalogues ties each state of a
 * translation to its reason, a catalogue with two contexts checks order and ownership of the gaps,
 * and input that is no complete catalogue must end on the error side. Most catalogues are built in
 * memory and read through an opened QBuffer.
 */
#include <App/Localization/CatalogueAudit.h>

#include <QBuffer>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

std::expected<CatalogueAudit, QString> audit(const QString& messages)
{
    // The fragment replaces %1 unescaped, so it must already be valid markup. A plural's %n
    // survives because arg() replaces only numbered markers.
    QByteArray text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                     "<TS version=\"2.1\" language=\"tr_TR\" sourcelanguage=\"en\">\n"
                                     "<context><name>Ctx</name>%1</context>\n</TS>\n")
                          .arg(messages)
                          .toUtf8();
    // QBuffer works on this array without copying it, so the array has to outlive the audit.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return auditCatalogue(buffer);
}

using Reason = CatalogueGap::Reason;

TEST(CatalogueAudit, namesEveryTextThatWouldStillShowInEnglish)
{
    struct Case {
        const char* name;
        QString message;
        // Empty when the message counts as translated and no gap may be reported.
        std::optional<Reason> gap;
    };
    const Case cases[] = {
        {"finished", "<message><source>Save</source><translation>Kaydet</translation></message>", std::nullopt},
        {"no translation element", "<message><source>Save</source></message>", Reason::untranslated},
        {"empty translation", "<message><source>Save</source><translation></translation></message>",
         Reason::untranslated},
        {"unfinished though written",
         "<message><source>Save</source><translation type=\"unfinished\">Kaydet</translation></message>",
         Reason::unfinished},
        {"vanished from the sources",
         "<message><source>Save</source><translation type=\"vanished\">Kaydet</translation></message>",
         Reason::obsolete},
        {"obsolete", "<message><source>Save</source><translation type=\"obsolete\">Kaydet</translation></message>",
         Reason::obsolete},
        {"plural, every form written",
         "<message numerus=\"yes\"><source>%n files</source><translation>"
         "<numerusform>%n dosya</numerusform></translation></message>",
         std::nullopt},
        {"plural, one form empty",
         "<message numerus=\"yes\"><source>%n files</source><translation>"
         "<numerusform>%n dosya</numerusform><numerusform></numerusform></translation></message>",
         Reason::untranslated},
        {"plural without forms",
         "<message numerus=\"yes\"><source>%n files</source><translation></translation></message>",
         Reason::untranslated},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto result = audit(row.message);
        // A failed ASSERT leaves the whole test, so later rows do not run; it also keeps the error
        // case from being dereferenced below.
        ASSERT_TRUE(result.has_value()) << result.error().toStdString();
        // Vanished and obsolete messages are counted too.
        EXPECT_EQ(result->messages, 1);
        if (row.gap) {
            // Guards front(), which needs a non-empty list.
            ASSERT_EQ(result->gaps.size(), 1);
            EXPECT_EQ(result->gaps.front().context, QStringLiteral("Ctx"));
            EXPECT_EQ(result->gaps.front().reason, *row.gap);
        } else {
            EXPECT_TRUE(result->gaps.isEmpty());
        }
    }
}

TEST(CatalogueAudit, keepsEachGapWithItsOwnContextAndSourceInOrder)
{
    QByteArray text = R"(<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="tr_TR">
<context><name>First</name>
    <message><location filename="a.cpp" line="+1"/><source>Open &amp; go</source><translation type="unfinished"></translation></message>
    <message><source>Done</source><translation>Bitti</translation></message>
</context>
<context><name>Second</name>
    <message><source>Open &amp; go</source><comment>a menu item</comment><translation></translation></message>
</context>
</TS>)";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    const auto result = auditCatalogue(buffer);
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    EXPECT_EQ(result->messages, 3);
    // Three messages leave two gaps, as "Done" is translated. The first is both empty and marked
    // unfinished, and the mark decides the reason. Both sources are equal once &amp; is decoded,
    // so only the context tells them apart.
    const QList<CatalogueGap> expected{{"First", "Open & go", Reason::unfinished},
                                       {"Second", "Open & go", Reason::untranslated}};
    EXPECT_EQ(result->gaps, expected);
}

TEST(CatalogueAudit, aMalformedOrForeignFileIsAnErrorNotAPass)
{
    // Truncated XML, well-formed XML with another root, and no bytes at all.
    for (const QByteArray& bytes : {QByteArray("<TS><context><name>Ctx</name><message><source>Save"),
                                    QByteArray("<html><body>no catalogue</body></html>"), QByteArray()}) {
        SCOPED_TRACE(bytes.toStdString());
        // QBuffer takes a pointer to a non-const array, hence the copy.
        QByteArray text = bytes;
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(auditCatalogue(buffer).has_value());
    }
    EXPECT_FALSE(auditCatalogue(QStringLiteral("/nonexistent/brimvale_tr.ts")).has_value());
}

} // namespace
} // namespace Brimvale

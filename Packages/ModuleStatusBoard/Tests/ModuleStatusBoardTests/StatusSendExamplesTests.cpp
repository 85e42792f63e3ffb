/*
 * Checks the sample commands offered to users and the widgets that show and copy them. The texts
 * are all built from the executable's path, which must survive shell quoting and then, in the hook
 * configuration, JSON escaping on top. The tests therefore compare exact text and also feed it to
 * a real shell and a JSON parser. The copy tests run on a manual scheduler, so the check mark's
 * time passes only when a test advances it.
 */
#include "StatusViewHarness.h"

#include <ModuleStatusBoard/Views/StatusCodeExample.h>
#include <ModuleStatusBoard/Views/StatusSendExamples.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using ModuleStatusBoard::StatusCodeExample;
using ModuleStatusBoard::StatusSendExamples;

namespace {

QJsonObject hook(const QString& command)
{
    // The timeout is a JSON number, as in the written text; a string would make the object
    // comparison fail.
    return QJsonObject{{"type", "command"}, {"command", command}, {"timeout", 10}};
}

// The described value, built independently of the text.
QJsonObject expectedHooks(const QString& executable)
{
    return QJsonObject{
        {"hooks",
         QJsonObject{
             {"Stop", QJsonArray{QJsonObject{{"hooks", QJsonArray{hook(StatusSendExamples::stopCommand(executable))}}}}},
             {"Notification",
              QJsonArray{QJsonObject{{"matcher", "permission_prompt|idle_prompt"},
                                     {"hooks", QJsonArray{hook(StatusSendExamples::waitingCommand(executable))}}}}},
         }},
    };
}

// What a POSIX shell makes of a word.
QString shellWord(const QString& word)
{
    // printf %s adds no newline, so the output is exactly the word. A badly quoted path with a
    // space would arrive as two arguments, which printf joins without the space, and the
    // comparison would fail.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + word});
    // A shell that fails to start or hangs gives a text that equals none of the paths, so the test
    // fails instead of blocking.
    if (!shell.waitForFinished(10000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(shell.readAllStandardOutput());
}

} // namespace

TEST(StatusSendExamples, namesTheExecutableAsOneShellWord)
{
    // These cover a space, a single quote, and command substitutions with a backslash and a double
    // quote, which the shell must pass on as plain characters instead of running them.
    const QString paths[] = {
        "/usr/bin/brimvale",
        "/home/ada/My Builds/bin/brimvale",
        "/home/o'neil/bin/brimvale",
        "/tmp/$(echo injected)/`id`/\\\"/brimvale",
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString quoted = StatusSendExamples::shellQuoted(path);
        EXPECT_EQ(shellWord(quoted), path);
        EXPECT_EQ(StatusSendExamples::terminalCommand(path),
                  quoted + " status --source \"Claude Code\" --state done --title \"Tests passed\"");
        EXPECT_TRUE(StatusSendExamples::stopCommand(path).startsWith(quoted + " status "));
        EXPECT_TRUE(StatusSendExamples::waitingCommand(path).startsWith(quoted + " status "));
    }
    // Nothing can be escaped inside single quotes, so the quoted part is closed after o, an
    // escaped quote is added, and a new quoted part begins.
    EXPECT_EQ(StatusSendExamples::shellQuoted("/home/o'neil/brimvale"), QStringLiteral("'/home/o'\\''neil/brimvale'"));
}

TEST(StatusSendExamples, writesTheHookConfigurationExactly)
{
    // In a raw string the backslashes stand as written, so each \" here is the JSON escape that
    // must appear in the text. Indentation and key order are compared too.
    const QString expected = QString::fromLatin1(R"({
  "hooks": {
    "Stop": [
      {
        "hooks": [
          {
            "type": "command",
            "command": "'/usr/bin/brimvale' status --source \"Claude Code\" --state done --title \"$(basename \"$CLAUDE_PROJECT_DIR\")\" --detail \"Finished\" 2>/dev/null || true",
            "timeout": 10
          }
        ]
      }
    ],
    "Notification": [
      {
        "matcher": "permission_prompt|idle_prompt",
        "hooks": [
          {
            "type": "command",
            "command": "'/usr/bin/brimvale' status --source \"Claude Code\" --state waiting --title \"$(basename \"$CLAUDE_PROJECT_DIR\")\" --detail \"Waiting for input\" 2>/dev/null || true",
            "timeout": 10
          }
        ]
      }
    ]
  }
})");
    const QString text = StatusSendExamples::hookConfiguration("/usr/bin/brimvale");
    EXPECT_EQ(text, expected);
    // Counting the breaks and adding one gives 27 only because the text has no final newline.
    EXPECT_EQ(text.count('\n') + 1, 27);
}

TEST(StatusSendExamples, hookConfigurationParsesAsTheDescribedValue)
{
    // The second path needs both kinds of escaping and holds a letter outside ASCII; the third has
    // a real tab, which JSON forbids unescaped in a string.
    const QString paths[] = {"/usr/bin/brimvale", "/home/zoë/o'neil \\ \"x\"/brimvale", "/opt/\t/brimvale"};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString text = StatusSendExamples::hookConfiguration(path);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        // Objects compare by content, whatever the order of keys, so this checks meaning while the
        // exact text is checked above.
        EXPECT_EQ(document.object(), expectedHooks(path));
        EXPECT_TRUE(std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }));
        EXPECT_FALSE(text.endsWith('\n'));
    }
}

TEST(StatusSendExamples, copyPutsExactlyTheCodeOnTheClipboard)
{
    // Declared before the widgets, which take it by reference, so it outlives them.
    TestSupport::ManualScheduler scheduler;
    const QString executable = "/usr/bin/brimvale";
    StatusSendExamples examples(scheduler, executable);
    struct Row {
        const char* name;
        StatusCodeExample* example;
        QString code;
    };
    const Row rows[] = {
        {"terminal", examples.terminalExample(), StatusSendExamples::terminalCommand(executable)},
        {"hooks", examples.hookExample(), StatusSendExamples::hookConfiguration(executable)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QClipboard* clipboard = QGuiApplication::clipboard();
        auto* previous = new QMimeData;
        // The old HTML shows whether copying replaces the whole clipboard; if only the text were
        // changed, hasHtml would stay true. The clipboard takes ownership of the data object.
        previous->setHtml("<p>old</p>");
        clipboard->setMimeData(previous);

        EXPECT_EQ(row.example->codeLabel()->text(), row.code);
        EXPECT_EQ(row.example->codeLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(row.example->copyButton()->toolTip(), QStringLiteral("Copy"));
        row.example->copyButton()->click();

        EXPECT_EQ(clipboard->text(), row.code);
        EXPECT_FALSE(clipboard->mimeData()->hasHtml());
        // Two seconds are more than the check mark's 1.5, so its feedback has ended before the
        // next row.
        scheduler.advance(2);
    }
}

TEST(StatusSendExamples, showsTheCheckMarkForItsTimeWithoutLengthening)
{
    TestSupport::ManualScheduler scheduler;
    StatusCodeExample example("echo hi", scheduler);
    example.show();
    EXPECT_EQ(example.buttonSymbol(), QStringLiteral("doc.on.doc"));

    example.copyButton()->click();
    EXPECT_EQ(example.buttonSymbol(), QStringLiteral("checkmark"));
    scheduler.advance(1.0);
    // A second press copies again but the check mark keeps its first deadline.
    example.copyButton()->click();
    EXPECT_TRUE(example.justCopied());
    // The first press was at 0, so this is 1.49 and the next step reaches 1.5. Had the second
    // press restarted the time, the check mark would last until 2.5.
    scheduler.advance(0.49);
    EXPECT_TRUE(example.justCopied());
    scheduler.advance(0.01);
    EXPECT_EQ(example.buttonSymbol(), QStringLiteral("doc.on.doc"));
    // The second press must not leave a timer of its own behind.
    EXPECT_EQ(scheduler.pendingCount(), 0U);

    // Leaving the page ends the feedback; it comes back with the copy icon.
    example.copyButton()->click();
    // Hiding has to cancel the pending timer as well as reset the icon, since the count is checked
    // before any time passes.
    example.hide();
    EXPECT_FALSE(example.justCopied());
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    example.show();
    EXPECT_EQ(example.buttonSymbol(), QStringLiteral("doc.on.doc"));
}

TEST(StatusSendExamples, offersShortcutsAsTextOnly)
{
    TestSupport::ManualScheduler scheduler;
    StatusSendExamples examples(scheduler, "/usr/bin/brimvale");
    QWidget* block = examples.shortcutsBlock();
    // No tool button means there is nothing to copy here, unlike the two code examples.
    EXPECT_TRUE(block->findChildren<QToolButton*>().isEmpty());
    QStringList texts;
    for (auto* label : block->findChildren<QLabel*>())
        texts << label->text();
    // The whole list is compared, so an extra label or a changed order fails as well as a changed
    // wording.
    EXPECT_EQ(texts, (QStringList{"From automation", "Add the \u201CShow Status in Brimvale\u201D action."}));
}

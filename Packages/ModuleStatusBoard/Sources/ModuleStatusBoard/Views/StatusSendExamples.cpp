/*
 * Shows ready-made ways to send a status, with commands built around the path of the given
 * executable. Static functions produce the texts and the constructor puts them into copyable
 * examples. A hook command passes through two layers of quoting: shellQuoted() makes the path one
 * shell word, then jsonString() escapes the whole command for the configuration. The order
 * matters, because the JSON reader undoes its layer before the shell sees the command.
 */
#include <ModuleStatusBoard/Views/StatusSendExamples.h>

#include <ModuleStatusBoard/Views/StatusCodeExample.h>
#include <HubDesign/Components/SettingsForm.h>

#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include <optional>

namespace ModuleStatusBoard {

namespace {

QString jsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit == u'"')
            out += QStringLiteral("\\\"");
        else if (unit == u'\\')
            out += QStringLiteral("\\\\");
        else if (unit < 0x20 || unit > 0x7e)
            // Kept ASCII whatever the folder names hold; surrogate pairs stay pairs.
            out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(unit), 4, 16, QLatin1Char('0'));
        else
            out += character;
    }
    return out + QLatin1Char('"');
}

// One command of the agent's hooks: a keyless status titled with the project folder's name, its
// errors discarded and its exit always a success, so a hook never fails the agent.
QString agentCommand(const QString& executable, const QString& state, const QString& detail)
{
    // Only the executable is quoted here. `state` goes in bare and `detail` between double quotes,
    // so the state must be one plain shell word and the detail must not contain a double quote,
    // dollar sign, backtick or backslash; the callers pass fixed words. The title is left for the
    // shell to expand when the hook runs, and its inner and outer quotes keep a folder name with
    // spaces in one argument.
    return StatusSendExamples::shellQuoted(executable) + QStringLiteral(" status --source \"Claude Code\" --state ")
           + state + QStringLiteral(" --title \"$(basename \"$CLAUDE_PROJECT_DIR\")\" --detail \"") + detail
           + QStringLiteral("\" 2>/dev/null || true");
}

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Changes only the text colour, on a copy of the label's palette that has to be set back to take
// effect.
QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    auto* label = wrappedLabel(text, parent);
    label->setFont(HubDesign::SystemTextStyle::callout());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
    label->setPalette(palette);
    return label;
}

// Title, an optional note, then the code.
QWidget* exampleBlock(const QString& title, const std::optional<QString>& note, StatusCodeExample* code,
                      QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    layout->addWidget(wrappedLabel(title, block));
    if (note)
        layout->addWidget(secondaryLabel(*note, block));
    // The example arrives without a parent, as the constructor creates it in its initializer list;
    // from here on the block owns it.
    code->setParent(block);
    layout->addWidget(code);
    return block;
}

} // namespace

// The fallback name still works after shellQuoted(), since a shell looks up a quoted word without
// a slash on PATH too.
QString StatusSendExamples::runningExecutable()
{
    const QString path = QCoreApplication::applicationFilePath();
    // Without a known path of its own the program is found on PATH by its name.
    return path.isEmpty() ? QStringLiteral("brimvale") : path;
}

// Inside single quotes the shell expands nothing, but a single quote cannot be escaped there. Each
// one therefore closes the quotes, adds an escaped quote and opens them again: it's becomes
// 'it'\''s'. An empty text becomes '', which is still one word.
QString StatusSendExamples::shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Unlike the hook commands, this one keeps its error output and exit status, so someone trying it
// in a terminal sees a failure.
QString StatusSendExamples::terminalCommand(const QString& executable)
{
    return shellQuoted(executable)
           + QStringLiteral(" status --source \"Claude Code\" --state done --title \"Tests passed\"");
}

QString StatusSendExamples::stopCommand(const QString& executable)
{
    return agentCommand(executable, QStringLiteral("done"), QStringLiteral("Finished"));
}

QString StatusSendExamples::waitingCommand(const QString& executable)
{
    return agentCommand(executable, QStringLiteral("waiting"), QStringLiteral("Waiting for input"));
}

// Written line by line because a QJsonObject would sort the members by key. Commas and brackets
// are therefore kept right by hand, and each new member needs its own comma.
QString StatusSendExamples::hookConfiguration(const QString& executable)
{
    // Gives the lines of the inner "hooks" array. The last one has no comma, so the array must be
    // the final member of its object. Only the command needs jsonString(); the other lines are
    // already valid JSON.
    const auto hook = [](const QString& indent, const QString& command) {
        return QStringList{
            indent + QStringLiteral("\"hooks\": ["),
            indent + QStringLiteral("  {"),
            indent + QStringLiteral("    \"type\": \"command\","),
            indent + QStringLiteral("    \"command\": ") + jsonString(command) + QLatin1Char(','),
            indent + QStringLiteral("    \"timeout\": 10"),
            indent + QStringLiteral("  }"),
            indent + QStringLiteral("]"),
        };
    };
    // Leaves four brackets open; the first two lines appended after the Stop hook close the inner
    // two, and the last line of the text closes the outer two.
    QStringList lines{
        QStringLiteral("{"),
        QStringLiteral("  \"hooks\": {"),
        QStringLiteral("    \"Stop\": ["),
        QStringLiteral("      {"),
    };
    lines << hook(QStringLiteral("        "), stopCommand(executable));
    // The matcher line ends in a comma because the hook array follows it in the same object.
    lines << QStringLiteral("      }") << QStringLiteral("    ],") << QStringLiteral("    \"Notification\": [")
          << QStringLiteral("      {") << QStringLiteral("        \"matcher\": \"permission_prompt|idle_prompt\",");
    lines << hook(QStringLiteral("        "), waitingCommand(executable));
    lines << QStringLiteral("      }") << QStringLiteral("    ]") << QStringLiteral("  }") << QStringLiteral("}");
    return lines.join(QLatin1Char('\n'));
}

// Takes the plain path; the command builders do the quoting, so a path quoted beforehand would be
// quoted twice. The scheduler must outlive this widget, as both examples keep a reference to it.
StatusSendExamples::StatusSendExamples(HubCore::Scheduler& scheduler, const QString& executable, QWidget* parent)
    : QWidget(parent)
    , m_terminal(new StatusCodeExample(terminalCommand(executable), scheduler))
    , m_hook(new StatusCodeExample(hookConfiguration(executable), scheduler))
    , m_shortcuts(new QWidget)
{
    auto* section = new HubDesign::SettingsSection(
        QCoreApplication::translate("StatusSendExamples", "How to Send"),
        QCoreApplication::translate("StatusSendExamples",
                                    "A status is plain text. Nothing in it is ever run or opened."),
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(section);

    section->addWidget(exampleBlock(QCoreApplication::translate("StatusSendExamples", "From a terminal or a script"),
                                    std::nullopt, m_terminal, section));

    // Has no code to copy, so it is built here rather than by exampleBlock(), and gets its parent
    // here too.
    m_shortcuts->setParent(section);
    auto* shortcuts = new QVBoxLayout(m_shortcuts);
    shortcuts->setContentsMargins(0, 0, 0, 0);
    shortcuts->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    shortcuts->addWidget(
        wrappedLabel(QCoreApplication::translate("StatusSendExamples", "From automation"), m_shortcuts));
    shortcuts->addWidget(secondaryLabel(
        QCoreApplication::translate("StatusSendExamples", "Add the \u201CShow Status in Brimvale\u201D action."),
        m_shortcuts));
    section->addWidget(m_shortcuts);

    section->addWidget(exampleBlock(
        QCoreApplication::translate("StatusSendExamples", "From Claude Code"),
        QCoreApplication::translate("StatusSendExamples",
                                    "Add this to ~/.claude/settings.json to see when Claude Code finishes or waits for "
                                    "you. If the file already has a \u201Chooks\u201D section, add these two entries "
                                    "to it."),
        m_hook, section));
}

} // namespace ModuleStatusBoard

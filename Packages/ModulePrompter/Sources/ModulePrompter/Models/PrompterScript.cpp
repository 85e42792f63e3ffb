/*
 * Derives what is shown from a script's raw name and text, and holds the text helpers the store
 * runs on input before keeping it. Splitting into paragraphs and counting words share one notion
 * of a line break, so a word never runs across two lines. Nothing is cached: each call works on
 * the current fields, and a result taken earlier does not follow later edits. The font and title
 * lookups map each text size to its design token and its translated label.
 */
#include <ModulePrompter/Models/PrompterScript.h>

#include <HubDesign/Tokens/HubFont.h>

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace ModulePrompter {

namespace {

// CR and LF are two separate breaks here. The pair still ends just one line, because paragraphs()
// drops the empty piece between them.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

bool isHorizontalSpace(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// Closes in from both ends. In an all-blank piece start reaches end, the second loop does nothing
// and the result is empty, which is how paragraphs() recognises a blank line.
QString trimmedHorizontally(QStringView piece)
{
    qsizetype start = 0;
    qsizetype end = piece.size();
    while (start < end && isHorizontalSpace(piece[start]))
        ++start;
    while (end > start && isHorizontalSpace(piece[end - 1]))
        --end;
    return piece.sliced(start, end - start).toString();
}

} // namespace

QString PrompterScript::title() const
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QCoreApplication::translate("PrompterScript", "Untitled Script") : trimmed;
}

QStringList PrompterScript::paragraphs() const
{
    QStringList result;
    qsizetype start = 0;
    // Takes the half-open range from start to end, so the break character itself stays out of the
    // piece.
    const auto take = [&](qsizetype end) {
        if (end > start) {
            QString piece = trimmedHorizontally(QStringView(text).sliced(start, end - start));
            if (!piece.isEmpty())
                result.append(std::move(piece));
        }
    };
    // For "One", CR, LF, CR, LF, "Two" the breaks sit at 3 to 6: take(3) adds "One", the next
    // three ranges are empty, and "Two" from 7 on is left for the call after the loop.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            take(i);
            start = i + 1;
        }
    }
    // The last line has no break after it. If the text ends in a break, start already equals the
    // size and nothing is added.
    take(text.size());
    return result;
}

// Counts the steps from separator to non-separator, so runs of white space add nothing: "go  now"
// gives 2. Punctuation standing alone between spaces counts as a word.
int PrompterScript::wordCount() const
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool separator = c.isSpace() || isLineBreak(c);
        if (!separator && !inWord)
            ++count;
        inWord = !separator;
    }
    return count;
}

QString PrompterScript::wordCountText() const
{
    const int count = wordCount();
    if (count == 0)
        return QCoreApplication::translate("PrompterScript", "Empty");
    if (count == 1)
        return QCoreApplication::translate("PrompterScript", "1 word");
    return QCoreApplication::translate("PrompterScript", "%1 words").arg(count);
}

PrompterScript PrompterScript::sample()
{
    // The second paragraph names the limit of ten in words, so it must change together with
    // PrompterScriptStore::maximumScripts.
    const QStringList paragraphs{
        QCoreApplication::translate("PrompterScript", "This text scrolls slowly right under the camera, so your eyes "
                                                      "stay close to it while you talk."),
        QCoreApplication::translate("PrompterScript", "Write your own scripts in Brimvale settings, under Prompter. "
                                                      "You can keep up to ten."),
        QCoreApplication::translate("PrompterScript", "Click the island to pause, and click again to carry on. Rest "
                                                      "the pointer on it to change the speed or to stop."),
        QCoreApplication::translate("PrompterScript", "Pick the speed and the text size in the island's Prompter tab. "
                                                      "Changes apply right away, without starting over."),
        QCoreApplication::translate("PrompterScript", "When the text ends, the island closes by itself. Good luck "
                                                      "with your call or recording!"),
    };
    // The blank line between paragraphs is for reading in an editor; paragraphs() drops it again.
    return PrompterScript{QUuid::createUuid(), QCoreApplication::translate("PrompterScript", "How to Use the Prompter"),
                          paragraphs.join(QStringLiteral("\n\n"))};
}

QFont font(PrompterTextSize size)
{
    switch (size) {
    case PrompterTextSize::small: return HubDesign::HubFont::prompterSmall();
    case PrompterTextSize::medium: return HubDesign::HubFont::prompterMedium();
    case PrompterTextSize::large: return HubDesign::HubFont::prompterLarge();
    }
    // Reached just for a value outside the enumerators, such as one made by a cast.
    return HubDesign::HubFont::prompterMedium();
}

QString title(PrompterTextSize size)
{
    switch (size) {
    case PrompterTextSize::small: return QCoreApplication::translate("PrompterTextSize", "Small");
    case PrompterTextSize::medium: return QCoreApplication::translate("PrompterTextSize", "Medium");
    case PrompterTextSize::large: return QCoreApplication::translate("PrompterTextSize", "Large");
    }
    return {};
}

QString firstCharacters(const QString& text, qsizetype count)
{
    // A cluster is at least one UTF-16 unit, so a short text needs no walk.
    if (text.size() <= count)
        return text;
    if (count <= 0)
        return {};
    // With "e", a combining acute and "x", a count of 1 stops at boundary 2 and returns the
    // accented letter whole, where cutting by UTF-16 units would lose the accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    qsizetype position = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out of clusters before the count was reached, which happens when it has
        // more units than clusters.
        if (next < 0)
            return text;
        position = next;
        ++taken;
    }
    return text.left(position);
}

QString withoutLoneSurrogates(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        // A proper pair is stepped over as a whole; otherwise its low half would be looked at
        // alone and replaced. The length never changes, since one unit replaces one unit.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

// Counts the same clusters that firstCharacters() cuts by, so the two agree on a limit. An empty
// text gives 0.
qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0 && finder.position() > 0)
        ++count;
    return count;
}

} // namespace ModulePrompter

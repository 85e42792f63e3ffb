/*
 * Checks how recognised text becomes a file name: slug making, choice of a meaningful line, date
 * stamp, clean-up of a model's reply, and the namer that joins them. The first tests call static
 * functions with tables of input and expected output. The ScreenshotNamer tests go through
 * suggest(), which runs an event loop until the queued answer comes, with FakeTitleGenerator in
 * the model's place.
 */
#include <ModuleScreenshots/Naming/FileNameSanitizer.h>
#include <ModuleScreenshots/Naming/HeuristicNamer.h>
#include <ModuleScreenshots/Naming/LanguageModelTitleGenerator.h>
#include <ModuleScreenshots/Naming/ScreenshotNamer.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ModuleScreenshots;

namespace {

// One row: the input, the length limit, and the expected slug, or nullopt when nothing usable is
// left.
struct SanitizeCase {
    const char* text;
    int maximumLength;
    std::optional<QString> slug;
};

TEST(FileNameSanitizer, MakesTurkishLowerCaseSlugsCutAtWordsWhenCheap)
{
    // The length rows show when a cut falls back to a word end. "quarterly-…-northern" has 43
    // characters and "-region" would make 50, over 49, so the whole word goes. Going back to
    // "annual-report" would leave only 13 of 49, so the long word is split instead. With limit 5,
    // "abcd-" loses its dash and becomes "abcd".
    const SanitizeCase cases[] = {
        {"Invoice #42 \u2014 ACME Corp.", 49, QStringLiteral("\u0131nvoice-42-acme-corp")},
        {"\u0130STANBUL B\u00fcy\u00fck\u015fehir Belediyesi", 49,
         QStringLiteral("istanbul-b\u00fcy\u00fck\u015fehir-belediyesi")},
        {"Hello, World!", 49, QStringLiteral("hello-world")},
        {" .,;!? -- ", 49, std::nullopt},
        {"", 49, std::nullopt},
        {"Quarterly Financial Report for the Northern Region 2024 Summary", 49,
         QStringLiteral("quarterly-financial-report-for-the-northern")},
        {"Annual report Donaudampfschifffahrtsgesellschaftskapitaen", 49,
         QStringLiteral("annual-report-donaudampfschifffahrtsgesellschafts")},
        {"abcdefghi jklmnopqrstuvwxyz", 20, QStringLiteral("abcdefghi-jklmnopqrs")},
        // Decomposed input comes out composed; a cut never ends in "-".
        {"Cafe\u0301 Menu", 49, QStringLiteral("caf\u00e9-menu")},
        {"abcd efgh", 5, QStringLiteral("abcd")},
        // Marks alone are no letters; other scripts' letters and digits are.
        {"\u0301\u0308\u0301", 49, std::nullopt},
        {"\u65e5\u672c\u8a9e \u0663\u0664", 49, QStringLiteral("\u65e5\u672c\u8a9e-\u0663\u0664")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FileNameSanitizer::sanitize(QString::fromUtf8(c.text), c.maximumLength), c.slug);
    }
}

TEST(FileNameSanitizer, CountsWhatTheUserSeesAndBoundsHugeInput)
{
    // An accented letter built of three code points counts once.
    const QString accented = QStringLiteral("a\u0301\u0323");
    // Even composed, each letter stays two code units (an a with dot below, then the acute), so
    // the expected 49 letters make a string of 98 units. A limit on QString::size() would fail
    // here.
    const QString slug = *FileNameSanitizer::sanitize(accented.repeated(60), 49);
    EXPECT_EQ(slug, accented.normalized(QString::NormalizationForm_C).repeated(49));

    // A million characters of input, of which at most 49 may come out.
    const QString huge = QStringLiteral("word ").repeated(200000);
    const auto cut = FileNameSanitizer::sanitize(huge, 49);
    ASSERT_TRUE(cut);
    EXPECT_LE(cut->size(), 49);
    EXPECT_FALSE(cut->endsWith(QLatin1Char('-')));
}

TEST(HeuristicNamer, TakesTheFirstLineMostlyOfLetters)
{
    // The rows pin the thresholds: "Abcd" passes and "Abc" does not; "a1b2c3d4" is exactly half
    // letters and passes, while a "!" makes it 4 of 9 and fails. Line breaks include U+2028, and
    // no-break and ideographic spaces are trimmed like ordinary ones.
    const struct {
        const char* text;
        std::optional<QString> line;
    } cases[] = {
        {"12:30 PM\n\u2022\u2022\u2022 Total: 1.234,56 TL\n  Monthly statement \t\nOther text",
         QStringLiteral("Monthly statement")},
        {"\r\n\u2028Abcd", QStringLiteral("Abcd")},
        {"Abc", std::nullopt},
        {"a1b2c3d4", QStringLiteral("a1b2c3d4")},
        {"a1b2c3d4!", std::nullopt},
        {"\u00a0\u3000Men\u00fc\u00a0", QStringLiteral("Men\u00fc")},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HeuristicNamer::firstMeaningfulLine(QString::fromUtf8(c.text)), c.line);
    }
}

TEST(HeuristicNamer, StampsTheDateInItsOwnZone)
{
    // One minute before midnight: a shift to a zone further east would give the next day. An
    // invalid date gives zeros rather than an empty stamp.
    EXPECT_EQ(HeuristicNamer::dateStamp(QDateTime(QDate(2025, 1, 3), QTime(23, 59))), QStringLiteral("2025-01-03"));
    EXPECT_EQ(HeuristicNamer::dateStamp(QDateTime()), QStringLiteral("0000-00-00"));
}

TEST(LanguageModelTitleGenerator, CleansTheFirstLineOfAReply)
{
    // Quotes, Markdown signs and end punctuation go only from the ends: "Build log: failed" keeps
    // its inner colon, while "Title:" loses its last one. Leading empty lines are skipped, and the
    // second line of text is ignored.
    const struct {
        const char* reply;
        const char* cleaned;
    } cases[] = {
        {"\n\u201cAcme Invoice\u201d.", "Acme Invoice"},
        {"Title:", "Title"},
        {"  **# Build log: failed #** \nsecond", "Build log: failed"},
        {"\t'`x`'\u2019 ", "x"},
        {"", ""},
        {"\n\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(LanguageModelTitleGenerator::cleaned(QString::fromUtf8(c.reply)), QString::fromUtf8(c.cleaned));
    }
}

TEST(LanguageModelStatus, MapsAvailabilityAndIsNeverAvailableHere)
{
    using namespace LanguageModelStatus;
    // With false as first argument the result is requiresNewerSystem even though the model is
    // reported available, so that argument takes precedence.
    EXPECT_EQ(from(false, Availability::available), Kind::requiresNewerSystem);
    EXPECT_EQ(from(true, Availability::available), Kind::available);
    EXPECT_EQ(from(true, Availability::deviceNotEligible), Kind::deviceNotEligible);
    EXPECT_EQ(from(true, Availability::modelsNotEnabled), Kind::appleIntelligenceOff);
    EXPECT_EQ(from(true, Availability::modelNotReady), Kind::notReady);
    EXPECT_EQ(from(true, Availability::otherReason), Kind::notReady);
    EXPECT_EQ(current(), Kind::deviceNotEligible);
    EXPECT_FALSE(LanguageModelTitleGenerator().isAvailable());
}

// Answers every title with `reply`, queued as a real model would.
class FakeTitleGenerator final : public TitleGenerating {
public:
    bool available = true;
    std::expected<QString, TitleGenerationError> reply = QStringLiteral("Acme Invoice");
    int asked = 0;
    QString lastText;

    bool isAvailable() const override { return available; }
    void title(const QString& text, QObject* context, Answer answer) override
    {
        // Counted during the call, not when the answer runs, so a test can tell that the model was
        // never asked.
        ++asked;
        lastText = text;
        // The reply is copied now, so changing `reply` later does not alter an answer already
        // queued.
        QMetaObject::invokeMethod(
            context, [answer, r = reply] { answer(r); }, Qt::QueuedConnection);
    }
};

} // namespace

namespace ModuleScreenshots {
// Lets GoogleTest print a failed Suggestion as its name. It is found by argument-dependent lookup,
// so it must stand in the type's own namespace, outside the unnamed one.
void PrintTo(const ScreenshotNamer::Suggestion& suggestion, std::ostream* out)
{
    *out << suggestion.name.toStdString();
}
} // namespace ModuleScreenshots

namespace {

// Runs one suggestion to its end with a fixed date, hence the "2025-01-03" in the expected names.
// Nullopt can also mean that no answer came; the check on `answered` separates the two.
std::optional<ScreenshotNamer::Suggestion> suggest(const ScreenshotNamer& namer, const QString& text)
{
    QObject context;
    QEventLoop loop;
    bool answered = false;
    std::optional<ScreenshotNamer::Suggestion> result;
    namer.suggestion(text, QDateTime(QDate(2025, 1, 3), QTime(10, 0)), QCalendar(), &context, [&](auto suggestion) {
        answered = true;
        result = suggestion;
        loop.quit();
    });
    EXPECT_FALSE(answered) << "answered during the call";
    // Bounds the wait, so a lost answer fails the test instead of hanging it.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!answered)
        loop.exec();
    EXPECT_TRUE(answered);
    return result;
}

TEST(ScreenshotNamer, PrefersTheModelAndFallsBackToTheFirstLine)
{
    const QString text = QStringLiteral("  \n12:30\nMonthly statement\n  ");
    const auto name = [](const char* n) { return ScreenshotNamer::Suggestion{QString::fromUtf8(n)}; };

    FakeTitleGenerator model;
    // Turkish casing: a capital I is a dotless ı.
    EXPECT_EQ(suggest(ScreenshotNamer(&model), text), name("acme-ınvoice-2025-01-03"));
    // The model gets the text with outer blanks trimmed but its inner line break kept.
    EXPECT_EQ(model.lastText, QStringLiteral("12:30\nMonthly statement"));

    model.reply = QStringLiteral("Title");
    EXPECT_EQ(suggest(ScreenshotNamer(&model), text), name("title-2025-01-03"));

    const struct {
        const char* label;
        bool available;
        std::expected<QString, TitleGenerationError> reply;
    } fallbacks[] = {
        {"fails", true, std::unexpected(TitleGenerationError::modelFailed)},
        {"empty slug", true, QStringLiteral("!!!")},
        {"unavailable", false, QStringLiteral("never asked")},
    };
    // Each case ends with the first meaningful line: "12:30" has no letters, so "Monthly
    // statement" is used. "!!!" is a successful reply that leaves no slug and must fall back like
    // an error.
    for (const auto& c : fallbacks) {
        SCOPED_TRACE(c.label);
        FakeTitleGenerator fallback;
        fallback.available = c.available;
        fallback.reply = c.reply;
        EXPECT_EQ(suggest(ScreenshotNamer(&fallback), text), name("monthly-statement-2025-01-03"));
        EXPECT_EQ(fallback.asked, c.available ? 1 : 0);
    }
    EXPECT_EQ(suggest(ScreenshotNamer(), text), name("monthly-statement-2025-01-03"));
}

TEST(ScreenshotNamer, GivesNothingForBlankOrMeaninglessText)
{
    FakeTitleGenerator model;
    EXPECT_EQ(suggest(ScreenshotNamer(&model), QStringLiteral(" \n\t\u2028 ")), std::nullopt);
    // Blank text is answered without troubling the model, although it is available.
    EXPECT_EQ(model.asked, 0);
    EXPECT_EQ(suggest(ScreenshotNamer(), QStringLiteral("12:30\n!!!!")), std::nullopt);
    // Over a million combining marks with no base letter: large input that still must yield no
    // name.
    EXPECT_EQ(suggest(ScreenshotNamer(), QString(QChar(0x0301)).repeated(1 << 20)), std::nullopt);
}

} // namespace

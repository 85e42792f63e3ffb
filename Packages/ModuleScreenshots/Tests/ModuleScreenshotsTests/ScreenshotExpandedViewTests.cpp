/*
 * Shows a ScreenshotExpandedView over a real assistant and index and checks its texts, rows,
 * actions, measures and problem states. Rows do not come from recognition: PageFixture writes them
 * into the index itself, which exists only after start(), and a refresh or a new query then brings
 * them to the page. Opening and revealing a file are recorded as paths, so no other program is
 * launched. Waiting turns only the event loop; the virtual clock stands still in these tests.
 */
#include "FakeTextRecognizer.h"
#include "IndexTestSupport.h"

#include <ModuleScreenshots/Models/ScreenshotSettings.h>
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>
#include <ModuleScreenshots/Views/ScreenshotExpandedView.h>
#include <ModuleScreenshots/Views/ScreenshotThumbnail.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ModuleScreenshots;

namespace {

struct PageFixture {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Screenshots"));
    HubCore::InMemoryDefaults defaults;
    ScreenshotSettings settings{defaults};
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    // Read when the assistant opens its index and not when the fixture is built, so a test can
    // still change it before start().
    QString indexPath = dir.filePath(QStringLiteral("index.sqlite"));
    std::unique_ptr<ScreenshotAssistant> assistant;
    QStringList opened;
    QStringList revealed;

    // With false the screenshot folder is left missing, and start() then ends in the folder
    // problem.
    explicit PageFixture(bool folderExists = true)
    {
        if (folderExists)
            QDir().mkpath(folder);
        ScreenshotAssistant::Environment environment;
        environment.recognizer = std::make_shared<FakeTextRecognizer>();
        environment.makeIndex = [this](QObject* context, auto answer) {
            ScreenshotIndex::open(indexPath, context, answer);
        };
        environment.activityCenter = &poster;
        environment.scheduler = &scheduler;
        environment.systemFolder = [this] { return folder; };
        assistant = std::make_unique<ScreenshotAssistant>(settings, QStringLiteral("screenshots"),
                                                          std::move(environment));
    }
    // Runs the loop until the condition holds or 20 real seconds pass, then asks once more, so a
    // condition met by the very last turn still counts.
    template <class Done>
    bool wait(const Done& done)
    {
        QDeadlineTimer deadline(20000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    bool start()
    {
        bool started = false;
        assistant->start([&] { started = true; });
        return wait([&] { return started; });
    }
    // The page uses the assistant and writes to the lists of this fixture, so it must be destroyed
    // first. Tests get that by declaring it after the fixture.
    std::unique_ptr<ScreenshotExpandedView> page()
    {
        auto view = std::make_unique<ScreenshotExpandedView>(
            *assistant, ScreenshotFileActions{[this](const QString& p) { opened.append(p); },
                                              [this](const QString& p) { revealed.append(p); }});
        view->resize(420, 500);
        view->show();
        return view;
    }
    // Call start() first, as the row goes through the assistant's index. The file is created too,
    // though empty, because a row whose file is missing would not be listed. The date is fixed so
    // its text can be compared, and the page is not refreshed here.
    void addRow(const QString& name, const QString& text)
    {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(IndexTestSupport::await<ScreenshotRecord>([&](QObject* c, auto a) {
            assistant->index()->upsert(path, QFileInfo(path).completeBaseName(), text,
                                       QDateTime(QDate(2026, 12, 17), QTime(9, 41)), std::nullopt, c, a);
        }));
    }
};

// Joins the text of every label in the state view with a bar, so callers look for a part of it and
// do not depend on which label holds the title. The view must not be null.
QString stateTitle(QWidget* state)
{
    QStringList texts;
    for (auto* label : state->findChildren<QLabel*>())
        texts.append(label->text());
    return texts.join(QLatin1Char('|'));
}

// Uses an index without rows, so the state shown depends on the query alone: "No screenshots yet"
// without one, "No matches" with one.
TEST(ScreenshotExpandedView, ShowsTheEmptyStatesAndSearchesAsTyped)
{
    PageFixture f;
    ASSERT_TRUE(f.start());
    auto page = f.page();
    ASSERT_NE(page->stateView(), nullptr);
    EXPECT_TRUE(stateTitle(page->stateView()).contains(QStringLiteral("No screenshots yet")));
    EXPECT_TRUE(page->searchBar()->isVisible());
    EXPECT_FALSE(page->clearButton()->isVisible());

    // Only spaces: as typed, no matches, and the clear button shows.
    QTest::keyClicks(page->searchField(), QStringLiteral("  "));
    // Two spaces reach the assistant untrimmed and in the same turn as the key presses. They count
    // as a query, which is why the state text changes and the clear button appears.
    EXPECT_EQ(f.assistant->query(), QStringLiteral("  "));
    EXPECT_TRUE(page->clearButton()->isVisible());
    EXPECT_TRUE(stateTitle(page->stateView()).contains(QStringLiteral("No matches")));
    page->clearButton()->click();
    // Clearing has to empty both the assistant's query and the field, or the two would disagree
    // about what is being searched.
    EXPECT_EQ(f.assistant->query(), QString());
    EXPECT_EQ(page->searchField()->text(), QString());
}

TEST(ScreenshotExpandedView, ListsRowsThatOpenAndRevealTheirFiles)
{
    PageFixture f;
    ASSERT_TRUE(f.start());
    // Too long for the row, and with a right-to-left override and a control character inside. The
    // row must hand the name back unchanged, since it is compared in full below.
    const QString longName = QStringLiteral("quarterly-financial-report-for-the-northern-region-\u202e\u0007-2025.png");
    // The row shows the first line that says something: "12:30" is passed over for "Monthly
    // statement". The other row has only "!!" and shows no line at all.
    f.addRow(longName, QStringLiteral("12:30\nMonthly statement"));
    f.addRow(QStringLiteral("plain.png"), QStringLiteral("!!"));
    auto page = f.page();
    f.assistant->refreshResults();
    ASSERT_TRUE(f.wait([&] { return page->rows().size() == 2; }));
    EXPECT_EQ(page->stateView(), nullptr);

    ScreenshotRow* first = nullptr;
    // Finds the row by its name, so the test does not depend on the order of the list.
    for (ScreenshotRow* row : page->rows()) {
        if (row->nameText() == longName)
            first = row;
        else
            EXPECT_EQ(row->lineText(), QString()) << "no meaningful line";
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lineText(), QStringLiteral("Monthly statement"));
    EXPECT_EQ(first->dateText(), ScreenshotRow::formattedDate(QDateTime(QDate(2026, 12, 17), QTime(9, 41))));
    // findChildren follows the order of the children, and the name is the first of the row's
    // texts.
    auto* name = first->findChildren<HubDesign::OneLineText*>().first();
    EXPECT_EQ(name->elideMode(), Qt::ElideMiddle);

    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(f.opened.isEmpty()) << "a single click does nothing";
    QTest::mouseDClick(first, Qt::LeftButton);
    // Exactly one entry, so the first press of the double click did not open the file a second
    // time.
    EXPECT_EQ(f.opened, QStringList{first->record().path});
    first->folderButton()->click();
    EXPECT_EQ(f.revealed, QStringList{first->record().path});
    EXPECT_EQ(first->folderButton()->accessibleName(), QStringLiteral("Show in File Manager"));

    // To assistive technologies the row is one element holding its children, and "Open" opens.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(first);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Grouping);
    EXPECT_EQ(element->text(QAccessible::Name), longName);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(first->folderButton());
    // indexOfChild gives -1 for an element that is not a child, so 0 or more means a screen reader
    // can get from the row to its button.
    EXPECT_GE(element->indexOfChild(button), 0) << "the folder button stays reachable";
    ASSERT_NE(element->actionInterface(), nullptr);
    EXPECT_EQ(element->actionInterface()->actionNames(), QStringList{QStringLiteral("Open")});
    element->actionInterface()->doAction(QStringLiteral("Open"));
    // One path from the double click and one from the action: both ways lead to the same file.
    EXPECT_EQ(f.opened, (QStringList{first->record().path, first->record().path}));
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.opened.size(), 2) << "no other action opens";
}

// The time given has 30 seconds in it and none of the expected texts show them. The four locales
// also differ in the order of day and month and in the use of AM.
TEST(ScreenshotRow, WritesItsDateWithHoursAndMinutesInEveryLocale)
{
    struct Row {
        const char* name;
        QLocale locale;
        // Kept as UTF-8 bytes and converted when compared.
        const char* shown;
    };
    // The C locale is what a C.UTF-8 session gets; its own short time carries seconds. Each
    // locale orders month and day its own way.
    const Row rows[] = {
        {"C", QLocale::c(), "Dec 17, 09:41"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "Dec 17, 9:41 AM"},
        {"tr_TR", QLocale(QLocale::Turkish, QLocale::Turkey), "17 Ara 09:41"},
        {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), "17 Dec, 09:41"},
    };
    // The default locale belongs to the whole process, so it is saved here and put back after the
    // loop; otherwise later tests would format dates in the last one used.
    const QLocale before;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QLocale::setDefault(row.locale);
        EXPECT_EQ(ScreenshotRow::formattedDate(QDateTime(QDate(2026, 12, 17), QTime(9, 41, 30))),
                  QString::fromUtf8(row.shown));
    }
    QLocale::setDefault(before);
}

// Checks the date as laid out and not just as text: in each language its label must be at least as
// wide as the words it holds.
TEST(ScreenshotRow, ShowsItsDateWholeInThePageLanguage)
{
    const struct {
        QLocale locale;
        const char* shown;
    } languages[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Dec 17, 9:41 AM"},
        {QLocale(QLocale::Turkish, QLocale::Turkey), "17 Ara 09:41"},
    };
    const QLocale before;
    for (const auto& language : languages) {
        SCOPED_TRACE(language.shown);
        // Set before the page and its rows are built, as the row takes its date text from the
        // default locale.
        QLocale::setDefault(language.locale);
        PageFixture f;
        ASSERT_TRUE(f.start());
        f.addRow(QStringLiteral("one.png"), QStringLiteral("First line"));
        auto page = f.page();
        page->resize(660, 400);
        page->show();
        f.assistant->refreshResults();
        ASSERT_TRUE(f.wait([&] { return page->rows().size() == 1; }));
        // Lets the new row be laid out, since its width means nothing before that.
        QCoreApplication::processEvents();
        ScreenshotRow* row = page->rows().first();
        EXPECT_EQ(row->dateText(), QString::fromUtf8(language.shown));
        // The date is the last of the row's texts, after the name and the line.
        auto* date = row->findChildren<HubDesign::OneLineText*>().last();
        EXPECT_EQ(date->text(), QString::fromUtf8(language.shown));
        // The date is never shortened with an ellipsis, so a label narrower than its text would
        // cut characters off.
        EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text())) << "cut";
    }
    QLocale::setDefault(before);
}

TEST(ScreenshotExpandedView, KeepsItsMeasuresAndFonts)
{
    PageFixture f;
    ASSERT_TRUE(f.start());
    f.addRow(QStringLiteral("one.png"), QStringLiteral("First line"));
    f.addRow(QStringLiteral("two.png"), QStringLiteral("Second line"));
    auto page = f.page();
    // Both texts contain "line", so this query finds both rows, and setting it also brings them to
    // the page without a separate refresh.
    f.assistant->setQuery(QStringLiteral("line"));
    ASSERT_TRUE(f.wait([&] { return page->rows().size() == 2; }));

    EXPECT_EQ(page->layout()->spacing(), 10) << "page stack";
    auto* bar = page->searchBar()->layout();
    EXPECT_EQ(bar->contentsMargins(), QMargins(12, 8, 12, 8));
    EXPECT_EQ(bar->spacing(), 8);
    EXPECT_EQ(page->searchField()->font().pixelSize(), 13);
    EXPECT_EQ(page->searchField()->font().weight(), QFont::Normal);
    EXPECT_EQ(page->clearButton()->iconSize(), QSize(13, 13));

    ScreenshotRow* row = page->rows().first();
    // Rows carry no gap of their own. It comes from the layout of the widget that holds them.
    EXPECT_EQ(row->parentWidget()->layout()->spacing(), 6) << "rows apart";
    auto* thumbnail = row->findChild<ScreenshotThumbnail*>();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->size(), QSize(52, 34));
    const auto texts = row->findChildren<HubDesign::OneLineText*>();
    // Fatal, because the table below takes the three texts by position: name, first line, date.
    ASSERT_EQ(texts.size(), 3);
    const struct {
        const char* what;
        HubDesign::OneLineText* text;
        int pixelSize;
        Qt::TextElideMode elide;
    } lines[] = {
        {"name", texts[0], 13, Qt::ElideMiddle},
        {"first line", texts[1], 11, Qt::ElideRight},
        {"date", texts[2], 11, Qt::ElideNone},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.what);
        EXPECT_EQ(line.text->font().pixelSize(), line.pixelSize);
        EXPECT_EQ(line.text->font().weight(), QFont::Normal);
        EXPECT_EQ(line.text->elideMode(), line.elide);
    }
    EXPECT_EQ(texts[0]->parentWidget()->layout()->spacing(), 2) << "name and line";
    // Name and line share one container, whose right edge serves below as the edge of the whole
    // text block.
    EXPECT_EQ(texts[0]->parentWidget(), texts[1]->parentWidget());
    EXPECT_EQ(row->folderButton()->size(), QSize(30, 30));
    EXPECT_EQ(row->folderButton()->iconSize(), QSize(14, 14));
    // The date and the button sit at the trailing edge, at least 8 apart from the texts. Rows
    // can arrive just before the turn that shows their children and lays them out.
    QCoreApplication::sendPostedEvents();
    // The first call delivers everything waiting, which can itself post new layout requests. This
    // second one carries those out, so the positions below are final.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GE(texts[2]->geometry().left() - texts[0]->parentWidget()->geometry().right(), 8);
    // The date ends before the button begins, so the two do not overlap.
    EXPECT_LT(texts[2]->geometry().right(), row->folderButton()->geometry().left());
}

// Each problem has its own block and fixture. Both hide the search field, but only the folder
// problem offers a button to try again.
TEST(ScreenshotExpandedView, AProblemHidesTheFieldAndTheRows)
{
    {
        SCOPED_TRACE("folder");
        PageFixture f(false);
        ASSERT_TRUE(f.start());
        // A query is set on purpose: the problem has to win over the "No matches" state it would
        // otherwise lead to.
        f.assistant->setQuery(QStringLiteral("typed"));
        auto page = f.page();
        EXPECT_FALSE(page->searchBar()->isVisible());
        EXPECT_TRUE(stateTitle(page->stateView()).contains(QStringLiteral("Can't read the screenshot folder")));
        auto buttons = page->findChildren<HubDesign::PillButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.first()->text(), QStringLiteral("Try Again"));
        // The folder is back before the click, so the retry succeeds within it and the field is
        // visible again without turning the loop.
        QDir().mkpath(f.folder);
        buttons.first()->click();
        EXPECT_EQ(f.assistant->problem(), std::nullopt);
        EXPECT_TRUE(page->searchBar()->isVisible());
    }
    {
        SCOPED_TRACE("index");
        PageFixture f;
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement. The path set next runs through this plain file as if it were a folder, so
        // the index cannot be opened.
        QFile(f.indexPath).open(QIODevice::WriteOnly);
        f.indexPath += QStringLiteral("/inside-a-file.sqlite");
        TestSupport::ExpectedMessages expected;
        // Has to be announced before start(), which is when the warning is logged.
        expected.expectWarning(QRegularExpression(QStringLiteral("Could not open the screenshot index")));
        ASSERT_TRUE(f.start());
        auto page = f.page();
        EXPECT_FALSE(page->searchBar()->isVisible());
        EXPECT_TRUE(stateTitle(page->stateView()).contains(QStringLiteral("The search index could not be opened")));
        EXPECT_TRUE(page->findChildren<HubDesign::PillButton*>().isEmpty());
    }
}

} // namespace

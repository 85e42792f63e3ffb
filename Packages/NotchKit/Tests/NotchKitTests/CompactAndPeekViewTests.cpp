/*
 * Checks the compact island and the peek by building the real widgets on an island model and
 * reading back their IDs, geometry and accessible names. Model and view feed each other: a view is
 * sized from the model's metrics, and what it then measures in its own layout moves those metrics.
 * This passes through posted events, so widget geometry is read only once the island has settled
 * or the posted events have been flushed.
 */
#include "ActivityFixtures.h"
#include "IslandViewFixture.h"

#include <NotchKit/Views/CompactView.h>
#include <NotchKit/Views/PeekView.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PeekLayout.h>

#include <gtest/gtest.h>

using namespace NotchKit;
using namespace IslandViews;

namespace {

// `count` modules, each on and with an indicator, named m1, m2, ...
Island withIndicators(int count, NotchGeometry geometry = pill())
{
    std::vector<std::unique_ptr<ViewModule>> list;
    QStringList ids;
    for (int index = 1; index <= count; ++index) {
        ids.append(QStringLiteral("m%1").arg(index));
        // ids.last() reads back the ID appended one line earlier, so the modules and the order of
        // IDs stay in step: a count of 3 gives m1 to m3 with the texts I1 to I3.
        list.push_back(std::make_unique<ViewModule>(ids.last(), QStringLiteral("I%1").arg(index)));
    }
    return Island(std::move(list), ids, geometry);
}

// Shows `view` at the size the island's metrics give it now.
void present(QWidget& view, const Island& island)
{
    // The size is a snapshot. If the metrics move later, this helper does not resize the view
    // again.
    view.resize(island.model->metrics().size.toSize());
    view.show();
    // Runs pending layout requests now, so callers can read geometry without an event loop.
    QCoreApplication::sendPostedEvents();
}

NotchActivity peekOf(NotchActivity::Style style, std::optional<QString> message = std::nullopt,
                     NotchActivity::ContentFactory content = {})
{
    // An empty factory is replaced by one that makes a plain widget. A factory that returns null
    // is not empty and is passed on as it is.
    if (!content)
        content = [](QWidget* parent) { return new QWidget(parent); };
    // A fresh identifier on each call, so two peeks with the same text are still different
    // activities.
    return NotchActivity(QUuid::createUuid(), QStringLiteral("m1"), NotchActivity::Priority::normal,
                         NotchActivity::Lifetime::automatic(), style, QStringLiteral("Note"), std::move(message),
                         std::nullopt, false, false, {}, std::move(content));
}

} // namespace

// The left side takes (count + 1) / 2 indicators in the order of the IDs: of 5, three go left and
// two go right.
TEST(CompactView, splitsTheIndicatorsHalfRoundedUpToTheLeft)
{
    struct Row {
        int count;
        QStringList leading;
        QStringList trailing;
    } rows[] = {
        {1, {"m1"}, {}},
        {3, {"m1", "m2"}, {"m3"}},
        {4, {"m1", "m2"}, {"m3", "m4"}},
        {5, {"m1", "m2", "m3"}, {"m4", "m5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        Island island = withIndicators(row.count);
        CompactView view(*island.model);
        EXPECT_EQ(view.leadingIDs(), row.leading);
        EXPECT_EQ(view.trailingIDs(), row.trailing);
    }
}

TEST(CompactView, keepsTheCameraFreeAndItsIndicatorsAgainstTheOuterEnds)
{
    struct Row {
        const char* name;
        NotchGeometry geometry;
        // Width the camera takes out of the middle; a pill has none.
        int gap;
    } rows[] = {{"pill", pill(), 0}, {"notch", notch(), 185}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Island island = withIndicators(1, row.geometry);
        island.settle();
        CompactView view(*island.model);
        present(view, island);

        EXPECT_EQ(view.cameraSpacer()->width(), row.gap);
        const QRect leading(view.leadingSide()->mapTo(&view, QPoint(0, 0)), view.leadingSide()->size());
        EXPECT_EQ(leading.left(), 14) << "against the left end, inside the inset";
        // Both halves share what the gap leaves, so this is where the gap starts. An indicator
        // that reached past it would sit under the camera.
        EXPECT_LE(leading.right(), (view.width() - row.gap) / 2);
        EXPECT_GT(leading.width(), 0);
        EXPECT_EQ(view.trailingSide()->width(), 0) << "the right side is empty";
        // The empty side itself shrinks to 0, so the halves have to be compared through the
        // parents that hold them.
        EXPECT_EQ(view.trailingSide()->parentWidget()->width(), view.leadingSide()->parentWidget()->width())
            << "but still takes its half of the width";
    }
}

TEST(CompactView, aGrowingIndicatorWidensTheIsland)
{
    Island island = withIndicators(2);
    island.settle();
    CompactView view(*island.model);
    present(view, island);
    // Read after the view is laid out, so that the growth measured below comes from the longer
    // label alone.
    const double before = island.model->metrics().size.width();
    EXPECT_DOUBLE_EQ(view.sideWidth(), view.leadingSide()->width());

    // Nothing resizes the view here: the new text has to travel through the layout to sideWidth
    // and from there to the model's metrics.
    island.module(QStringLiteral("m1"))->lastIndicator->setText(QStringLiteral("A much longer label"));
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(view.sideWidth(), 100);
    EXPECT_GT(island.model->metrics().size.width(), before + 100);
}

TEST(CompactView, buildsAnIndicatorOnlyForTheModulesThatShowOne)
{
    std::vector<std::unique_ptr<ViewModule>> list;
    list.push_back(std::make_unique<ViewModule>(QStringLiteral("m1"), QStringLiteral("I1")));
    // Made without an indicator text, so its compact view must not even be asked for.
    list.push_back(std::make_unique<ViewModule>(QStringLiteral("m2")));
    Island island(std::move(list), {"m1", "m2"});
    CompactView view(*island.model);
    EXPECT_EQ(view.leadingIDs(), QStringList{"m1"});
    EXPECT_EQ(island.module(QStringLiteral("m1"))->compactViewCalls, 1);
    EXPECT_EQ(island.module(QStringLiteral("m2"))->compactViewCalls, 0);

    // The view exists already. As the second of two, m2 has to turn up on the right, and its
    // compact view is built once.
    island.module(QStringLiteral("m2"))->setIndicator(QStringLiteral("I2"));
    island.settle();
    EXPECT_EQ(view.leadingIDs(), QStringList{"m1"});
    EXPECT_EQ(view.trailingIDs(), QStringList{"m2"});
    EXPECT_EQ(island.module(QStringLiteral("m2"))->compactViewCalls, 1);
}

TEST(PeekView, keepsAShowcaseClearOfTheCameraAndTheEdges)
{
    struct Row {
        const char* name;
        NotchActivity::Style style;
        NotchGeometry geometry;
        // Distances from the content to the left, top, right and bottom edges; zero means it fills
        // the view. The notch changes only the top of a showcase: 40 instead of 20, which is 8
        // below its height of 32.
        QMargins margins;
    } rows[] = {
        {"showcase on a pill", NotchActivity::Style::showcase, pill(), QMargins(22, 20, 22, 18)},
        {"showcase under a 32 high notch", NotchActivity::Style::showcase, notch(32), QMargins(22, 40, 22, 18)},
        {"standard", NotchActivity::Style::standard, notch(32), QMargins()},
        {"preview", NotchActivity::Style::preview, pill(), QMargins()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Island island({}, {}, row.geometry);
        PeekView view(peekOf(row.style), *island.model);
        view.resize(440, 160);
        view.show();
        QCoreApplication::sendPostedEvents();
        const QRect content = view.content()->geometry();
        // right() and bottom() of a QRect name the last pixel inside, hence the extra 1: content
        // that fills a width of 440 has right() 439, and 440 - 439 - 1 = 0.
        EXPECT_EQ(QMargins(content.left(), content.top(), view.width() - content.right() - 1,
                           view.height() - content.bottom() - 1),
                  row.margins);
    }
}

TEST(PeekView, readsAsTheTitleAndTheMessage)
{
    Island island({}, {});
    PeekView withMessage(peekOf(NotchActivity::Style::standard, QStringLiteral("Saved")), *island.model);
    PeekView titleOnly(peekOf(NotchActivity::Style::standard), *island.model);
    EXPECT_EQ(withMessage.accessibleName(), QStringLiteral("Note, Saved"));
    EXPECT_EQ(titleOnly.accessibleName(), QStringLiteral("Note"));

    PeekView empty(peekOf(NotchActivity::Style::standard, std::nullopt, [](QWidget*) { return nullptr; }),
                   *island.model);
    EXPECT_EQ(empty.content(), nullptr);
}

TEST(PeekView, reportsTheWiderSideOfItsLayoutToTheIsland)
{
    Island island = withIndicators(1);
    const auto wideContent = [](QWidget* parent) -> QWidget* {
        auto* wide = new QWidget;
        wide->setFixedSize(180, 20);
        auto* narrow = new QWidget;
        narrow->setFixedSize(30, 20);
        return new HubDesign::PeekLayout({wide}, {narrow}, parent);
    };
    const NotchActivity activity = peekOf(NotchActivity::Style::standard, std::nullopt, wideContent);
    island.post(activity);
    // The peek has to be showing, or the width below would belong to another state.
    ASSERT_EQ(island.model->state(), NotchState::peek(activity.id()));
    const double minimumWidth = island.model->metrics().size.width();

    PeekView view(activity, *island.model);
    present(view, island);
    EXPECT_GT(island.model->metrics().size.width(), minimumWidth);
    // Both sides get the width of the wider one, so 180 and 30 need at least 360, not 210.
    EXPECT_GE(island.model->metrics().size.width(), 2 * 180.0);
}

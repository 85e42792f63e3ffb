/*
 * Checks how ActivityQueue merges, orders and removes entries, without a clock: the arrival time
 * and the merge window are passed to each enqueue call. queueOf builds a queue from short
 * literals, and titles flattens it to a list, so one comparison covers both content and order.
 */
#include "ActivityFixtures.h"

#include <NotchKit/State/ActivityQueue.h>

#include <gtest/gtest.h>

using NotchKit::ActivityQueue;
using NotchKit::NotchActivity;
using Priority = NotchActivity::Priority;

namespace {

constexpr double window = 1.5;

QStringList titles(const ActivityQueue& queue)
{
    QStringList list;
    for (const NotchActivity& activity : queue.activities())
        list << activity.title();
    return list;
}

struct Post {
    const char* module;
    double at;
    const char* title;
    Priority priority = Priority::normal;
};

// Enqueues in list order, which settles ties between equal priorities. The times are seconds and
// should not decrease along the list.
ActivityQueue queueOf(std::initializer_list<Post> posts)
{
    ActivityQueue queue;
    for (const Post& post : posts)
        queue.enqueue(makeActivity({.moduleID = QString::fromUtf8(post.module),
                                    .priority = post.priority,
                                    .title = QString::fromUtf8(post.title)}),
                      post.at, window);
    return queue;
}

} // namespace

TEST(ActivityQueue, mergesPostsOfOneModuleWithinTheWindow)
{
    struct Row {
        const char* name;
        ActivityQueue queue;
        QStringList expected;
    };
    // The window counts from the entry being replaced, not from the first of a chain: a3 at 2.0
    // replaces a2 from 1.0, though a1 came at 0. In the last row a3 removes a2, 0.4 s old, but not
    // a1, 2 s old. The new entry counts as a new arrival, so a2 lands behind b1.
    const Row rows[] = {
        {"boundary included", queueOf({{"A", 0, "a1"}, {"A", 1.5, "a2"}}), {"a2"}},
        {"just outside", queueOf({{"A", 0, "a1"}, {"A", 1.6, "a2"}}), {"a1", "a2"}},
        {"chain of posts", queueOf({{"A", 0, "a1"}, {"A", 1.0, "a2"}, {"A", 2.0, "a3"}}), {"a3"}},
        {"merged one goes behind", queueOf({{"A", 0, "a1"}, {"B", 0.5, "b1"}, {"A", 1.0, "a2"}}), {"b1", "a2"}},
        {"priority plays no part",
         queueOf({{"A", 0, "critical", Priority::critical}, {"A", 1, "low", Priority::low}}),
         {"low"}},
        {"other modules untouched", queueOf({{"A", 0, "a1"}, {"B", 0.2, "b1"}, {"C", 0.4, "c1"}}), {"a1", "b1", "c1"}},
        {"only entries inside the window go",
         queueOf({{"A", 0, "a1", Priority::high}, {"A", 1.6, "a2"}, {"A", 2.0, "a3"}}),
         {"a1", "a3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(titles(row.queue), row.expected);
    }
}

// Equal priorities keep their arrival order: n3 comes after the high and low posts, yet stays
// right behind n2.
TEST(ActivityQueue, ordersByPriorityThenArrival)
{
    const ActivityQueue queue = queueOf({{"A", 0, "n1"},
                                         {"B", 0, "n2"},
                                         {"C", 0, "high", Priority::high},
                                         {"D", 0, "low", Priority::low},
                                         {"E", 0, "n3"},
                                         {"F", 0, "critical", Priority::critical},
                                         {"G", 0, "high2", Priority::high}});
    EXPECT_EQ(titles(queue), (QStringList{"critical", "high", "high2", "n1", "n2", "n3", "low"}));
    ASSERT_NE(queue.head(), nullptr);
    EXPECT_EQ(queue.head()->title(), QStringLiteral("critical"));
    EXPECT_EQ(queue.count(), 7u);
}

TEST(ActivityQueue, removesByIdAndByModule)
{
    ActivityQueue queue = queueOf({{"A", 0, "a1"}, {"B", 0, "b1"}, {"C", 0, "c1", Priority::high}});
    const NotchActivity repeated = makeActivity({.moduleID = QStringLiteral("R"), .title = QStringLiteral("r")});
    // These two calls follow three in queueOf, which makes the 5 sequence numbers checked at the
    // end. Removing by id must take both entries, not just the first match.
    queue.enqueue(repeated, 0, window);
    queue.enqueue(repeated, 5, window); // after the window: two entries with one id
    EXPECT_EQ(titles(queue), (QStringList{"c1", "a1", "b1", "r", "r"}));

    queue.remove(QUuid::createUuid());
    queue.removeAll(QStringLiteral("nobody"));
    EXPECT_EQ(titles(queue), (QStringList{"c1", "a1", "b1", "r", "r"}));

    queue.remove(repeated.id());
    EXPECT_EQ(titles(queue), (QStringList{"c1", "a1", "b1"}));
    queue.removeAll(QStringLiteral("C"));
    EXPECT_EQ(titles(queue), (QStringList{"a1", "b1"}));

    queue.removeAll(QStringLiteral("A"));
    queue.removeAll(QStringLiteral("B"));
    EXPECT_EQ(queue.head(), nullptr);
    EXPECT_EQ(queue.nextSequence(), 5); // never reset, also not when empty
}

/*
 * Checks equality of command outcomes by comparing a shared base with variants that change its
 * status, detail or sentence.
 */
#include <HubCore/Module/CommandOutcome.h>

#include <gtest/gtest.h>

using HubCore::CommandOutcome;
using HubCore::HubStatus;

TEST(CommandOutcome, equalOnlyWhenAllFourFieldsAre)
{
    const CommandOutcome base(QStringLiteral("Paused the timer."), QStringLiteral("Timer"), QStringLiteral("Paused"));
    // Leaving the status out must mean none, or the "explicit none" row could not expect equality.
    EXPECT_EQ(base.status, std::nullopt);
    struct Row {
        const char* name;
        CommandOutcome other;
        bool equal;
    };
    const Row rows[] = {
        {"explicit none", CommandOutcome(base.sentence, base.title, base.detail, std::nullopt), true},
        {"status ok", CommandOutcome(base.sentence, base.title, base.detail, HubStatus::ok), false},
        {"other detail", CommandOutcome(base.sentence, base.title, QStringLiteral("Running")), false},
        {"other sentence", CommandOutcome(QStringLiteral("Paused."), base.title, base.detail), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(base == row.other, row.equal);
    }
    // The rows only compare a status with none; this covers two different statuses that are both
    // set.
    EXPECT_NE(CommandOutcome(base.sentence, base.title, base.detail, HubStatus::ok),
              CommandOutcome(base.sentence, base.title, base.detail, HubStatus::warning));
}

/*
 * Feeds hand-written folder listings to the tracker and checks which items each one finishes. No
 * disk or clock is involved: one call to update is one listing, and the tracker's memory of
 * earlier listings decides the result. The table covers the finishing rules, and the last test
 * follows how long an unfinished file keeps asking for another look.
 */
#include <NotchKit/SystemEvents/DownloadTracker.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NotchKit::DownloadTracker;
using NotchKit::FolderEntry;

namespace {

FolderEntry file(const char* name, qint64 size) { return {QString::fromUtf8(name), size, false}; }
FolderEntry folder(const char* name) { return {QString::fromUtf8(name), 4096, true}; }

// The names are exactly those this one listing must finish, in order; an empty list means nothing
// may finish yet.
struct Step {
    std::vector<FolderEntry> listing;
    std::vector<std::string> finished;
};

struct TrackerCase {
    // Also becomes the test's name suffix, so it may hold just letters, digits and underscores.
    const char* name;
    std::vector<FolderEntry> initial;
    std::vector<Step> steps;
};

// Keeps the order of the entries, so the comparison also checks the tracker's sorting.
std::vector<std::string> names(const std::vector<FolderEntry>& entries)
{
    std::vector<std::string> out;
    for (const FolderEntry& entry : entries)
        out.push_back(entry.name.toStdString());
    return out;
}

class DownloadTrackerCases : public testing::TestWithParam<TrackerCase> {};

TEST_P(DownloadTrackerCases, FinishesItemsAtTheRightListing)
{
    const TrackerCase& row = GetParam();
    // One tracker lives through all steps of a case, since each result depends on the listings
    // before it.
    DownloadTracker tracker(row.initial);
    for (std::size_t i = 0; i < row.steps.size(); ++i)
        EXPECT_EQ(names(tracker.update(row.steps[i].listing)), row.steps[i].finished) << "listing " << i + 1;
}

// A file finishes when two listings in a row show the same non-zero size: with 5, 9, 9 the second
// differs from the first, so the third finishes it. A folder needs no second look, but waits while
// a temporary sibling such as unpacked.download exists. Vanishing resets the memory: 5, gone, 5, 5
// finishes at the fourth listing, not the third.
INSTANTIATE_TEST_SUITE_P(
    Listings, DownloadTrackerCases,
    testing::Values(
        TrackerCase{"presentAtStartNeverEvenWhenGrowing",
                    {file("old.iso", 10)},
                    {{{file("old.iso", 20)}, {}}, {{file("old.iso", 20)}, {}}, {{file("old.iso", 20)}, {}}}},
        TrackerCase{"copiedWholeAtSecondListing", {}, {{{file("a.pdf", 5)}, {}}, {{file("a.pdf", 5)}, {"a.pdf"}}}},
        TrackerCase{"growingWaitsUntilSizeHolds",
                    {},
                    {{{file("a.pdf", 5)}, {}}, {{file("a.pdf", 9)}, {}}, {{file("a.pdf", 9)}, {"a.pdf"}}}},
        TrackerCase{"temporaryNameNeverAnnouncedAndFinalAfterRename",
                    {},
                    {{{file("a.zip.crdownload", 5)}, {}},
                     {{file("a.zip.crdownload", 9)}, {}},
                     {{file("a.zip", 9)}, {}},
                     {{file("a.zip", 9)}, {"a.zip"}}}},
        TrackerCase{"placeholderWaitsWhileSiblingExists",
                    {},
                    {{{file("a.zip", 0), file("a.zip.part", 5)}, {}},
                     {{file("a.zip", 0), file("a.zip.part", 9)}, {}},
                     {{file("a.zip", 9)}, {}},
                     {{file("a.zip", 9)}, {"a.zip"}}}},
        TrackerCase{"temporaryExtensionComparedLowerCased", {}, {{{file("a.TMP", 5)}, {}}, {{file("a.TMP", 5)}, {}}}},
        TrackerCase{"folderAtFirstListing", {}, {{{folder("unpacked")}, {"unpacked"}}}},
        TrackerCase{"folderWaitsForItsSibling",
                    {},
                    {{{folder("unpacked"), file("unpacked.download", 1)}, {}}, {{folder("unpacked")}, {"unpacked"}}}},
        TrackerCase{"emptyFileNeverFinishes", {}, {{{file("e", 0)}, {}}, {{file("e", 0)}, {}}, {{file("e", 0)}, {}}}},
        TrackerCase{"removedBeforeFinishingIsDropped",
                    {},
                    {{{file("a", 5)}, {}}, {{}, {}}, {{file("a", 5)}, {}}, {{file("a", 5)}, {"a"}}}},
        TrackerCase{"severalFinishedSortedByName",
                    {},
                    {{{file("c", 1), file("a", 1), file("b", 1)}, {}},
                     {{file("b", 1), file("c", 1), file("a", 1)}, {"a", "b", "c"}}}}),
    [](const testing::TestParamInfo<TrackerCase>& row) { return std::string(row.param.name); });

TEST(DownloadTracker, StopsAskingForRechecksAfterTheLimitUntilTheSizeChanges)
{
    DownloadTracker tracker({});
    tracker.update({file("e", 0)});
    // The listing above introduced the file and is not a recheck. The loop makes one recheck fewer
    // than the limit and the call after it uses up the last; a limit of 3 would mean two passes
    // here.
    for (int recheck = 1; recheck < DownloadTracker::recheckLimit; ++recheck) {
        tracker.update({file("e", 0)});
        ASSERT_TRUE(tracker.wantsRecheck()) << "recheck " << recheck;
    }
    tracker.update({file("e", 0)});
    EXPECT_FALSE(tracker.wantsRecheck());
    // Giving up on rechecks does not forget the file; it stays pending so that a later change can
    // still finish it.
    EXPECT_TRUE(tracker.hasPending());

    // Finally written: it counts afresh and finishes once the size holds.
    EXPECT_TRUE(tracker.update({file("e", 7)}).empty());
    // Going from 0 to 7 is a change of size, which starts the count of rechecks again.
    EXPECT_TRUE(tracker.wantsRecheck());
    EXPECT_EQ(names(tracker.update({file("e", 7)})), std::vector<std::string>{"e"});
    EXPECT_FALSE(tracker.hasPending());
}

} // namespace

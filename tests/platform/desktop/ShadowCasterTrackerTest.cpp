// What the shadow map's bookkeeping asks the scene pass to draw as casters move, stop, vanish
// and the light's frame changes. The pictures themselves are checked in GlRendererTest.

#include "platform/desktop/ShadowCasterTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

using Caster = ShadowCasterTracker::Caster;

// Casters in draw order, from their keys; the index is the position in the list.
std::vector<Caster> Frame(const std::vector<std::uint64_t>& keys)
{
    std::vector<Caster> casters;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        casters.push_back({keys[i], i});
    }
    return casters;
}

std::vector<std::size_t> Sorted(std::vector<std::size_t> indices)
{
    std::sort(indices.begin(), indices.end());
    return indices;
}

// What happens to the still map in a frame.
enum class Still { Kept, Redrawn, Mended };

struct Step {
    std::string what;
    std::vector<std::uint64_t> keys;
    bool layoutChanged;
    Still still;
    std::vector<std::size_t> stillCasters; // checked when the still map is drawn or mended
    std::vector<std::uint64_t> left; // checked when mended
    std::vector<std::size_t> joined; // checked when mended
    bool redrawMoving;
    std::vector<std::size_t> moving; // checked when drawn
    bool useMovingMap;
};

void Check(const ShadowCasterTracker::Plan& plan, const Step& step)
{
    SCOPED_TRACE(step.what);
    EXPECT_EQ(plan.redrawStill, step.still == Still::Redrawn);
    EXPECT_EQ(plan.updateStill, step.still == Still::Mended);
    if (step.still != Still::Kept) {
        EXPECT_EQ(Sorted(plan.still), step.stillCasters);
    }
    if (step.still == Still::Mended) {
        EXPECT_EQ(plan.leftStill, step.left);
        EXPECT_EQ(Sorted(plan.joinedStill), step.joined);
    }
    EXPECT_EQ(plan.redrawMoving, step.redrawMoving);
    if (step.redrawMoving) {
        EXPECT_EQ(Sorted(plan.moving), step.moving);
    }
    EXPECT_EQ(plan.useMovingMap, step.useMovingMap);
}

// Ten casters; caster 4 is a held ware (keys 104, 204, 304... as it moves), 7 another ware.
TEST(ShadowCasterTrackerTest, OnlyWhatMovesIsDrawnAgainAndTheStillMapIsMendedWhereItChanged)
{
    const std::vector<std::uint64_t> rest{100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    auto with = [&](std::vector<std::pair<std::size_t, std::uint64_t>> changes) {
        std::vector<std::uint64_t> keys = rest;
        for (const auto& [index, key] : changes) {
            keys[index] = key;
        }
        return keys;
    };
    const std::vector<std::size_t> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<std::size_t> allBut4{0, 1, 2, 3, 5, 6, 7, 8, 9};
    const std::vector<std::size_t> allBut7{0, 1, 2, 3, 4, 5, 6, 8, 9};
    const std::vector<Step> steps{
        {"first frame: every caster into the still map", rest, false, Still::Redrawn, all, {}, {}, false, {},
            false},
        {"nothing moved: nothing drawn", rest, false, Still::Kept, {}, {}, {}, false, {}, false},
        {"ware picked up: mended where it stood, the ware is a mover", with({{4, 204}}), false, Still::Mended,
            allBut4, {104}, {}, true, {4}, true},
        {"dragged: only the ware is drawn", with({{4, 304}}), false, Still::Kept, {}, {}, {}, true, {4},
            true},
        {"dragged on", with({{4, 404}}), false, Still::Kept, {}, {}, {}, true, {4}, true},
        {"held still: nothing drawn, the copy still shows it", with({{4, 404}}), false, Still::Kept, {}, {},
            {}, false, {}, true},
        {"draw order changed only: nothing drawn",
            [&] {
                std::vector<std::uint64_t> keys = with({{4, 404}});
                std::swap(keys[0], keys[1]);
                return keys;
            }(),
            false, Still::Kept, {}, {}, {}, false, {}, true},
        {"a second ware starts to move: it leaves the still map, the resting one joins it",
            with({{4, 404}, {7, 207}}), false, Still::Mended, allBut7, {107}, {4}, true, {7}, true},
        {"the light's frame changed: the whole still map from what did not move since last frame",
            with({{4, 404}, {7, 307}}), true, Still::Redrawn, allBut7, {}, {}, true, {7}, true},
        {"a caster is gone: it leaves the still map, the ware that stopped joins it",
            [&] {
                std::vector<std::uint64_t> keys = with({{4, 404}, {7, 307}});
                keys.pop_back();
                return keys;
            }(),
            false, Still::Mended, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {109}, {7}, false, {}, false},
    };
    ShadowCasterTracker tracker;
    for (const Step& step : steps) {
        Check(tracker.Update(Frame(step.keys), step.layoutChanged), step);
    }
}

TEST(ShadowCasterTrackerTest, MoversAtRestJoinTheStillMapOnceAndEverythingMovingIsOneFullDraw)
{
    ShadowCasterTracker tracker;
    const std::vector<std::uint64_t> rest{1, 2, 3, 4};
    (void)tracker.Update(Frame(rest), false);
    const std::vector<std::uint64_t> moved{1, 2, 30, 4};
    EXPECT_TRUE(tracker.Update(Frame(moved), false).useMovingMap);
    int folds = 0;
    for (int frame = 0; frame < 3 * ShadowCasterTracker::kFoldAfterStillFrames; ++frame) {
        const ShadowCasterTracker::Plan& plan = tracker.Update(Frame(moved), false);
        EXPECT_FALSE(plan.redrawMoving);
        EXPECT_FALSE(plan.redrawStill);
        if (plan.updateStill) {
            ++folds;
            EXPECT_EQ(frame + 1, ShadowCasterTracker::kFoldAfterStillFrames);
            EXPECT_EQ(Sorted(plan.still), (std::vector<std::size_t>{0, 1, 2, 3}));
            EXPECT_TRUE(plan.leftStill.empty());
            EXPECT_EQ(plan.joinedStill, (std::vector<std::size_t>{2}));
        }
        EXPECT_EQ(plan.useMovingMap, frame + 1 < ShadowCasterTracker::kFoldAfterStillFrames);
    }
    EXPECT_EQ(folds, 1);

    // Every caster moved at once (the whole board slides): one draw of the still map, no copy.
    const ShadowCasterTracker::Plan& slid = tracker.Update(Frame({11, 12, 13, 14}), false);
    EXPECT_TRUE(slid.redrawStill);
    EXPECT_EQ(slid.still.size(), 4u);
    EXPECT_FALSE(slid.redrawMoving);
    EXPECT_FALSE(slid.useMovingMap);

    // Two casters that are the same mesh at the same place are two entries: one of them
    // leaving still takes the still map out of date.
    tracker.Reset();
    (void)tracker.Update(Frame({5, 5, 6}), false);
    const ShadowCasterTracker::Plan& oneLeft = tracker.Update(Frame({5, 60, 6}), false);
    EXPECT_TRUE(oneLeft.updateStill);
    EXPECT_EQ(Sorted(oneLeft.still), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(oneLeft.leftStill, (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(oneLeft.moving, (std::vector<std::size_t>{1}));
}

} // namespace
} // namespace platform

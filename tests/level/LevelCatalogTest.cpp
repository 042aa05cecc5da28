/*
 * Exercises how LevelCatalog picks a level for a progress number and which assets it admits, using
 * an in-memory source in place of asset files. A typical fixture test fills the fake's list and
 * then calls Resolve, whose first call loads the assets and fills Levels, ReplayPool and
 * lastLevel. The catalog is static state shared between tests, so SetUp installs a new fake and
 * TearDown removes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "level/LevelAssetSource.h"
#include "level/LevelCatalog.h"
#include "platform/Errors.h"

namespace tarvo {
namespace {

// Hands out whatever the test put in assets and counts the loads, so a test can tell a cached
// result from a new load.
class FakeLevelSource final : public LevelAssetSource {
public:
    std::vector<LevelAsset> assets;
    // Only scenes 1 and 2 exist; the tests use scene 9 for a missing one.
    std::set<std::string> templates{"Shelves/1/Scene1", "Shelves/2/Scene2"};
    int loads = 0;

    std::vector<LevelAsset> LoadLevelAssets() override
    {
        ++loads;
        return assets;
    }
    // The set has no lookup by string_view, so the path is copied into a string first.
    bool TemplateExists(std::string_view path) override { return templates.contains(std::string(path)); }
};

// A playable record whose ID tells which asset it came from.
LevelData Record(std::int32_t id, std::int32_t scene = 1)
{
    return LevelData{.ID = id,
        .sceneID = scene,
        .time = 100,
        .totalProductCount = 3,
        .dynamicProductSet = 1,
        .singlePush = 2,
        .roundsEmptyPlaceCount = 0};
}

class LevelCatalogTest : public ::testing::Test {
protected:
    // Not owned: the catalog holds the fake from SetUp until TearDown, and the pointer must not be
    // used after the source is replaced.
    FakeLevelSource* source = nullptr;

    void SetUp() override
    {
        auto fake = std::make_unique<FakeLevelSource>();
        // The pointer must be taken before the move, which leaves fake empty.
        source = fake.get();
        LevelCatalog::UseSource(std::move(fake));
    }
    void TearDown() override { LevelCatalog::UseSource(nullptr); }

    // Appends levels first to last, both included. Two calls with a hole between them make a gap.
    // Call it before the first Resolve, because a successful load is kept and later additions
    // would not be seen.
    void Author(std::int32_t first, std::int32_t last)
    {
        for (std::int32_t n = first; n <= last; ++n) {
            source->assets.push_back({"Level" + std::to_string(n), Record(n)});
        }
    }
};

TEST_F(LevelCatalogTest, ReplaysLevelsAboveTenPastTheLastLevel)
{
    // The pool is levels 11 to 30, and past the end the index is (progress - 31) mod 20. So 31
    // gives index 0 and level 11, 50 gives index 19 and level 30, and 51 wraps to level 11.
    Author(1, 30);
    EXPECT_EQ(LevelCatalog::Resolve(30).ID, 30);
    EXPECT_EQ(LevelCatalog::Resolve(31).ID, 11);
    EXPECT_EQ(LevelCatalog::Resolve(50).ID, 30);
    EXPECT_EQ(LevelCatalog::Resolve(51).ID, 11);
    // The largest progress must not overflow on the way: 2147483616 mod 20 is 16, which is level
    // 27.
    EXPECT_EQ(LevelCatalog::Resolve(2147483647).ID, 11 + (2147483647 - 31) % 20);
    EXPECT_EQ(LevelCatalog::ReplayPool.size(), 20u);
    EXPECT_EQ(LevelCatalog::lastLevel, 30);
    // All the lookups above share one load.
    EXPECT_EQ(source->loads, 1);
}

TEST_F(LevelCatalogTest, ProgressBelowOnePlaysLevelOne)
{
    Author(1, 12);
    // The last value is the smallest 32-bit integer, written as a subtraction because 2147483648
    // does not fit in an int.
    for (const std::int32_t progress : {0, -1, -2147483647 - 1}) {
        EXPECT_EQ(LevelCatalog::Resolve(progress).ID, 1) << progress;
    }
}

TEST_F(LevelCatalogTest, WithoutLevelOneLowProgressFollowsTheReplayRules)
{
    // Progress 0 is raised to 1 before the lookup, and level 1 is then found missing.
    Author(2, 12);
    // Key 1 is a gap: index (1 - 1) mod 2 of the pool {11, 12}.
    EXPECT_EQ(LevelCatalog::Resolve(0).ID, 11);
}

TEST_F(LevelCatalogTest, WithTenOrFewerLevelsThePoolHoldsThemAll)
{
    // No level is above 10, so the pool is 1 to 8: progress 9 takes index 0, and 16 takes index 7,
    // which is level 8.
    Author(1, 8);
    EXPECT_EQ(LevelCatalog::ReplayPool.size(), 0u); // not loaded yet
    EXPECT_EQ(LevelCatalog::Resolve(9).ID, 1);
    EXPECT_EQ(LevelCatalog::Resolve(16).ID, 8);
    EXPECT_EQ(LevelCatalog::ReplayPool.size(), 8u);
}

TEST_F(LevelCatalogTest, GapsAreServedFromThePoolByTheirOwnNumber)
{
    Author(1, 5);
    Author(7, 20);
    // Pool is 11..20 (ten records); level 6 takes index 5 mod 10.
    EXPECT_EQ(LevelCatalog::Resolve(6).ID, 16);
    EXPECT_EQ(LevelCatalog::Resolve(21).ID, 11);
}

TEST_F(LevelCatalogTest, AcceptsOnlyWellNamedPlayableAssetsWithAScene)
{
    // Records with ID 99 must not get in: their names are malformed, give a number below 1, or
    // their scene is missing. Level6 to Level11 each break one limit on ID, scene, product count
    // or time. Level12 passes with time -1, which stands for the default, and Level13 with 1, the
    // smallest real time.
    source->assets = {
        {"Level007", Record(70)},
        {"Level", Record(99)},
        {"Level0", Record(99)},
        {"Level-3", Record(99)},
        {"Levelx", Record(99)},
        {"level5", Record(99)},
        {"MyLevel5", Record(99)},
        {"Level5", Record(99, 9)}, // its scene is missing
        {"Level6", {.ID = 0, .sceneID = 1, .time = 10, .totalProductCount = 1}},
        {"Level8", {.ID = 8, .sceneID = 0, .time = 10, .totalProductCount = 1}},
        {"Level9", {.ID = 9, .sceneID = 1, .time = 10, .totalProductCount = 0}},
        {"Level10", {.ID = 10, .sceneID = 1, .time = 0, .totalProductCount = 1}},
        {"Level11", {.ID = 11, .sceneID = 1, .time = -2, .totalProductCount = 1}},
        {"Level12", {.ID = 12, .sceneID = 2, .time = -1, .totalProductCount = 1}},
        {"Level13", {.ID = 13, .sceneID = 1, .time = 1, .totalProductCount = 1}},
    };
    (void)LevelCatalog::Resolve(1);
    std::vector<std::int32_t> numbers;
    for (const auto& [number, data] : LevelCatalog::Levels) {
        numbers.push_back(number);
    }
    // Comparing as a list also checks the order in which the catalog yields its keys.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{7, 12, 13}));
    // The key is the number in the name, not the record's ID.
    EXPECT_EQ(LevelCatalog::Levels.at(7).ID, 70);
    EXPECT_EQ(LevelCatalog::lastLevel, 13);
}

// The reasons the asset check lists, one per rule, in the order the catalog applies them.
TEST_F(LevelCatalogTest, EverySkippedAssetHasItsReason)
{
    const std::string name = "the name is not Level followed by a level number of at least 1";
    const std::string counts = "ID, sceneID and totalProductCount must each be at least 1";
    const std::string time = "time must be above 0, or -1 for the default";
    // Calls SkipReason directly with the fake, so each rule is tested on one asset without a
    // Resolve; nullopt means the asset is accepted.
    const auto check
        = [this](const std::string& asset, const LevelData& data, const std::optional<std::string>& reason) {
              SCOPED_TRACE(asset);
              EXPECT_EQ(LevelCatalog::SkipReason(LevelAsset{asset, data}, *source), reason);
          };
    check("Level7", Record(7), std::nullopt);
    check("Level0", Record(7), name);
    check("Levelx", {.ID = 0, .sceneID = 1, .time = 0}, name); // the first broken rule is named
    check("Level6", {.ID = 0, .sceneID = 1, .time = 10, .totalProductCount = 1}, counts);
    check("Level9", {.ID = 9, .sceneID = 1, .time = 10, .totalProductCount = 0}, counts);
    check("Level10", {.ID = 10, .sceneID = 1, .time = 0, .totalProductCount = 1}, time);
    check("Level5", Record(5, 9), "its shelf scene Shelves/9/Scene9 is missing");
}

TEST_F(LevelCatalogTest, ALaterAssetWithTheSameNumberReplacesTheEarlier)
{
    // Leading zeros do not count, so both names mean level 3 and the order of the list decides.
    source->assets = {{"Level3", Record(31)}, {"Level03", Record(32)}};
    EXPECT_EQ(LevelCatalog::Resolve(3).ID, 32);
}

TEST_F(LevelCatalogTest, NoValidLevelFailsAndLoadsAgainNextTime)
{
    // The only asset uses the missing scene 9, so the load ends with no levels.
    source->assets = {{"Level1", Record(1, 9)}};
    try {
        (void)LevelCatalog::Resolve(1);
        FAIL() << "expected a failure";
    } catch (const platform::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "No valid level assets.");
    }
    // A failed load is not remembered: the second Resolve asks the source again, which brings the
    // count to 2.
    EXPECT_THROW((void)LevelCatalog::Resolve(1), platform::InvalidOperationError);
    EXPECT_EQ(source->loads, 2);
}

// These helpers work on names and numbers alone, so the test needs no fixture and no source.
TEST(LevelCatalogNames, ScenePathAndLevelNumbers)
{
    EXPECT_EQ(LevelCatalog::ScenePath(4), "Shelves/4/Scene4");
    EXPECT_EQ(LevelCatalog::LevelNumberOf("Level007"), 7);
    EXPECT_EQ(LevelCatalog::LevelNumberOf("Level2147483647"), 2147483647);
    // One past the 32-bit limit gives 0, the same result as a malformed name, and 0 is never a
    // valid level number. A space before the digits is malformed too.
    EXPECT_EQ(LevelCatalog::LevelNumberOf("Level2147483648"), 0);
    EXPECT_EQ(LevelCatalog::LevelNumberOf("Level 7"), 0);
}

} // namespace
} // namespace tarvo

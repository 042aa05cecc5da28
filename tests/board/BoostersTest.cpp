/*
 * Calls the hint and the shuffle directly on small boards built from product ids, and plays the
 * clear flash on its own node. Each board is a list of rows, front row first, with 0 for an empty
 * place. Rows change at once while the ware objects still fly or slide, so the tests read the rows
 * right after a call and step the engine before they look at positions or removed objects. The
 * race tests start a booster during a clear or a push, let everything settle, and then compare the
 * rows with the wares in the scene.
 */
#include "BoardTestScene.h"

#include "board/Boosters.h"
#include "board/ShelfMoves.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/engine/render/SpriteVisual.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace tarvo {
namespace {

using test::BoardScene;

class BoostersTest : public BoardScene {
protected:
    // Product ids per row of every three-column shelf, front first.
    std::vector<std::vector<std::vector<int>>> Layout() const
    {
        // Returns copies indexed as shelf, row, column, so a layout taken before a booster stays
        // as it was and can be compared with a later one. Single-push shelves are not in it.
        std::vector<std::vector<std::vector<int>>> shelves;
        for (const auto& shelf : board->shelfControllerList) {
            std::vector<std::vector<int>> rows;
            for (std::size_t r = 0; r < shelf->shelfSlotList.size(); ++r) {
                rows.push_back(Row(*shelf, r));
            }
            shelves.push_back(rows);
        }
        return shelves;
    }
};

// The hint takes its product from a front row. Here the front row is empty, so the full set of 1s
// behind it does not count, and the empty row is not dropped either.
TEST_F(BoostersTest, HintWithAllFrontRowsEmptyOnlyLogs)
{
    AddShelf({{0, 0, 0}, {1, 1, 1}});
    platform::LogCapture log;
    Boosters::ProcessHint(*board);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "no pair 0"));
    EXPECT_EQ(host.progressCalls, 0);
    EXPECT_EQ(Layout()[0][1], (std::vector<int>{1, 1, 1}));
}

// Two 1s stand on the three-column shelves and the third is the front ware of the single-push
// shelf. The hint comes up one short, so it must leave the two it found where they are.
TEST_F(BoostersTest, HintDoesNotSearchSinglePushShelves)
{
    AddShelf({{1, 2, 0}});
    AddShelf({{1, 3, 0}});
    AddShelf({{1}, {4}, {4}, {4}}, ShelfType::SINGLE);
    const auto before = Layout();
    platform::LogCapture log;
    Boosters::ProcessHint(*board);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "no pair 2"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "find pair in single push shelf "));
    EXPECT_EQ(Layout(), before);
    EXPECT_EQ(host.progressCalls, 0);
}

// The first ware met in the front rows is the 5 in column 1 of the first shelf, which makes 5 the
// product. The others are at row 0, column 0 and row 2, column 1 of the second shelf, so the
// search reaches past the two rows that show.
TEST_F(BoostersTest, HintCollectsTheFirstFrontWaresProductFromAnyRowAndClosesTheGap)
{
    ShelfController& first = AddShelf({{0, 5, 6}, {7, 8, 9}});
    ShelfController& second = AddShelf({{5, 0, 0}, {2, 2, 2}, {3, 5, 4}});
    // Held as a Ref and not as a plain pointer, because the ware is destroyed during the test and
    // the later checks ask whether it still exists.
    platform::Ref<WaresController> hidden = At(second, 2, 1);
    EXPECT_FALSE(hidden->IsVisible());
    platform::LogCapture log;

    Boosters::ProcessHint(*board);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Wares In First Row5"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Find pair "));
    EXPECT_EQ(host.progressCalls, 1);
    EXPECT_EQ(host.comboSounds, 1);
    EXPECT_TRUE(host.stars.empty());
    EXPECT_TRUE(hidden->IsVisible()) << "a hinted ware shows while it flies";
    // The second shelf's front row lost its only ware: the next row is the front row at once.
    EXPECT_EQ(Layout()[1], (std::vector<std::vector<int>>{{2, 2, 2}, {3, 0, 4}}));
    // Dropping the front row shifts each row behind it by one, and deptID has to follow the new
    // row index: 1 becomes 0 and 2 becomes 1.
    EXPECT_EQ(At(second, 0, 0)->deptID, 0);
    EXPECT_EQ(At(second, 1, 0)->deptID, 1);
    EXPECT_EQ(Layout()[0][0], (std::vector<int>{0, 0, 6}));
    EXPECT_EQ(host.recorded, 1);
    EXPECT_EQ(Row(first, 1), (std::vector<int>{7, 8, 9}));

    // By now the wares have reached the collecting point but have not been removed, so the
    // position can still be read. Screen y grows downward here, so a larger y is lower on the
    // screen.
    Seconds(0.3);
    ASSERT_TRUE(hidden);
    const glm::vec3 collected = hidden->GetTransform().Position();
    const glm::vec3 onScreen = camera->WorldToScreen(collected);
    EXPECT_GT(onScreen.z, 0.0f) << "in front of the camera";
    EXPECT_GT(onScreen.x, 0.0f);
    EXPECT_LT(onScreen.x, static_cast<float>(engine.GetDisplay().Width()));
    EXPECT_GT(onScreen.y, ScreenOfPlace(first, 0).y) << "below the board";
    EXPECT_LT(onScreen.y, 0.8f * static_cast<float>(engine.GetDisplay().Height())) << "above the boosters";
    EXPECT_NEAR(collected.y, Boosters::HintPoint(*board).y, 1e-3f) << "the three line up side by side";
    // Brings the total to 1.05 seconds, just past the moment of removal.
    Seconds(0.75);
    EXPECT_FALSE(hidden) << "gone a second after the hint";
    EXPECT_TRUE(host.comboVfx->IsPlaying());
    // The shelves started with 5 and 7 wares; 12 less the collected three leaves 9.
    EXPECT_EQ(engine.FindComponents<WaresController>(true).size(), 9u);
}

// The press comes one frame after the hint, when the ware has hardly left its place. Lying under
// the pointer must not be enough to pick it.
TEST_F(BoostersTest, HintedWaresCannotBePickedOnTheirWayOut)
{
    ShelfController& shelf = AddShelf({{1, 1, 1}});
    AddShelf({{0, 0, 0}});
    const glm::vec2 at = ScreenOfPlace(shelf, 0);
    Boosters::ProcessHint(*board);
    input.PointerDown(at);
    Frames(1);
    EXPECT_FALSE(board->currentSelectWares);
}

// Half the rows means one of two and two of four. The layout is not reset between seeds, so each
// shuffle starts from the last result; comparing with the first layout still works because rows
// never change content or shelf.
TEST_F(BoostersTest, ShuffleDrawsHalfTheRowsToTheBackAndKeepsEveryRowWhole)
{
    AddShelf({{1, 1, 2}, {3, 3, 4}});
    AddShelf({{5, 0, 6}, {7, 7, 7}, {8, 0, 8}, {9, 9, 0}});
    AddShelf({{4}, {4}, {4}, {4}}, ShelfType::SINGLE);
    const auto before = Layout();
    std::map<std::vector<int>, int> fronts;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        platform::Random::Seed(seed);
        Boosters::ProcessShuffle(*board);
        const auto after = Layout();
        for (std::size_t s = 0; s < before.size(); ++s) {
            // Multisets ignore the order of the rows but count equal ones, so a row that was lost
            // or doubled shows up.
            std::multiset<std::vector<int>> a(before[s].begin(), before[s].end());
            std::multiset<std::vector<int>> b(after[s].begin(), after[s].end());
            EXPECT_EQ(a, b) << "rows stay whole and on their shelf";
            for (std::size_t r = 0; r < after[s].size(); ++r) {
                for (std::size_t c = 0; c < 3; ++c) {
                    if (WaresController* ware = At(*board->shelfControllerList[s], r, c)) {
                        EXPECT_EQ(ware->deptID, static_cast<std::int32_t>(r));
                        // The first two rows show and deeper ones are hidden, so visibility must
                        // be set anew for a row that changes depth.
                        EXPECT_EQ(ware->IsVisible(), r < 2);
                    }
                }
            }
        }
        // On the two-row shelf one row is drawn: drawing the front row swaps the two, drawing the
        // back row changes nothing. Both outcomes must turn up within the 40 seeds.
        ++fronts[after[0][0]];
        // With four rows two are drawn, so the two left in front keep their relative order.
    }
    EXPECT_EQ(fronts.size(), 2u) << "a two-row shelf keeps or swaps its front row";
    EXPECT_EQ(board->singlePushControllerList[0]->shelfSlotList.size(), 4u);
}

// If rows 1 and 3 are drawn, for example, rows 2 and 4 stay in front in that order. The four rows
// differ, so looking one up in the earlier layout gives a single index.
TEST_F(BoostersTest, ShuffleOfFourRowsLeavesTwoUndrawnRowsInFrontInTheirOrder)
{
    ShelfController& shelf = AddShelf({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        platform::Random::Seed(seed);
        const auto before = Layout()[0];
        Boosters::ShuffleShelf(*board, 0);
        const auto after = Layout()[0];
        const auto firstAt = std::find(before.begin(), before.end(), after[0]) - before.begin();
        const auto secondAt = std::find(before.begin(), before.end(), after[1]) - before.begin();
        EXPECT_LT(firstAt, secondAt);
        EXPECT_EQ(shelf.shelfSlotList.size(), 4u);
    }
}

// The first frame hides the sprite, and PlayAnim shows it without waiting for another frame. At
// 0.3 seconds it is enlarged and mirrored by a negative x scale; after a second it is hidden at
// normal size, still mirrored. Either sprite of the array may have been shown.
TEST_F(BoostersTest, ClearFlashEndsInvisibleAndMirrored)
{
    platform::Node& node = engine.CreateNode("Flash");
    auto& sprite = node.AddComponent<platform::SpriteVisual>();
    auto& flash = node.AddComponent<ClearVfx>();
    flash.spriteArr = {"vfx/a.png", "vfx/b.png"};
    Frames(1);
    EXPECT_EQ(sprite.GetColor().a, 0.0f);
    flash.PlayAnim();
    EXPECT_EQ(sprite.GetColor().a, 1.0f);
    Seconds(0.3);
    EXPECT_GT(node.GetTransform().LocalScale().y, 1.4f);
    EXPECT_LT(node.GetTransform().LocalScale().x, 0.0f);
    Seconds(0.7);
    EXPECT_EQ(sprite.GetColor().a, 0.0f);
    EXPECT_EQ(node.GetTransform().LocalScale(), glm::vec3(-1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(sprite.Sprite() == "vfx/a.png" || sprite.Sprite() == "vfx/b.png");
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

// A booster used while a set slides into its clear, or while the rows behind it move forward.
struct BoosterRace {
    const char* name;
    bool hint;
    // False starts the booster two frames into the clear, while the set is still on its shelf;
    // true waits until the clear is recorded and the next rows are moving up.
    bool duringPush;
};

class BoosterRaces : public test::BoardScene,
                     public ::testing::WithParamInterface<std::tuple<BoosterRace, std::uint64_t>> {
protected:
    // Every ware object of the scene is in exactly one place of the rows, resting on its marker.
    void ExpectBoardWhole()
    {
        // A multiset, so a ware that two places hold is counted twice and the comparison with the
        // scene fails. A plain set would hide that.
        std::multiset<const WaresController*> inRows;
        for (const auto& shelf : board->shelfControllerList) {
            for (const ShelfSlot& row : shelf->shelfSlotList) {
                for (std::size_t c = 0; c < row.waresInRowSlot.size(); ++c) {
                    if (const WaresController* ware = row.waresInRowSlot[c].Get()) {
                        inRows.insert(ware);
                        EXPECT_LT(glm::distance(ware->GetTransform().Position(),
                                      row.warePointList[c]->GetTransform().Position()),
                            1e-3f)
                            << "ware " << ware->waresID << " rests on its place";
                        EXPECT_EQ(ware->currentState, STATE::IDLE);
                    }
                }
            }
        }
        // Collected from the engine and not from the rows, which also finds a ware that no row
        // holds any more.
        std::multiset<const WaresController*> inScene;
        for (const WaresController* ware : engine.FindComponents<WaresController>(true)) {
            inScene.insert(ware);
        }
        EXPECT_EQ(inRows, inScene);
    }
};

TEST_P(BoosterRaces, LeaveEveryWareInOnePlaceAndCountEachSetOnce)
{
    const auto& [race, seed] = GetParam();
    // Fixes the shuffle's draws, so a failing seed can be run again with the same result.
    platform::Random::Seed(seed);
    // The front set clears; rows behind it move forward. The second shelf holds a set the hint
    // may take instead.
    ShelfController& first = AddShelf({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
    AddShelf({{5, 0, 0}, {5, 5, 0}});
    ShelfMoves::CheckFirstRow(first);
    if (race.duringPush) {
        // Stops at the first frame in which the clear is recorded, so the booster starts early in
        // the push. The limit of 60 frames keeps a clear that never lands from hanging the test.
        for (int i = 0; i < 60 && host.recorded == 0; ++i) {
            Frames(1);
        }
        ASSERT_EQ(host.recorded, 1) << "the clear has landed and the rows are moving";
        ASSERT_TRUE(ShelfMoves::IsBusy(*At(first, 0, 0)));
    } else {
        Frames(2);
    }
    if (race.hint) {
        Boosters::ProcessHint(*board);
    } else {
        Boosters::ProcessShuffle(*board);
    }
    // Long enough for the clear, the push and the hint's removal to end, since the check expects
    // resting, idle wares.
    Seconds(2.0);
    ExpectBoardWhole();
    EXPECT_EQ(host.recorded, race.hint ? 2 : 1) << "each set counts once";
    EXPECT_EQ(Row(first, 0), (std::vector<int>{2, 2, 2})) << "a shelf in motion is not reordered";
    // The board starts with 15 wares. The clear takes three, leaving 12, and a hint takes the
    // three 5s as well, leaving 9.
    EXPECT_EQ(engine.FindComponents<WaresController>(true).size(), race.hint ? 9u : 12u);
}

constexpr BoosterRace kBoosterRaces[] = {
    {"HintDuringAClear", true, false},
    {"HintDuringAPush", true, true},
    {"ShuffleDuringAClear", false, false},
    {"ShuffleDuringAPush", false, true},
};

// Four cases with four seeds give 16 tests, with names such as HintDuringAClearSeed1.
INSTANTIATE_TEST_SUITE_P(Cases, BoosterRaces,
    ::testing::Combine(::testing::ValuesIn(kBoosterRaces), ::testing::Values(1u, 2u, 3u, 4u)),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) + "Seed" + std::to_string(std::get<1>(row.param));
    });

// The case the hint used to get wrong: its set was the one already clearing.
TEST_F(BoostersTest, AHintDuringAClearTakesAnotherSet)
{
    // Both front rows hold 1s. The first three are already clearing, so the hint has to pass over
    // them and take those of the second shelf: 9 wares less two sets leaves the three 2s.
    ShelfController& first = AddShelf({{1, 1, 1}, {2, 2, 2}});
    ShelfController& second = AddShelf({{1, 1, 1}});
    ShelfMoves::CheckFirstRow(first);
    Frames(2);
    Boosters::ProcessHint(*board);
    Seconds(2.0);
    EXPECT_EQ(host.recorded, 2);
    EXPECT_EQ(Row(first, 0), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Row(second, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(engine.FindComponents<WaresController>(true).size(), 3u);
}

} // namespace
} // namespace tarvo

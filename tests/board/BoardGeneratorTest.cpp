/*
 * Drives BoardGenerator with small hand-written level records and fixture assets, where the
 * expected board can be worked out on paper. A test picks a level with PlayLevel, may seed the
 * random source, calls GenBoard, and reads the result from the shelf lists, often flattened to
 * product ids by Places. Boards built one after another go through CleanBoard in between, and node
 * removal completes at FlushRemovals. The failure cases check both sides of an error: GenBoard
 * logs it, cleans up and returns false, while the same steps called one by one let it through to
 * the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "BoardTestSupport.h"
#include "board/ShelfContainer.h"
#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/engine/render/MeshVisual.h"

namespace tarvo {
namespace {

using testing::AllWares;
using testing::BoardWorld;
using testing::FixtureAssets;

ProductSet Sets(std::vector<ProductItem> items)
{
    return ProductSet{std::move(items)};
}

// The arguments are positional and easy to swap. Level(5, 2, 7, 1, 3, 2) is level 5 on scene 2
// with seven sets of three, 21 wares, from product set 1, then singlePush 3 and two empty front
// places.
LevelData Level(std::int32_t id, std::int32_t scene, std::int32_t sets, std::int32_t productSet,
    std::int32_t singlePush, std::int32_t emptyFront)
{
    return LevelData{.ID = id,
        .sceneID = scene,
        .time = 120,
        .totalProductCount = sets,
        .dynamicProductSet = productSet,
        .singlePush = singlePush,
        .roundsEmptyPlaceCount = emptyFront};
}

// The product id at every place, shelf by shelf, row by row; -1 for an empty place.
std::vector<std::vector<std::vector<std::int32_t>>> Places(
    const std::vector<platform::Ref<ShelfController>>& shelves)
{
    // Copies plain ids out of the shelves, so a result stays valid after the board is cleaned and
    // two boards can be compared with ==.
    std::vector<std::vector<std::vector<std::int32_t>>> result;
    for (const auto& shelf : shelves) {
        auto& rows = result.emplace_back();
        for (const ShelfSlot& slot : shelf->shelfSlotList) {
            auto& row = rows.emplace_back();
            for (const auto& ware : slot.waresInRowSlot) {
                row.push_back(ware ? ware->waresID : -1);
            }
        }
    }
    return result;
}

class BoardGeneratorTest : public ::testing::Test {
protected:
    // Declared before board, which binds to the generator inside it; members are initialised in
    // this order.
    BoardWorld world{FixtureAssets()};
    BoardGenerator& board = *world.board;

    // The three product lists all differ, so a test can tell from the list alone which set was
    // drawn. Sets 2 and 3 are the ones a random level may use.
    void SetUp() override { board.productSetData = Sets({{1, {1, 2, 3, 4}}, {2, {3, 4}}, {3, {4, 3, 2}}}); }
};

TEST_F(BoardGeneratorTest, TutorialRecordBuildsTheFixedBoard)
{
    world.PlayLevel(Level(1, 1, 2, 1, 2, 0));
    platform::LogCapture log;
    ASSERT_TRUE(board.GenBoard());
    // Products 1 and 2 are the set's first two: shelf 0 reads 2, empty, 1; shelf 1 1, 1, empty;
    // shelf 2 2, 2, empty; the empty rows behind are gone.
    using Rows = std::vector<std::vector<std::int32_t>>;
    // Two sets make six wares, three of product 1 and three of product 2, so three of the nine
    // front places stay empty.
    EXPECT_EQ(
        Places(board.shelfControllerList), (std::vector<Rows>{{{2, -1, 1}}, {{1, 1, -1}}, {{2, 2, -1}}}));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Shelf Count 3"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Single Push Count 0"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "POOL SIZE 4"));

    // Each ware stands at its place marker, under its shelf's container, unrotated.
    for (const auto& shelf : board.shelfControllerList) {
        const ShelfSlot& front = shelf->shelfSlotList.at(0);
        for (std::size_t c = 0; c < 3; ++c) {
            ASSERT_TRUE(front.warePointList[c]);
            EXPECT_EQ(front.warePointList[c]->Name(), "ware 0_" + std::to_string(c));
            if (WaresController* ware = front.waresInRowSlot[c].Get()) {
                EXPECT_EQ(ware->GetNode().Parent(), &shelf->container->GetNode());
                // Ware and marker are compared in local space, so they must agree below the
                // shelf's container wherever the shelf stands in the scene.
                EXPECT_EQ(ware->GetTransform().LocalPosition(),
                    front.warePointList[c]->GetTransform().LocalPosition());
                EXPECT_EQ(ware->GetTransform().LocalPosition(), ware->FindPosInShelf());
                EXPECT_EQ(ware->colID, static_cast<std::int32_t>(c));
                EXPECT_EQ(ware->currentState, STATE::IDLE);
                EXPECT_EQ(ware->shelfController.Get(), shelf.Get());
            }
        }
    }
}

TEST_F(BoardGeneratorTest, SameSeedSameBoard)
{
    world.PlayLevel(Level(5, 2, 7, 1, 3, 2));
    // Cleans before seeding, so each build starts from the same random state and an empty board.
    // The returned ids outlive the board, which the next call clears.
    const auto build = [&](std::uint64_t seed) {
        board.CleanBoard();
        platform::Random::Seed(seed);
        EXPECT_TRUE(board.GenBoard());
        return std::make_tuple(Places(board.shelfControllerList), Places(board.singlePushControllerList));
    };
    const auto first = build(2024);
    // Building the same seed a second time also shows that nothing left from the first board
    // affects the next one.
    EXPECT_EQ(build(2024), first);
    // Without this check a generator that ignored its seed would pass.
    EXPECT_NE(build(2025), first);
}

TEST_F(BoardGeneratorTest, RowDisplayRuleOnAGeneratedBoard)
{
    // Two three-column shelves five rows deep and a single-push shelf.
    world.PlayLevel(Level(3, 2, 4, 1, 5, 2));
    ASSERT_TRUE(board.GenBoard());
    ASSERT_EQ(board.singlePushControllerList.size(), 1u);
    // Indexed by shelf kind, 0 for three columns and 1 for single push, and by row, where 2 stands
    // for the third row and everything deeper.
    int seen[2][3] = {};
    for (WaresController* ware : AllWares(board)) {
        const bool single = ware->shelfController->type == ShelfType::SINGLE;
        const int depth = std::min(ware->deptID, 2);
        ++seen[single ? 1 : 0][depth];
        EXPECT_EQ(ware->Tint(), depth == 0 ? WaresController::kShowTint : WaresController::kHideTint);
        // A three-column shelf shows its front row and the dimmed one behind it; a single-push
        // shelf shows its front ware alone.
        EXPECT_EQ(ware->IsVisible(), single ? depth == 0 : depth < 2) << "row " << ware->deptID;
    }
    // Makes sure both back-row cases really occurred; otherwise the checks in the loop could pass
    // without having tested them.
    EXPECT_GT(seen[0][1], 0);
    EXPECT_GT(seen[0][2], 0);
    EXPECT_EQ(seen[1][0], 1);
    // The single-push shelf holds four wares, one in front and three behind. Of the 12 wares
    // dealt, 8 are left for the other two shelves.
    EXPECT_EQ(seen[1][1] + seen[1][2], 3);
}

TEST_F(BoardGeneratorTest, EmptyRowsCloseUpAfterGeneration)
{
    // Six rows for four sets on two shelves: most rows behind the front are left empty.
    world.PlayLevel(Level(3, 2, 4, 1, 6, 1));
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        board.CleanBoard();
        platform::Random::Seed(seed);
        ASSERT_TRUE(board.GenBoard());
        // The layout keeps the planned depth of 6; closing up shortens the shelves' own row lists,
        // as the checks below show.
        ASSERT_EQ(board.layout.shelfDeepMax, 6);
        for (const auto& shelf : board.shelfControllerList) {
            ASSERT_FALSE(shelf->shelfSlotList.empty());
            EXPECT_LT(shelf->shelfSlotList.size(), 6u);
            for (std::size_t r = 0; r < shelf->shelfSlotList.size(); ++r) {
                const ShelfSlot& slot = shelf->shelfSlotList[r];
                // An empty row may remain only where it is the shelf's sole row, as a shelf keeps
                // at least one.
                EXPECT_TRUE(!slot.IsEmpty() || shelf->shelfSlotList.size() == 1);
                for (std::size_t c = 0; c < 3; ++c) {
                    // The position is worked out from the row's present index. A row that began at
                    // index 3 and closed up to 1 must have moved its markers and wares to row 1,
                    // updated deptID, and become visible.
                    const glm::vec3 expected = ShelfController::PlacePosition(
                        world.host.setting, static_cast<std::int32_t>(r), static_cast<std::int32_t>(c));
                    EXPECT_EQ(slot.warePointList[c]->GetTransform().LocalPosition(), expected);
                    if (WaresController* ware = slot.waresInRowSlot[c].Get()) {
                        EXPECT_EQ(ware->deptID, static_cast<std::int32_t>(r));
                        EXPECT_EQ(ware->GetTransform().LocalPosition(), expected);
                        EXPECT_EQ(ware->IsVisible(), r < 2);
                    }
                }
            }
        }
    }
}

TEST_F(BoardGeneratorTest, ColourRuleTintsTheAuthoredPaint)
{
    world.PlayLevel(Level(1, 1, 2, 2, 2, 0)); // products 3 and 4
    ASSERT_TRUE(board.GenBoard());
    // In the tutorial layout shelf 0 starts with the set's second product, which is 4 in set 2.
    WaresController* ware = board.shelfControllerList[0]->shelfSlotList[0].waresInRowSlot[0].Get();
    ASSERT_NE(ware, nullptr);
    ASSERT_EQ(ware->waresID, 4);
    // Reads the colour anew at each call, so the checks see the state after the latest change.
    const auto colour = [&] { return ware->meshRenderer->GetColor(platform::MeshVisual::ColorProperty); };
    EXPECT_EQ(colour(), (platform::Color{0.5f, 0.1f, 0.6f, 1.0f}));
    ware->SetColorHide();
    // The hidden tint scales red from 0.5 to 0.175 and leaves alpha at 1.
    EXPECT_FLOAT_EQ(colour().r, 0.5f * 0.35f);
    EXPECT_FLOAT_EQ(colour().a, 1.0f);
    ware->SetColorShow();
    // An exact match shows that the tint is applied to the authored paint and not to the current
    // colour; otherwise the darkening would remain or build up.
    EXPECT_EQ(colour(), (platform::Color{0.5f, 0.1f, 0.6f, 1.0f}));
    // Changing deptID does not by itself refresh the display, so ApplyRowDisplay is called after
    // it. Row 2 is the first hidden row on a three-column shelf.
    ware->deptID = 2;
    ware->ApplyRowDisplay();
    EXPECT_FALSE(ware->meshRenderer->Enabled());
}

TEST_F(BoardGeneratorTest, WareWithAModelChildTakesItsMaterialsFromTheModel)
{
    // Listing product 2 first puts it in column 2 of shelf 0 and product 1 in column 0, so one
    // shelf offers a ware with a model child and one without.
    board.productSetData = Sets({{1, {2, 1}}});
    world.PlayLevel(Level(1, 1, 2, 1, 2, 0));
    ASSERT_TRUE(board.GenBoard());
    const auto& front = board.shelfControllerList[0]->shelfSlotList[0].waresInRowSlot;
    WaresController* withModel = front[2].Get(); // product 2 (the set's first)
    WaresController* plain = front[0].Get(); // product 1
    ASSERT_TRUE(withModel && plain);
    ASSERT_EQ(withModel->waresID, 2);
    ASSERT_TRUE(withModel->modelTrans);
    EXPECT_EQ(withModel->modelTrans->Name(), "Model");
    ASSERT_EQ(withModel->material.size(), 2u); // the model and its part, not the object itself
    EXPECT_EQ(withModel->meshRenderer->GetNode().Name(), "Model");
    const auto* own = withModel->GetNode().GetComponent<platform::MeshVisual>();
    for (const auto& part : withModel->material) {
        EXPECT_NE(part.Get(), own);
    }
    EXPECT_FALSE(plain->modelTrans);
    ASSERT_EQ(plain->material.size(), 1u);
    // Without a model child the ware falls back on the visual of its own node.
    EXPECT_EQ(plain->meshRenderer.Get(), plain->GetNode().GetComponent<platform::MeshVisual>());
}

TEST_F(BoardGeneratorTest, SinglePushShelvesGetFourPlacesOfOneColumn)
{
    world.PlayLevel(Level(4, 2, 6, 1, 2, 1));
    ASSERT_TRUE(board.GenBoard());
    const ShelfController& single = *board.singlePushControllerList.at(0);
    // The level's singlePush value is 2, yet this shelf has four rows: its depth does not follow
    // that value.
    ASSERT_EQ(single.shelfSlotList.size(), 4u);
    for (std::size_t r = 0; r < 4; ++r) {
        ASSERT_EQ(single.shelfSlotList[r].waresInRowSlot.size(), 1u);
        EXPECT_TRUE(single.shelfSlotList[r].waresInRowSlot[0]);
        // Single-push markers are named by row alone, unlike the row and column names, such as
        // "ware 0_2", on three-column shelves.
        EXPECT_EQ(single.shelfSlotList[r].warePointList[0]->Name(), "ware " + std::to_string(r));
    }
    // Every product is on the board three times per set, shelves and single-push together.
    std::map<std::int32_t, int> count;
    for (WaresController* ware : AllWares(board)) {
        ++count[ware->waresID];
    }
    int total = 0;
    for (const auto& [id, n] : count) {
        EXPECT_EQ(n % 3, 0) << id;
        total += n;
    }
    // Six sets of three give 18 wares: 4 on the single-push shelf and 14 on the others.
    EXPECT_EQ(total, 18);
}

TEST_F(BoardGeneratorTest, RandomProductSetNeverDrawsTheFirstOfSeveral)
{
    world.PlayLevel(Level(6, 1, 4, kRandomProductSetID, 2, 3));
    std::set<std::vector<std::int32_t>> used;
    // Enough fixed seeds for both permitted sets to turn up, which the exact comparison after the
    // loop demands.
    for (std::uint64_t seed = 0; seed < 24; ++seed) {
        board.CleanBoard();
        platform::Random::Seed(seed);
        ASSERT_TRUE(board.GenBoard());
        used.insert(board.layout.productIDList);
    }
    EXPECT_EQ(used, (std::set<std::vector<std::int32_t>>{{3, 4}, {4, 3, 2}}));

    board.CleanBoard();
    // With a single set in the list there is nothing else to draw, so the first set is used after
    // all.
    board.productSetData = Sets({{9, {1, 2}}});
    ASSERT_TRUE(board.GenBoard());
    EXPECT_EQ(board.layout.productIDList, (std::vector<std::int32_t>{1, 2}));
}

struct FailureCase {
    const char* name;
    // Runs after the test's default set-up, so a case changes just the part it wants to break.
    std::function<void(BoardWorld&)> arrange;
    const char* typeName;
    // Null where the error type alone is checked.
    const char* message; // what the failing step raises
};

class BoardGenerationFailure : public ::testing::TestWithParam<FailureCase> { };

TEST_P(BoardGenerationFailure, LogsCleansAndReturnsFalse)
{
    BoardWorld world{FixtureAssets()};
    BoardGenerator& board = *world.board;
    // Set 2 is empty and set 3 names product 77, for the cases that select them; the default level
    // uses set 1.
    board.productSetData = Sets({{1, {1, 2, 3, 4}}, {2, {}}, {3, {1, 77}}});
    world.PlayLevel(Level(2, 1, 6, 1, 2, 3));
    GetParam().arrange(world);
    platform::LogCapture log;
    EXPECT_FALSE(board.GenBoard());
    EXPECT_TRUE(log.Contains(
        platform::LogLevel::Error, std::string("Level generation failed: ") + GetParam().typeName));

    // Failure can come at different steps, with different lists already filled, so each one is
    // checked to be empty again.
    EXPECT_FALSE(board.shelfRoot);
    EXPECT_TRUE(board.shelfControllerList.empty());
    EXPECT_TRUE(board.singlePushControllerList.empty());
    EXPECT_TRUE(board.waresTemplateList.empty());
    EXPECT_TRUE(board.layout.productIDList.empty());
    EXPECT_TRUE(board.layout.productPairCountList.empty());
    EXPECT_TRUE(board.layout.productPoolList.empty());
    EXPECT_TRUE(board.layout.originalTileList.empty());
    EXPECT_TRUE(board.layout.singlePushTileList.empty());
    EXPECT_TRUE(board.layout.cellListData.empty());
    // The half-built scene is removed like a finished one, so its nodes are counted only after the
    // flush.
    world.engine.FlushRemovals();
    EXPECT_EQ(board.GetNode().ChildCount(), 0u);
    EXPECT_EQ(world.engine.Nodes().size(), 1u) << "only the board node is left";

    // The same failure raised by the steps themselves carries its fixed message.
    try {
        // Called directly, the steps have no GenBoard around them to catch the error. They run in
        // dependency order: scene, products, layout, containers, then wares. It also shows that
        // the failed GenBoard left the same failure reproducible.
        board.LoadScene();
        board.LoadProduct();
        board.GenMap();
        board.GetSelfContainerList();
        board.GenerateBoard();
        // Records a failure without throwing, so the test still reaches the final clean-up.
        ADD_FAILURE() << "the steps did not fail";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.TypeName(), GetParam().typeName);
        if (GetParam().message != nullptr) {
            EXPECT_STREQ(error.what(), GetParam().message);
        }
    }
    // Steps that succeeded before the error may have built nodes, and outside GenBoard nobody else
    // clears them.
    board.CleanBoard();
}

// The cases differ from the default level mostly in one number: scene 9 has no asset, set 8 is not
// in the list, and 2147483647 is the largest 32-bit count, so working out the depth overflows.
INSTANTIATE_TEST_SUITE_P(Cases, BoardGenerationFailure,
    ::testing::Values(FailureCase{"NoLevels", [](BoardWorld& w) { w.source->assets.clear(); },
                          "InvalidOperationError", "No valid level assets."},
        FailureCase{"ShelfAssetMissing", [](BoardWorld& w) { w.PlayLevel(Level(2, 9, 6, 1, 2, 3)); },
            "InvalidOperationError", "Shelf asset is missing."},
        FailureCase{"ProductSetMissing", [](BoardWorld& w) { w.board->productSetData.reset(); },
            "InvalidOperationError", "Product set is missing."},
        FailureCase{"ProductSetEmpty", [](BoardWorld& w) { w.board->productSetData = ProductSet{}; },
            "InvalidOperationError", "Product set is missing."},
        FailureCase{"ProductSetUnknown", [](BoardWorld& w) { w.PlayLevel(Level(2, 1, 6, 8, 2, 3)); },
            "InvalidOperationError", "Product set is invalid."},
        FailureCase{"ProductListEmpty", [](BoardWorld& w) { w.PlayLevel(Level(2, 1, 6, 2, 2, 3)); },
            "InvalidOperationError", "Product set is invalid."},
        FailureCase{"ProductAssetMissing", [](BoardWorld& w) { w.PlayLevel(Level(2, 1, 6, 3, 2, 3)); },
            "InvalidOperationError", "Product asset is missing."},
        FailureCase{"NoTripleShelves", [](BoardWorld& w) { w.PlayLevel(Level(2, 3, 6, 1, 2, 3)); },
            "InvalidOperationError", "No triple shelves."},
        FailureCase{"DepthOverflows", [](BoardWorld& w) { w.PlayLevel(Level(2, 1, 2147483647, 1, 2, 3)); },
            "OverflowError", nullptr},
        FailureCase{"LayoutRunsOutOfProducts", [](BoardWorld& w) { w.PlayLevel(Level(2, 1, 3, 1, 2, 1)); },
            "ArgumentError", nullptr},
        FailureCase{"SinglePushDealComesOutShort",
            [](BoardWorld& w) { w.PlayLevel(Level(2, 2, 2, 1, 2, 1)); }, "ArgumentError", nullptr},
        FailureCase{"TutorialWithSinglePushShelves",
            [](BoardWorld& w) { w.PlayLevel(Level(1, 2, 2, 1, 2, 0)); }, "ArgumentError", nullptr},
        FailureCase{"WareNameIsNotAProductId",
            [](BoardWorld& w) {
                // Replaces set 1, which the default level uses, so product 5 is among those dealt.
                w.board->productSetData = Sets({{1, {5, 1}}});
            },
            "FormatError", nullptr},
        FailureCase{"NoHost", [](BoardWorld& w) { BoardHost::Uninstall(&w.host); }, "InvalidOperationError",
            "The board has no game manager."}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(BoardGeneratorTest, CleanBoardIsSafeWithoutABoardAndRemovesOne)
{
    // Cleaning before a board has ever been built must do nothing.
    board.CleanBoard();
    world.PlayLevel(Level(1, 1, 2, 1, 2, 0));
    ASSERT_TRUE(board.GenBoard());
    // A raw pointer, still usable after CleanBoard because the node is destroyed at the flush. It
    // must not be touched after that.
    platform::Node* root = board.shelfRoot.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), &board.GetNode());
    board.CleanBoard();
    // The old board is switched off at once, so it is out of play during the time until it is
    // removed.
    EXPECT_FALSE(root->ActiveSelf());
    world.engine.FlushRemovals();
    EXPECT_EQ(board.GetNode().ChildCount(), 0u);
    board.CleanBoard();
}

} // namespace
} // namespace tarvo

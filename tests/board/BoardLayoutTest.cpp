/*
 * Checks how a BoardLayout turns counts of shelves, sets and products into rows of three places
 * and into the wares of the single-push shelves. The step tests fill a layout and call
 * InitPairItems, LoadItemsToPool, DealSinglePush or LoadTiles, then the mixing calls and FillData,
 * in that order, because a step works on the pools or tiles left by the one before. Other tests
 * let GenMap do the whole run and look at its result or at the error it throws. Tests that depend
 * on random draws seed the shared platform::Random first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "board/BoardLayout.h"
#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/RandomGenerator.h"

namespace tarvo {
namespace {

// Ids for the tutorial rows, kept to one letter so that an expected row such as {B, E, A} reads
// like the shelf itself.
constexpr std::int32_t A = 11;
constexpr std::int32_t B = 12;
constexpr std::int32_t E = kEmptyPlace;

// Sets the inputs and generates nothing, so a test can stop between two steps. The last argument
// goes to DeepMaxFor as the least number of rows; the sets can ask for more, as in Layout(4, 0, 7,
// {1, 2, 3}, 2), which becomes three rows deep.
BoardLayout Layout(std::int32_t shelves, std::int32_t singles, std::int32_t sets,
    std::vector<std::int32_t> products, std::int32_t singlePush)
{
    BoardLayout layout;
    layout.shelfCount = shelves;
    layout.singlePushCount = singles;
    layout.productPairCount = sets;
    layout.productIDList = std::move(products);
    layout.shelfDeepMax = BoardLayout::DeepMaxFor(singlePush, sets, shelves);
    return layout;
}

// Counts ids over the rows and the single-push wares together, so a ware dealt to a single-push
// shelf is not missed. The empty mark is counted like an id, which gives the number of empty
// places.
std::map<std::int32_t, int> Census(const BoardLayout& layout)
{
    std::map<std::int32_t, int> count;
    for (const ShelfTile& tile : layout.originalTileList) {
        for (const std::int32_t id : tile.tileList) {
            ++count[id];
        }
    }
    for (const std::int32_t id : layout.singlePushTileList) {
        ++count[id];
    }
    return count;
}

// Works on a copy, so the layout keeps its order while two rows with the same wares in different
// places compare equal.
std::array<std::int32_t, 3> Sorted(const ShelfTile& tile)
{
    auto places = tile.tileList;
    std::sort(places.begin(), places.end());
    return places;
}

TEST(BoardLayout, DealsSetsRoundRobinAndFillsThePools)
{
    BoardLayout layout = Layout(4, 0, 7, {1, 2, 3}, 2);
    layout.InitPairItems();
    // Seven sets dealt in turn over three products give 3, 2 and 2. With three wares per set the
    // pools below hold 9, 6 and 6.
    EXPECT_EQ(layout.productPairCountList, (std::vector<std::int32_t>{3, 2, 2}));
    layout.LoadItemsToPool();
    ASSERT_EQ(layout.productPoolList.size(), 4u);
    EXPECT_EQ(layout.productPoolList[0].productList, std::vector<std::int32_t>(9, 1));
    EXPECT_EQ(layout.productPoolList[1].productList, std::vector<std::int32_t>(6, 2));
    EXPECT_EQ(layout.productPoolList[2].productList, std::vector<std::int32_t>(6, 3));
    // D = ceil(7 / 4) + 1 = 3, so 12 rows of room for 7 sets: 5 spare rows of three places.
    EXPECT_EQ(layout.shelfDeepMax, 3);
    EXPECT_EQ(layout.positivePair, 5);
    EXPECT_EQ(layout.productPoolList[3].productID, kEmptyPlace);
    EXPECT_EQ(layout.productPoolList[3].productList.size(), 15u);
}

TEST(BoardLayout, EmptyPoolCountsThePlacesTheSinglePushShelvesTakeAway)
{
    BoardLayout layout = Layout(4, 2, 10, {1, 2, 3, 4, 5}, 2);
    platform::LogCapture log;
    layout.InitPairItems();
    layout.LoadItemsToPool();
    // 3 x S x D places on the three-column shelves, 3T wares of which 4P stand elsewhere.
    const auto places = 3 * layout.shelfCount * layout.shelfDeepMax;
    // Here the depth is 4, so there are 3 x 4 x 4 = 48 places. Of the 30 wares, 8 go to the two
    // single-push shelves and 22 stay, which leaves 26 empty marks.
    EXPECT_EQ(static_cast<std::int32_t>(layout.productPoolList.back().productList.size()), places - (30 - 8));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Empty Shelf " + std::to_string(layout.positivePair)));
}

TEST(BoardLayout, LaysEmptyMarksFrontThenPlaceByPlaceBehind)
{
    // T = 10 on four shelves with at least two rows: four rows deep, 18 empty places.
    BoardLayout layout = Layout(4, 0, 10, {1, 2, 3, 4, 5}, 2);
    ASSERT_EQ(layout.shelfDeepMax, 4);
    platform::LogCapture log;
    layout.InitPairItems();
    EXPECT_EQ(layout.positivePair, 6);
    layout.LoadItemsToPool();
    // The 18 marks go 2 to the front rows, 12 to place 0 of the rows behind, and the last 4 to
    // place 1 of tiles 4 to 7. That uses up the pool, hence the "POOL 0" line.
    layout.LoadTiles(2, 2);
    const auto& tiles = layout.originalTileList;
    ASSERT_EQ(tiles.size(), 16u);
    EXPECT_EQ(tiles[0].tileList[0], E);
    EXPECT_EQ(tiles[1].tileList[0], E);
    EXPECT_NE(tiles[2].tileList[0], E);
    EXPECT_NE(tiles[3].tileList[0], E);
    for (std::size_t t = 4; t < 16; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tiles[t].tileList[0], E);
        EXPECT_EQ(tiles[t].tileList[1] == E, t < 8);
        EXPECT_NE(tiles[t].tileList[2], E);
    }
    EXPECT_EQ(Census(layout)[E], 18);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Empty slot in first round : 2"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "POOL 0"));
    // Every product is on the board three times per set.
    const auto census = Census(layout);
    for (std::size_t i = 0; i < layout.productIDList.size(); ++i) {
        EXPECT_EQ(census.at(layout.productIDList[i]), 3 * layout.productPairCountList[i]);
    }
    // 0 is neither a product of this layout nor the empty mark, so no place may hold it.
    EXPECT_EQ(census.count(0), 0u);
}

// Two different seeds must give the same three front rows. They hold three wares each of the first
// two products, and moving the single A and the single B onto their pairs completes both sets.
TEST(BoardLayout, TutorialLayoutIsFixed)
{
    for (const std::uint64_t seed : {1u, 99u}) {
        platform::Random::Seed(seed);
        // Starts from the same seed as the shared generator but is not used by GenMap. If both
        // give the same next number, GenMap left the shared one where it was.
        platform::RandomGenerator untouched(seed);
        BoardLayout layout = Layout(3, 0, 2, {A, B, 13, 14}, 2);
        platform::LogCapture log;
        layout.GenMap(1, 0);
        ASSERT_EQ(layout.cellListData.size(), 3u);
        EXPECT_EQ(layout.cellListData[0].shelfTileList[0], (ShelfTile{{B, E, A}}));
        EXPECT_EQ(layout.cellListData[1].shelfTileList[0], (ShelfTile{{A, A, E}}));
        EXPECT_EQ(layout.cellListData[2].shelfTileList[0], (ShelfTile{{B, B, E}}));
        for (const ShelfCell& cell : layout.cellListData) {
            ASSERT_EQ(cell.shelfTileList.size(), 2u);
            EXPECT_EQ(cell.shelfTileList[1], (ShelfTile{{E, E, E}}));
        }
        EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "POOL SIZE 4"));
        // Nothing was drawn.
        EXPECT_EQ(platform::Random::Range(0, 1 << 30), untouched.Range(0, 1 << 30));
    }
}

// One shelf two rows deep makes two tiles, one short of the three that the fixed rows need. In the
// second case there are tiles enough but no second product id.
TEST(BoardLayout, TutorialNeedsThreeTilesAndTwoProducts)
{
    BoardLayout oneShelf = Layout(1, 0, 1, {A, B}, 2);
    EXPECT_THROW(oneShelf.GenMap(1, 0), platform::ArgumentError);
    BoardLayout oneProduct = Layout(3, 0, 2, {A}, 2);
    EXPECT_THROW(oneProduct.GenMap(1, 0), platform::ArgumentError);
}

TEST(BoardLayout, SinglePushDealTakesOnePerPoolInTurn)
{
    BoardLayout layout = Layout(3, 2, 6, {1, 2, 3}, 2);
    layout.InitPairItems();
    layout.LoadItemsToPool();
    // The empty pool is the last one in the list. If it stayed, it would be in line for a turn and
    // marks could be dealt as wares.
    layout.productPoolList.pop_back(); // the deal happens after the empty pool is gone
    layout.DealSinglePush();
    // Two single-push shelves take 4 wares each, so 8 are dealt from three pools of 6. The first
    // two pools give 3 wares and the third gives 2, leaving 3, 3 and 4.
    EXPECT_EQ(layout.singlePushTileList, (std::vector<std::int32_t>{1, 2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(layout.productPoolList[0].productList.size(), 3u);
    EXPECT_EQ(layout.productPoolList[2].productList.size(), 4u);
}

TEST(BoardLayout, SinglePushDealSkipsThePoolThatMovesIntoAnEmptiedOne)
{
    // Product 1 has three wares, product 2 six: after the third round product 1's pool is gone
    // and the turn passes over the pool that moved into its index.
    BoardLayout layout;
    // One shelf means four wares, so the deal below has exactly four rounds.
    layout.singlePushCount = 1;
    layout.productPoolList = {{1, {1}}, {2, {2, 2, 2, 2}}, {3, {3, 3, 3}}};
    layout.DealSinglePush();
    // Round 1 takes 1 (pool removed; 2 moves to index 0, turn goes to index 1: product 3),
    // round 2 takes 3, round 3 wraps to product 2, round 4 takes 3 again.
    EXPECT_EQ(layout.singlePushTileList, (std::vector<std::int32_t>{1, 3, 2, 3}));
}

TEST(BoardLayout, SinglePushDealHeldUpByAnEmptyPoolFails)
{
    // Fewer sets than products: the third product has no wares and the deal stops at it.
    BoardLayout layout = Layout(3, 1, 2, {1, 2, 3}, 2);
    // The sets are dealt 1, 1 and 0. The single-push shelf needs four wares, so after products 1
    // and 2 the third turn meets the pool with nothing in it.
    EXPECT_THROW(layout.GenMap(2, 1), platform::ArgumentError);
}

TEST(BoardLayout, TooManyEmptyMarksRunOutOfProducts)
{
    // Two rows deep: behind the front only places 0 and 1 take marks, and some marks are
    // dropped; the layout then lacks the wares for the places left.
    BoardLayout layout = Layout(3, 0, 3, {1, 2, 3}, 2);
    platform::LogCapture log;
    // There are 18 places for 9 wares and 9 marks. One mark goes to the front and at most 2 x 3 =
    // 6 behind, so 2 are left over, and 11 places remain for 9 wares.
    EXPECT_THROW(layout.GenMap(2, 1), platform::ArgumentError);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "POOL 2"));
}

TEST(BoardLayout, MoreEmptyFrontShelvesThanMarksFails)
{
    BoardLayout layout = Layout(3, 0, 3, {1, 2, 3}, 2);
    layout.InitPairItems();
    layout.LoadItemsToPool();
    // Cuts the pool down to a single mark, while LoadTiles below is asked for three empty places
    // in the front rows.
    layout.productPoolList.back().productList.resize(1);
    EXPECT_THROW(layout.LoadTiles(2, 3), platform::ArgumentError);
}

TEST(BoardLayout, FindIndexInPoolPassesOverThePoolThatMovedIn)
{
    BoardLayout layout;
    layout.productPoolList = {{1, {}}, {2, {2}}, {3, {3}}};
    // Removing pool 1 moves product 2 to index 0, but the search goes on at index 1 and finds
    // product 3. Product 2 is passed over although it has a ware.
    EXPECT_EQ(layout.FindIndexInPool(), 1);
    ASSERT_EQ(layout.productPoolList.size(), 2u);
    EXPECT_EQ(layout.productPoolList[1].productID, 3);

    layout.productPoolList = {{1, {}}, {2, {}}, {3, {}}};
    // With no ware in any pool there is no index to return, and the result is -1.
    EXPECT_EQ(layout.FindIndexInPool(), -1);
}

// Compares the rows before and after mixing as sorted lists, front and back apart. Wares may
// change places inside a row and rows may change shelves, but no ware may leave its row and no row
// may cross between front and back.
TEST(BoardLayout, MixingKeepsRowsWholeAndFrontRowsAtTheFront)
{
    platform::Random::Seed(7);
    BoardLayout layout = Layout(6, 0, 20, {1, 2, 3, 4, 5, 6, 7}, 3);
    layout.InitPairItems();
    layout.LoadItemsToPool();
    layout.LoadTiles(5, 3);
    const std::vector<ShelfTile> before = layout.originalTileList;
    layout.ShuffleElementInTiles();
    layout.MixFirstColumn();
    layout.MixRemainColumn();
    const auto S = static_cast<std::size_t>(layout.shelfCount);
    // The first S tiles are the front rows. Sorting inside the rows and then the list of rows
    // removes the two kinds of order that mixing may change.
    const auto rows = [&](const std::vector<ShelfTile>& tiles, bool front) {
        std::vector<std::array<std::int32_t, 3>> found;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            if ((t < S) == front) {
                found.push_back(Sorted(tiles[t]));
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(rows(layout.originalTileList, true), rows(before, true));
    EXPECT_EQ(rows(layout.originalTileList, false), rows(before, false));
    // The fixed seed makes this repeatable, so it cannot fail now and then through a mix that
    // happens to change nothing.
    EXPECT_NE(layout.originalTileList, before);

    layout.FillData();
    for (std::size_t s = 0; s < S; ++s) {
        for (std::size_t r = 0; r < layout.cellListData[s].shelfTileList.size(); ++r) {
            // Tiles are stored row by row across the shelves: with six shelves, row 3 of shelf 2
            // is tile 2 + 3 x 6 = 20.
            EXPECT_EQ(layout.cellListData[s].shelfTileList[r], layout.originalTileList[s + r * S]);
        }
    }
}

// The documented draws, in order, for a layout that mixes: single-push mix, place swaps,
// front-row mix, back-row mix.
void ReplayDraws(platform::RandomGenerator& generator, std::int32_t S, std::int32_t D, std::int32_t P)
{
    // The range shrinks by one per draw. The draw for the last remaining item is replayed too,
    // since leaving it out would shift the numbers that follow.
    for (std::int32_t left = 4 * P; left > 0; --left) {
        (void)generator.Range(0, left);
    }
    // One draw per row, empty or not, picks among its three places.
    for (std::int32_t t = 0; t < S * D; ++t) {
        (void)generator.Range(0, 3);
    }
    for (std::int32_t left = S; left > 0; --left) {
        (void)generator.Range(0, left);
    }
    for (std::int32_t left = S * D - S; left > 0; --left) {
        (void)generator.Range(0, left);
    }
}

TEST(BoardLayout, ASeedReproducesTheLayoutWithTheDocumentedDraws)
{
    const auto generate = [](std::uint64_t seed) {
        platform::Random::Seed(seed);
        BoardLayout layout = Layout(6, 2, 18, {1, 2, 3, 4, 5}, 3);
        layout.GenMap(9, 3);
        return layout;
    };
    const BoardLayout first = generate(42);
    // Has to be read before the next generate call, which seeds the shared generator again and
    // would lose the position reached after the first layout.
    const std::int32_t next = platform::Random::Range(0, 1 << 30);
    const BoardLayout again = generate(42);
    EXPECT_EQ(again.originalTileList, first.originalTileList);
    EXPECT_EQ(again.singlePushTileList, first.singlePushTileList);
    EXPECT_NE(generate(43).originalTileList, first.originalTileList);

    platform::RandomGenerator replay(42);
    // With a depth of 4 this replays 8 + 24 + 6 + 18 = 56 draws. One draw more or less in GenMap
    // would make the next number differ.
    ReplayDraws(replay, 6, first.shelfDeepMax, 2);
    EXPECT_EQ(replay.Range(0, 1 << 30), next);
}

// The depth is the sets per shelf rounded up, plus one, but not below the least rows given: 10
// sets on 4 shelves need 3 + 1 = 4, and a least of 5 raises that to 5.
TEST(BoardLayout, DepthFollowsTheSetsAndTheLevelsLeastRows)
{
    EXPECT_EQ(BoardLayout::DeepMaxFor(2, 10, 4), 4);
    EXPECT_EQ(BoardLayout::DeepMaxFor(5, 10, 4), 5);
    EXPECT_EQ(BoardLayout::DeepMaxFor(0, 12, 4), 4);
    EXPECT_EQ(BoardLayout::DeepMaxFor(0, 1, 9), 2);
    // One shelf would need 2147483647 rows plus one, which no longer fits in 32 bits.
    EXPECT_THROW((void)BoardLayout::DeepMaxFor(2, 2147483647, 1), platform::OverflowError);
    EXPECT_THROW((void)BoardLayout::DeepMaxFor(2, 2147483000, 400), platform::OverflowError);
    EXPECT_THROW((void)BoardLayout::DeepMaxFor(2, 10, 0), platform::InvalidOperationError);
}

TEST(BoardLayout, LayoutsTooLargeToCountFailBeforeAnythingIsAllocated)
{
    // The depth still fits, but three wares per set no longer do.
    BoardLayout manySets = Layout(1, 0, 1000000000, {1}, 2);
    EXPECT_THROW(manySets.GenMap(2, 1), platform::OverflowError);
    BoardLayout manyRows = Layout(4, 0, 4, {1, 2}, 2);
    // Set by hand, because the sets would give a small depth. 4 x 2^29 is 2^31, one more than the
    // largest 32-bit signed value.
    manyRows.shelfDeepMax = 1 << 29;
    EXPECT_THROW(manyRows.GenMap(2, 1), platform::OverflowError);
}

} // namespace
} // namespace tarvo

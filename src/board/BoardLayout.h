#pragma once

// The abstract layout of a board: which product id, or an empty place, goes into every place of
// every row. It deals the level's sets over the products, fills pools of wares and of empty marks,
// lays the marks and wares out row by row (or the fixed tutorial layout for level record 1), mixes
// the rows at random and splits them per shelf. No scene object is touched here, so every step can
// be checked on its own; BoardGenerator runs it between loading the scene and placing the wares.
//
// Tiles are numbered row-major over the three-column shelves: tile t belongs to shelf
// t mod shelfCount and to row t div shelfCount, so tiles 0 to shelfCount - 1 are the front rows.

#include <cstdint>
#include <vector>

#include "board/BoardTypes.h"

namespace tarvo {

class BoardLayout {
public:
    // Inputs, set by the generator before GenMap.
    std::int32_t shelfCount = 0; // S: three-column shelves
    std::int32_t singlePushCount = 0; // P: single-push shelves, four places each
    std::int32_t shelfDeepMax = 0; // D: rows laid out on every three-column shelf
    std::int32_t productPairCount = 0; // T: sets of three on the board
    std::vector<std::int32_t> productIDList;

    // Results and work lists.
    std::vector<std::int32_t> productPairCountList;
    // D x S - T: spare room on the three-column shelves, in rows of three.
    std::int32_t positivePair = 0;
    std::vector<ProductPool> productPoolList;
    std::vector<ShelfTile> originalTileList;
    std::vector<std::int32_t> singlePushTileList;
    std::vector<ShelfCell> cellListData;

    // The larger of singlePush and ceil(T / S) + 1, that is (T + 2S - 1) div S. Raises
    // OverflowError when T + 2S - 1 does not fit in 32 bits.
    [[nodiscard]] static std::int32_t DeepMaxFor(
        std::int32_t singlePush, std::int32_t totalProductCount, std::int32_t shelves);

    // The whole layout for a level: the dealing, the pools and tiles, the three mixing steps only
    // when levelID > 1, then FillData. Raises ArgumentError when the layout runs out of product
    // ids (the level's numbers leave more empty marks than places to put them).
    void GenMap(std::int32_t levelID, std::int32_t roundsEmptyPlaceCount);

    // Deals T sets round-robin over the products and sets positivePair.
    void InitPairItems();
    // One pool per product with three ids per set, then the pool of empty marks.
    void LoadItemsToPool();
    // Lays out empty marks and product ids in tile order (or the tutorial layout for level 1).
    void LoadTiles(std::int32_t levelID, std::int32_t roundsEmptyPlaceCount);
    // Index of the first pool with entries, dropping empty pools on the way; -1 when none.
    [[nodiscard]] std::int32_t FindIndexInPool();
    // Swaps two places of every tile at random.
    void ShuffleElementInTiles();
    // Puts the front-row tiles in random order.
    void MixFirstColumn();
    // Puts the tiles behind the front in random order.
    void MixRemainColumn();
    // Puts the single-push deal in random order.
    void MixSinglePush();
    // Splits the tiles into one ShelfCell per three-column shelf.
    void FillData();
    // Deals 4P product ids to the single-push shelves round-robin over the product pools (step 8
    // of LoadTiles, before MixSinglePush).
    void DealSinglePush();

    // Forgets every result and work list (inputs stay).
    void Clear();

private:
    void LoadTutorialTiles();
    void FillUndecidedPlaces();
    ProductPool& EmptyPool();
};

} // namespace tarvo

#include "board/BoardLayout.h"

#include <limits>
#include <string>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace tarvo {

namespace {

// A layout that asks for a product id that is not there: more empty marks than places for them,
// or a single-push deal that came out short.
[[noreturn]] void OutOfProducts()
{
    throw platform::ArgumentError("The layout ran out of product ids.");
}

std::int32_t TakeOne(ProductPool& pool)
{
    if (pool.productList.empty()) {
        OutOfProducts();
    }
    const std::int32_t id = pool.productList.front();
    pool.productList.erase(pool.productList.begin());
    return id;
}

ProductPool& PoolAt(std::vector<ProductPool>& pools, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= pools.size()) {
        OutOfProducts();
    }
    return pools[static_cast<std::size_t>(index)];
}

void RemovePool(std::vector<ProductPool>& pools, std::int32_t index)
{
    pools.erase(pools.begin() + index);
}

// The round-robin step: on to the next pool, back to the first after the last.
std::int32_t NextPool(std::int32_t p, const std::vector<ProductPool>& pools)
{
    return p < static_cast<std::int32_t>(pools.size()) - 1 ? p + 1 : 0;
}

std::size_t Index(std::int32_t value)
{
    return static_cast<std::size_t>(value);
}

} // namespace

std::int32_t BoardLayout::DeepMaxFor(
    std::int32_t singlePush, std::int32_t totalProductCount, std::int32_t shelves)
{
    if (shelves <= 0) {
        throw platform::InvalidOperationError("No triple shelves.");
    }
    const std::int64_t numerator = std::int64_t{totalProductCount} + 2 * std::int64_t{shelves} - 1;
    if (numerator > std::numeric_limits<std::int32_t>::max()
        || numerator < std::numeric_limits<std::int32_t>::min()) {
        throw platform::OverflowError();
    }
    const auto byProducts = static_cast<std::int32_t>(numerator / shelves);
    return singlePush > byProducts ? singlePush : byProducts;
}

void BoardLayout::GenMap(std::int32_t levelID, std::int32_t roundsEmptyPlaceCount)
{
    InitPairItems();
    LoadItemsToPool();
    LoadTiles(levelID, roundsEmptyPlaceCount);
    if (levelID > 1) {
        ShuffleElementInTiles();
        MixFirstColumn();
        MixRemainColumn();
    }
    FillData();
}

void BoardLayout::InitPairItems()
{
    productPairCountList.assign(productIDList.size(), 0);
    if (!productPairCountList.empty()) {
        for (std::int32_t set = 0; set < productPairCount; ++set) {
            ++productPairCountList[Index(set) % productPairCountList.size()];
        }
    }
    const std::int64_t spare = std::int64_t{shelfDeepMax} * shelfCount - productPairCount;
    if (spare > std::numeric_limits<std::int32_t>::max()
        || spare < std::numeric_limits<std::int32_t>::min()) {
        throw platform::OverflowError();
    }
    positivePair = static_cast<std::int32_t>(spare);
    platform::Log::Info("Empty Shelf " + std::to_string(positivePair));
}

void BoardLayout::LoadItemsToPool()
{
    productPoolList.clear();
    for (std::size_t i = 0; i < productIDList.size(); ++i) {
        const std::int32_t id = productIDList[i];
        const std::int64_t wares = 3 * std::int64_t{productPairCountList[i]};
        if (wares > std::numeric_limits<std::int32_t>::max()) {
            throw platform::OverflowError();
        }
        productPoolList.push_back(
            ProductPool{id, std::vector<std::int32_t>(static_cast<std::size_t>(wares), id)});
    }
    // One mark for every place of the three-column shelves that stays empty: 3SD places there,
    // minus the 3T wares, of which 4P go to the single-push shelves instead.
    const std::int64_t marks = 3 * std::int64_t{positivePair} + 4 * std::int64_t{singlePushCount};
    if (marks < 0 || marks > std::numeric_limits<std::int32_t>::max()) {
        throw platform::OverflowError();
    }
    productPoolList.push_back(
        ProductPool{kEmptyPlace, std::vector<std::int32_t>(static_cast<std::size_t>(marks), kEmptyPlace)});
}

ProductPool& BoardLayout::EmptyPool()
{
    if (productPoolList.empty()) {
        OutOfProducts();
    }
    return productPoolList.back();
}

void BoardLayout::LoadTiles(std::int32_t levelID, std::int32_t roundsEmptyPlaceCount)
{
    const std::int64_t tileCount = std::int64_t{shelfCount} * shelfDeepMax;
    if (tileCount > std::numeric_limits<std::int32_t>::max() / 3 || tileCount < 0) {
        throw platform::OverflowError();
    }
    const auto tiles = static_cast<std::int32_t>(tileCount);
    originalTileList.assign(Index(tiles), ShelfTile{});
    platform::Log::Info("Empty slot in first round : " + std::to_string(roundsEmptyPlaceCount));
    if (levelID == 1) {
        LoadTutorialTiles();
        return;
    }

    ProductPool& empty = EmptyPool();
    for (std::int32_t s = 0; s < shelfCount; ++s) {
        if (s < roundsEmptyPlaceCount) {
            originalTileList[Index(s)].tileList[0] = TakeOne(empty);
        }
    }
    // Behind the front, every row first loses place 0, then place 1, and place 2 only on boards
    // at least four rows deep, so that no back row is entirely empty on a shallow board.
    const auto markBehindFront = [&](std::size_t place) {
        for (std::int32_t t = shelfCount; t < tiles; ++t) {
            if (!empty.isEmpty()) {
                originalTileList[Index(t)].tileList[place] = TakeOne(empty);
            }
        }
    };
    markBehindFront(0);
    if (!empty.isEmpty()) {
        markBehindFront(1);
    }
    if (shelfDeepMax >= 4 && !empty.isEmpty()) {
        markBehindFront(2);
    }
    platform::Log::Info("POOL " + std::to_string(empty.productList.size()));
    productPoolList.pop_back();

    if (singlePushCount > 0) {
        DealSinglePush();
        MixSinglePush();
    }
    FillUndecidedPlaces();
}

void BoardLayout::LoadTutorialTiles()
{
    // The tutorial needs three shelves; with fewer the fixed places are not there.
    if (originalTileList.size() < 3) {
        OutOfProducts();
    }
    ProductPool& empty = EmptyPool();
    originalTileList[0].tileList[1] = TakeOne(empty);
    originalTileList[1].tileList[2] = TakeOne(empty);
    originalTileList[2].tileList[2] = TakeOne(empty);
    const std::int32_t tiles = shelfCount * shelfDeepMax;
    for (std::int32_t t = shelfCount; t < tiles; ++t) {
        if (!empty.isEmpty()) {
            const std::int32_t mark = TakeOne(empty);
            originalTileList[Index(t)].tileList = {mark, mark, mark};
        }
    }
    productPoolList.pop_back();
    platform::Log::Info("POOL SIZE " + std::to_string(productPoolList.size()));

    // Shelf 0 reads B, empty, A; shelf 1 A, A, empty; shelf 2 B, B, empty.
    originalTileList[0].tileList[0] = TakeOne(PoolAt(productPoolList, 1));
    originalTileList[0].tileList[2] = TakeOne(PoolAt(productPoolList, 0));
    originalTileList[2].tileList[0] = TakeOne(PoolAt(productPoolList, 1));
    originalTileList[2].tileList[1] = TakeOne(PoolAt(productPoolList, 1));
    originalTileList[1].tileList[0] = TakeOne(PoolAt(productPoolList, 0));
    originalTileList[1].tileList[1] = TakeOne(PoolAt(productPoolList, 0));
}

void BoardLayout::DealSinglePush()
{
    singlePushTileList.clear();
    std::int32_t p = 0;
    for (std::int32_t round = 0; round < 4 * singlePushCount; ++round) {
        ProductPool& pool = PoolAt(productPoolList, p);
        // A pool that is already empty here holds the deal up: the round passes without a ware.
        if (pool.isEmpty()) {
            continue;
        }
        singlePushTileList.push_back(TakeOne(pool));
        if (pool.isEmpty()) {
            RemovePool(productPoolList, p);
        }
        p = NextPool(p, productPoolList);
    }
}

void BoardLayout::FillUndecidedPlaces()
{
    std::int32_t p = 0;
    for (ShelfTile& tile : originalTileList) {
        for (std::int32_t& place : tile.tileList) {
            if (place == kEmptyPlace) {
                continue;
            }
            if (PoolAt(productPoolList, p).isEmpty()) {
                RemovePool(productPoolList, p);
                p = FindIndexInPool();
                ProductPool& pool = PoolAt(productPoolList, p);
                place = TakeOne(pool);
                if (pool.isEmpty()) {
                    RemovePool(productPoolList, p);
                }
            } else {
                ProductPool& pool = productPoolList[Index(p)];
                place = TakeOne(pool);
                if (pool.isEmpty()) {
                    RemovePool(productPoolList, p);
                }
                p = NextPool(p, productPoolList);
            }
        }
    }
}

std::int32_t BoardLayout::FindIndexInPool()
{
    // Removing a pool moves the next one into its index, and the search goes on at the index
    // after it, so that pool is passed over.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(productPoolList.size()); ++i) {
        if (!productPoolList[Index(i)].isEmpty()) {
            return i;
        }
        RemovePool(productPoolList, i);
    }
    return -1;
}

void BoardLayout::ShuffleElementInTiles()
{
    for (ShelfTile& tile : originalTileList) {
        auto& places = tile.tileList;
        switch (platform::Random::Range(0, 3)) {
        case 0:
            std::swap(places[0], places[1]);
            break;
        case 1:
            std::swap(places[1], places[2]);
            break;
        default:
            std::swap(places[0], places[2]);
            break;
        }
    }
}

namespace {

// Draws the entries of [first, first + count) in random order: each draw takes one of the entries
// not yet drawn, drops the last entry of the range and inserts the drawn one at its start, so the
// entry drawn last ends up first.
template <typename T> void MixRange(std::vector<T>& list, std::size_t first, std::size_t count)
{
    std::vector<T> temporary(list.begin() + static_cast<std::ptrdiff_t>(first),
        list.begin() + static_cast<std::ptrdiff_t>(first + count));
    for (std::size_t draw = 0; draw < count; ++draw) {
        const auto i = static_cast<std::size_t>(
            platform::Random::Range(0, static_cast<std::int32_t>(temporary.size())));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(first + count - 1));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(first), temporary[i]);
        temporary.erase(temporary.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

void BoardLayout::MixFirstColumn()
{
    MixRange(originalTileList, 0, Index(shelfCount));
}

void BoardLayout::MixRemainColumn()
{
    MixRange(originalTileList, Index(shelfCount), Index(shelfCount * shelfDeepMax - shelfCount));
}

void BoardLayout::MixSinglePush()
{
    // A deal that came out short has no entry for some of the draws.
    const auto places = Index(4 * singlePushCount);
    if (singlePushTileList.size() < places) {
        OutOfProducts();
    }
    MixRange(singlePushTileList, 0, places);
}

void BoardLayout::FillData()
{
    cellListData.assign(Index(shelfCount), ShelfCell{});
    for (std::int32_t s = 0; s < shelfCount; ++s) {
        for (std::int32_t r = 0; r < shelfDeepMax; ++r) {
            cellListData[Index(s)].shelfTileList.push_back(originalTileList.at(Index(s + r * shelfCount)));
        }
    }
}

void BoardLayout::Clear()
{
    productPairCountList.clear();
    positivePair = 0;
    productPoolList.clear();
    originalTileList.clear();
    singlePushTileList.clear();
    cellListData.clear();
}

} // namespace tarvo

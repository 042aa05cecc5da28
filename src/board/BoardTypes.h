#pragma once

// Small records and enums of the board that many files share: shelf and ware kinds, product sets
// and the work records of board generation.

#include <array>
#include <cstdint>
#include <vector>

namespace tarvo {

enum class ShelfType : std::int32_t {
    TRIPLE = 0, // three columns, several rows
    SINGLE = 1, // one column of four places; only the front ware can be taken
};

// A ware at rest can be picked up; one in a board animation cannot.
enum class STATE : std::int32_t {
    IDLE = 0,
    PROCESS = 1,
};

// The product id that marks an empty place in layouts.
inline constexpr std::int32_t kEmptyPlace = -1;
// The random product set value of LevelData::dynamicProductSet.
inline constexpr std::int32_t kRandomProductSetID = 100000;

// Wares still to be placed during layout: productList holds productID once per ware.
struct ProductPool {
    std::int32_t productID = 0;
    std::vector<std::int32_t> productList;

    [[nodiscard]] bool isEmpty() const noexcept { return productList.empty(); }
};

// One row's three places: product ids, kEmptyPlace for an empty place, 0 while undecided.
struct ShelfTile {
    std::array<std::int32_t, 3> tileList{0, 0, 0};

    bool operator==(const ShelfTile&) const = default;
};

// The rows of one three-column shelf, front first.
struct ShelfCell {
    std::vector<ShelfTile> shelfTileList;
};

} // namespace tarvo

#pragma once

// One ware's moves: lifted out of its front-row place when picked, put back when the drop
// fails, or flown into an empty front place of another (or the same) shelf.

#include <cstdint>

namespace tarvo {

class ShelfController;
class WaresController;

class WareMoves {
public:
    WareMoves() = delete;

    static constexpr float kMoveToShelfSeconds = 0.1f;
    static constexpr float kMoveBackSeconds = 0.2f;

    // Remembers the front-row column (oldIndex) and empties that place.
    static void SelectWares(WaresController& ware);
    // Puts the ware back into front-row place oldIndex.
    static void UnSelectWares(WaresController& ware);
    // Slides the ware back to its rest place.
    static void MoveBack(WaresController& ware);
    // Takes front-row place emptySlot of shelf and flies there; the ware stays pickable.
    static void MoveToAnotherShelf(WaresController& ware, ShelfController& shelf, std::int32_t emptySlot);
};

} // namespace tarvo

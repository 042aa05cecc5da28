#pragma once

// What happens to a shelf after a move: the check of its front row, the clear of a set, rows
// moving forward (with a short wait before the pushed wares can be picked again), and the
// single-push shelf handing out its next ware. The row state (places, row numbers) changes when
// an animation starts, so later moves already see the new layout while wares still travel.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Ref.h"

namespace tarvo {

class ShelfController;
class WaresController;

class ShelfMoves {
public:
    ShelfMoves() = delete;

    static constexpr float kPushSeconds = 0.15f;
    static constexpr float kPushSettleSeconds = 0.2f;
    static constexpr float kClearDelaySeconds = 0.25f;
    static constexpr float kClearSlideSeconds = 0.15f;

    // Among the empty front places, the column whose marker is nearest to the point (world);
    // the lower column on a tie; -1 when the front row is full.
    [[nodiscard]] static std::int32_t FindEmptySlotInShelf(
        const ShelfController& shelf, glm::vec3 selectedWaresPos);
    // An emptied front row moves the rows forward; a front row of one product clears. On a
    // single-push shelf the column moves forward by one.
    static void CheckFirstRow(ShelfController& shelf);
    static void ClearFirstRow(ShelfController& shelf);
    static void PushRow(ShelfController& shelf);
    static void PushSingleShelf(ShelfController& shelf);
    // Every ware of the shelf can be picked again.
    static void ResetState(ShelfController& shelf);

    // The ware is sliding into a clear; nothing may pick it up again.
    [[nodiscard]] static bool IsClearing(const WaresController& ware);
    // The ware is in a board animation: sliding into a clear, being pushed forward, or still
    // travelling to a place. A booster leaves such a ware alone.
    [[nodiscard]] static bool IsBusy(const WaresController& ware);

private:
    static void FinishClear(ShelfController& shelf, const platform::Ref<WaresController> (&set)[3]);
};

} // namespace tarvo

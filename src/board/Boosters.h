#pragma once

// The two boosters that act on the board. The hint finds one set of three equal wares anywhere on
// the three-column shelves (the front ware of the first non-empty front row names the product),
// flies them to a point below the board, removes them a second later and counts them as one
// clear. The shuffle moves about half of every three-column shelf's rows to its back. The
// in-level display takes the booster from the stock before it calls these.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Ref.h"
#include "platform/engine/tasks/Task.h"

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class BoardGenerator;
class ShelfController;
class WaresController;

struct HintItem {
    platform::Ref<WaresController> waresController;
    std::int32_t shelfIndex = 0;
    std::int32_t slotIndex = 0;
    std::int32_t elementIndex = 0;
};

class Boosters {
public:
    Boosters() = delete;

    static constexpr float kHintFlySeconds = 0.25f;
    static constexpr float kHintRemoveSeconds = 1.0f;

    static void ProcessHint(BoardGenerator& board);
    // Flies one hinted ware to place itemIndex (0 to 2) of the collection point.
    static void RemoveHintItems(BoardGenerator& board, platform::Node& hintItem, std::int32_t itemIndex);
    // Removes the ware's object a second later.
    [[nodiscard]] static platform::Task RemoveHintItemsIE(platform::Ref<platform::Node> hintItem);
    // Plays the clear effects at a point (above the collection point) a second later.
    [[nodiscard]] static platform::Task ShowHintVfx(glm::vec3 at);
    // The middle of the collection point: below the board and inside the main camera's view.
    [[nodiscard]] static glm::vec3 HintPoint(const BoardGenerator& board);

    static void ProcessShuffle(BoardGenerator& board);
    // Leaves a busy shelf as it is (see IsBusy).
    static void ShuffleShelf(BoardGenerator& board, std::size_t shelfIndex);
    // A ware of the shelf is in a clear, a push or a flight, or is being dragged: reordering its
    // rows now would cut those moves short or put a ware over another.
    [[nodiscard]] static bool IsBusy(const BoardGenerator& board, const ShelfController& shelf);

    // What the last hint collected (for the log and for tests).
    [[nodiscard]] static std::vector<HintItem> FindHintItems(const BoardGenerator& board);
};

} // namespace tarvo

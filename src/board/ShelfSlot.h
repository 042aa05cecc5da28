#pragma once

// One row of a shelf: a ware (or an empty place) and a place marker per column.

#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/Ref.h"

namespace tarvo {

class WaresController;

struct ShelfSlot {
    // One entry per column; a null entry is an empty place.
    std::vector<platform::Ref<WaresController>> waresInRowSlot;
    // The place markers under the shelf's container, one per column.
    std::vector<platform::Ref<platform::Node>> warePointList;

    // Every place of the row is empty (a row of a three-column shelf has three).
    [[nodiscard]] bool IsEmpty() const noexcept
    {
        for (const auto& ware : waresInRowSlot) {
            if (ware) {
                return false;
            }
        }
        return true;
    }
};

} // namespace tarvo

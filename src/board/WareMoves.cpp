/*
 * Keeps the shelf's front row, the ware's place fields and its slide in step during a drag.
 * SelectWares empties the place first. UnSelectWares then restores the row and MoveBack the
 * position, or MoveToAnotherShelf takes a new place; it does not clear the old one, so it relies
 * on the earlier SelectWares.
 */
#include "board/WareMoves.h"

#include "board/ShelfContainer.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/engine/Engine.h"

namespace tarvo {

void WareMoves::SelectWares(WaresController& ware)
{
    // A drag takes over from any slide the ware was still making.
    ware.GetEngine().GetTweens().Kill(&ware.GetNode());
    // Fallback for a ware that is not found in the front row; the search below replaces it with
    // the actual column.
    ware.oldIndex = ware.colID;
    ShelfController* shelf = ware.shelfController.Get();
    if (shelf == nullptr || shelf->shelfSlotList.empty()) {
        return;
    }
    auto& front = shelf->shelfSlotList.front().waresInRowSlot;
    for (std::size_t c = 0; c < front.size(); ++c) {
        if (front[c].Get() == &ware) {
            ware.oldIndex = static_cast<std::int32_t>(c);
            front[c] = nullptr;
            return;
        }
    }
}

void WareMoves::UnSelectWares(WaresController& ware)
{
    ShelfController* shelf = ware.shelfController.Get();
    if (shelf == nullptr || shelf->shelfSlotList.empty()) {
        return;
    }
    auto& front = shelf->shelfSlotList.front().waresInRowSlot;
    if (ware.oldIndex >= 0 && static_cast<std::size_t>(ware.oldIndex) < front.size()) {
        front[static_cast<std::size_t>(ware.oldIndex)] = platform::Ref<WaresController>(ware);
    }
}

void WareMoves::MoveBack(WaresController& ware)
{
    // SelectWares leaves colID and deptID alone, so FindPosInShelf still gives the place the ware
    // left.
    ware.GetEngine()
        .GetTweens()
        .LocalMove(ware.GetNode(), ware.FindPosInShelf(), kMoveBackSeconds)
        .SetEase(platform::Ease::Linear);
}

void WareMoves::MoveToAnotherShelf(WaresController& ware, ShelfController& shelf, std::int32_t emptySlot)
{
    if (shelf.shelfSlotList.empty() || !shelf.container) {
        return;
    }
    ShelfSlot& front = shelf.shelfSlotList.front();
    // A slot of -1 becomes a huge unsigned value and fails the bounds test, leaving the ware
    // untouched.
    const auto column = static_cast<std::size_t>(emptySlot);
    if (column >= front.waresInRowSlot.size() || column >= front.warePointList.size()) {
        return;
    }
    ware.GetNode().SetParent(&shelf.container->GetNode(), true);
    // The place is filled before the flight starts, so it already counts as taken while the ware
    // travels.
    front.waresInRowSlot[column] = platform::Ref<WaresController>(ware);
    ware.colID = emptySlot;
    ware.deptID = 0;
    ware.shelfController = platform::Ref<ShelfController>(shelf);
    if (platform::Node* marker = front.warePointList[column].Get()) {
        ware.GetEngine().GetTweens().Move(
            ware.GetNode(), marker->GetTransform().Position(), kMoveToShelfSeconds);
    }
}

} // namespace tarvo

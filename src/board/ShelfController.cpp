/*
 * Lays out a shelf's place markers and keeps the rows' positions in step with their index in
 * shelfSlotList. GenerateWarePoint builds the rows and records the front row's positions, which
 * RePosition later uses as the origin of every row, so the layout must come first. CleanEmptyRow
 * drops empty rows, lets RePosition close the gaps and falls back on GenEmptyFirstRow when nothing
 * is left.
 */
#include "board/ShelfController.h"

#include <string>

#include "board/BoardHost.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfContainer.h"
#include "board/ShelfMoves.h"
#include "board/WaresController.h"
#include "platform/Errors.h"
#include "platform/engine/Engine.h"

namespace tarvo {

namespace {

// Throws when no host is installed, unlike the helper in ShelfMoves, which falls back on default
// settings.
const GamePlaySetting& HostSetting()
{
    const BoardHost* host = BoardHost::Installed();
    if (host == nullptr) {
        throw platform::InvalidOperationError("The board has no game manager.");
    }
    return host->PlaySetting();
}

} // namespace

// Columns are centred in their cells and rows go back along negative z: with all tile sizes 1, row
// 2, column 1 lies at (1.5, 0, -2).
glm::vec3 ShelfController::PlacePosition(
    const GamePlaySetting& setting, std::int32_t row, std::int32_t column)
{
    return {static_cast<float>(2 * column + 1) * 0.5f * setting.tileSizeX, 0.0f,
        -setting.tileSizeZ * static_cast<float>(row)};
}

// Searches anew on each call and stores the result in container, so that field is filled only once
// a layout has run.
platform::Node& ShelfController::FindContainer()
{
    platform::Node& self = GetNode();
    ShelfContainer* found = self.ChildCount() > 0 ? self.Child(0).GetComponent<ShelfContainer>() : nullptr;
    if (found == nullptr) {
        throw platform::FormatError("A shelf has no container as its first child.");
    }
    container = found;
    return found->GetNode();
}

platform::Node& ShelfController::NewMarker(platform::Node& parent, std::string name, glm::vec3 localPosition)
{
    platform::Node& marker = GetEngine().CreateNode(std::move(name), &parent);
    marker.GetTransform().SetLocalPosition(localPosition);
    return marker;
}

// The new rows hold markers only; waresInRowSlot stays without entries here. A single-push shelf
// gets kSinglePushRows rows whatever shelfDeepMax says, though deptSize still takes that value.
void ShelfController::GenerateWarePoint(const GamePlaySetting& setting, std::int32_t shelfDeepMax)
{
    platform::Node& parent = FindContainer();
    colSize = setting.colSizeMax;
    deptSize = shelfDeepMax;
    shelfSlotList.clear();
    if (type == ShelfType::SINGLE) {
        for (std::int32_t r = 0; r < kSinglePushRows; ++r) {
            ShelfSlot slot;
            slot.warePointList.emplace_back(NewMarker(parent, "ware " + std::to_string(r),
                {0.5f * setting.tileSizeX, 0.0f, -setting.tileSizeZ * static_cast<float>(r)}));
            shelfSlotList.push_back(std::move(slot));
        }
        return;
    }
    for (std::int32_t r = 0; r < deptSize; ++r) {
        ShelfSlot slot;
        for (std::int32_t c = 0; c < colSize; ++c) {
            slot.warePointList.emplace_back(NewMarker(
                parent, "ware " + std::to_string(r) + "_" + std::to_string(c), PlacePosition(setting, r, c)));
        }
        shelfSlotList.push_back(std::move(slot));
    }
    // RePosition measures from these three points. They are taken from the front row, whose z is
    // 0, so a row's depth can be added to them directly.
    if (!shelfSlotList.empty() && colSize >= 3) {
        const auto& front = shelfSlotList.front().warePointList;
        waresRoot0 = front[0]->GetTransform().LocalPosition();
        waresRoot1 = front[1]->GetTransform().LocalPosition();
        waresRoot2 = front[2]->GetTransform().LocalPosition();
    }
}

void ShelfController::CleanEmptyRow()
{
    // Rows must go before RePosition runs, because it derives depth from the index. If the middle
    // one of three rows is empty, the last moves from index 2 to 1 and one tileSizeZ forward.
    std::erase_if(shelfSlotList, [](const ShelfSlot& slot) { return slot.IsEmpty(); });
    RePosition();
    if (shelfSlotList.empty()) {
        GenEmptyFirstRow();
    }
}

void ShelfController::RePosition()
{
    const float tileSizeZ = HostSetting().tileSizeZ;
    const glm::vec3 roots[3] = {waresRoot0, waresRoot1, waresRoot2};
    for (std::size_t i = 0; i < shelfSlotList.size(); ++i) {
        ShelfSlot& slot = shelfSlotList[i];
        const glm::vec3 back{0.0f, 0.0f, -tileSizeZ * static_cast<float>(i)};
        for (std::size_t c = 0; c < slot.warePointList.size() && c < 3; ++c) {
            platform::Node* marker = slot.warePointList[c].Get();
            if (marker == nullptr) {
                continue;
            }
            // The marker moves even when its ware is skipped below, so the place itself is always
            // at its row's depth.
            marker->GetTransform().SetLocalPosition(roots[c] + back);
            if (c < slot.waresInRowSlot.size()) {
                if (WaresController* ware = slot.waresInRowSlot[c].Get()) {
                    // A set sliding into its clear leaves the board where it is; any other move
                    // still under way (a push, a flight to a place) would carry the ware past
                    // the place it is put at now, so it ends here.
                    if (ShelfMoves::IsClearing(*ware)) {
                        continue;
                    }
                    GetEngine().GetTweens().Kill(&ware->GetNode());
                    ware->GetTransform().SetLocalPosition(marker->GetTransform().LocalPosition());
                    // The row number is updated before ApplyRowDisplay, the same order the pushes
                    // in ShelfMoves use. currentState is left alone, so a ware marked PROCESS by a
                    // push stays so until that push's reset.
                    ware->deptID = static_cast<std::int32_t>(i);
                    ware->ApplyRowDisplay();
                }
            }
        }
    }
}

// Appends at the back but places the markers at row 0, so it fits only a shelf without rows, as in
// CleanEmptyRow.
void ShelfController::GenEmptyFirstRow()
{
    if (type != ShelfType::TRIPLE) {
        return;
    }
    const GamePlaySetting& setting = HostSetting();
    platform::Node& parent = FindContainer();
    colSize = setting.colSizeMax;
    ShelfSlot slot;
    for (std::int32_t c = 0; c < colSize; ++c) {
        slot.warePointList.emplace_back(
            NewMarker(parent, "ware0 _" + std::to_string(c), PlacePosition(setting, 0, c)));
        // The null entries matter: FindEmptySlotInShelf walks waresInRowSlot, and without them it
        // would find no free place in this row.
        slot.waresInRowSlot.emplace_back(nullptr);
    }
    shelfSlotList.push_back(std::move(slot));
}

} // namespace tarvo

/*
 * Turns the primary pointer into picking, dragging and dropping of wares, one step per frame. Tick
 * runs the three phases in order, and the selected ware and drag plane they share live in
 * BoardGenerator, not here. IsHitWares fills the selection, SetCurrentWaresPosByMouse moves it,
 * and Release empties it on every path, either after a move to a shelf or after sending the ware
 * back. A press and release seen in the same frame pass through all three phases.
 */
#include "board/BoardInput.h"

#include "board/BoardGenerator.h"
#include "board/BoardHost.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfController.h"
#include "board/ShelfMoves.h"
#include "board/WareMoves.h"
#include "board/WaresController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"

namespace tarvo {

namespace {

// A collider may sit on a part of the model; the component is on the ware's own object.
template <class T> T* FindUp(platform::Node* node)
{
    // The search starts at the hit node itself, so the nearest component wins; a null node gives
    // null.
    for (; node != nullptr; node = node->Parent()) {
        if (T* found = node->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

BoardGenerator* BoardInput::Board() const
{
    return GetNode().GetComponent<BoardGenerator>();
}

void BoardInput::Tick(float /*dt*/)
{
    const BoardHost* host = BoardHost::Installed();
    BoardGenerator* board = Board();
    if (host == nullptr || board == nullptr || !host->InGame()) {
        return;
    }
    const platform::Input& input = GetEngine().GetInput();
    // IsHitWares stands last because it sets the selection when it succeeds; a press over the UI
    // or during a drag must not reach it.
    if (input.PointerPressedThisFrame() && !input.PressOverUi() && !board->currentSelectWares
        && IsHitWares()) {
        WaresController& ware = *board->currentSelectWares;
        // Set before the first positioning call, which reads it. It is fixed for the whole drag: a
        // ware picked at z 1.5 is dragged at z 3.5.
        board->focusInZ = ware.GetTransform().Position().z + kDragPlaneOffset;
        WareMoves::SelectWares(ware);
        SetCurrentWaresPosByMouse();
    }
    if (input.PointerDown() && board->currentSelectWares) {
        SetCurrentWaresPosByMouse();
    }
    if (input.PointerReleasedThisFrame() && board->currentSelectWares) {
        Release();
    }
}

void BoardInput::Release()
{
    // Both dereferences rely on Tick having checked the board and the selection.
    BoardGenerator& board = *Board();
    WaresController& ware = *board.currentSelectWares;
    BoardHost* host = BoardHost::Installed();
    // The pointer chooses the shelf, but the ware's own position chooses the column below.
    if (ShelfController* target = FindHittedShelf()) {
        if (host != nullptr && host->CurrentLevel() == 1) {
            host->HideTut();
        }
        if (target->type != ShelfType::SINGLE) {
            const std::int32_t column
                = ShelfMoves::FindEmptySlotInShelf(*target, ware.GetTransform().Position());
            if (column >= 0) {
                if (host != nullptr) {
                    host->PlaySelectSound();
                }
                // Held before the move, so the shelf being left can still be checked afterwards,
                // whatever the move does to the ware's link.
                platform::Ref<ShelfController> source = ware.shelfController;
                board.currentTargetShelf = platform::Ref<ShelfController>(target);
                WareMoves::MoveToAnotherShelf(ware, *target, column);
                if (source) {
                    ShelfMoves::CheckFirstRow(*source);
                }
                board.currentSelectWares.Reset();
                // A ware put back into its own row is one move on one shelf: checking that row a
                // second time would clear a set it completes twice.
                if (board.currentTargetShelf && board.currentTargetShelf != source) {
                    ShelfMoves::CheckFirstRow(*board.currentTargetShelf);
                }
                board.currentTargetShelf.Reset();
                return;
            }
        }
    }
    // Reached with no shelf under the pointer, a SINGLE shelf, or no empty place.
    WareMoves::UnSelectWares(ware);
    WareMoves::MoveBack(ware);
    board.currentSelectWares.Reset();
}

bool BoardInput::IsHitWares()
{
    BoardGenerator* board = Board();
    const platform::Camera* camera = GetEngine().MainCamera();
    if (board == nullptr || camera == nullptr) {
        return false;
    }
    const platform::Ray ray = camera->ScreenPointToRay(GetEngine().GetInput().PointerPosition());
    const auto hit = GetEngine().GetPhysics().CastRay(ray, kRayLength, board->waresLayerMask);
    if (!hit) {
        return false;
    }
    WaresController* ware = FindUp<WaresController>(hit->node);
    if (ware == nullptr || ware->deptID != 0 || ware->currentState != STATE::IDLE) {
        return false;
    }
    board->currentSelectWares = platform::Ref<WaresController>(ware);
    return true;
}

void BoardInput::SetCurrentWaresPosByMouse()
{
    BoardGenerator* board = Board();
    const platform::Camera* camera = GetEngine().MainCamera();
    const BoardHost* host = BoardHost::Installed();
    if (board == nullptr || camera == nullptr || !board->currentSelectWares) {
        return;
    }
    WaresController& ware = *board->currentSelectWares;
    const glm::vec2 pointer = GetEngine().GetInput().PointerPosition();
    // Screen depth of the ware where it is now; unprojecting the pointer at that depth gives the
    // world x and y, while z comes from focusInZ.
    const float depth = camera->WorldToScreen(ware.GetTransform().Position()).z;
    board->mousePos = {pointer.x, pointer.y, depth};
    board->mouseWorldPos = camera->ScreenToWorld(board->mousePos);
    // Half a tile down from the pointer: a tileSizeY of 1.2 lowers the ware by 0.6.
    const float lift = host != nullptr ? 0.5f * host->PlaySetting().tileSizeY : 0.0f;
    ware.GetTransform().SetPosition({board->mouseWorldPos.x, board->mouseWorldPos.y - lift, board->focusInZ});
}

ShelfController* BoardInput::FindHittedShelf() const
{
    const BoardGenerator* board = Board();
    const platform::Camera* camera = GetEngine().MainCamera();
    if (board == nullptr || camera == nullptr) {
        return nullptr;
    }
    const platform::Ray ray = camera->ScreenPointToRay(GetEngine().GetInput().PointerPosition());
    const auto hit = GetEngine().GetPhysics().CastRay(ray, kRayLength, board->shelfLayerMask);
    // A hit with no ShelfController on the node or above it also gives null, which Release treats
    // as a miss.
    return hit ? FindUp<ShelfController>(hit->node) : nullptr;
}

} // namespace tarvo

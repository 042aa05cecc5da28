/*
 * Decides what happens to a shelf once its front row has changed. CheckFirstRow pushes the rows
 * forward when the front is empty and starts a clear when its three wares match; ClearFirstRow
 * slides the set together, and FinishClear then empties the places, pushes the next row up and
 * reports the clear to the host. Row data and markers change at once while wares follow by tween,
 * so currentState and the shared Clearing list tell which wares are still occupied.
 */
#include "board/ShelfMoves.h"

#include "board/BoardHost.h"
#include "board/ClearVfx.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/tasks/Task.h"
#include "platform/engine/tasks/Waits.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace tarvo {

namespace {

// Returns a copy, and default settings with tile sizes of 1 when no host is installed, so the
// moves still work without one.
GamePlaySetting Setting()
{
    const BoardHost* host = BoardHost::Installed();
    return host != nullptr ? host->PlaySetting() : GamePlaySetting{};
}

// The Ref is taken by value so that the coroutine keeps its own through the wait; the shelf may be
// gone by the time it resumes.
platform::Task ResetAfter(platform::Ref<ShelfController> shelf, float seconds)
{
    co_await platform::WaitGame(seconds);
    if (shelf) {
        ShelfMoves::ResetState(*shelf);
    }
}

// Null covers several cases alike: no rows, a row without an entry for this column, an empty
// place, or a ware that no longer exists.
WaresController* FrontWare(const ShelfController& shelf, std::size_t column)
{
    if (shelf.shelfSlotList.empty()) {
        return nullptr;
    }
    const auto& front = shelf.shelfSlotList.front().waresInRowSlot;
    return column < front.size() ? front[column].Get() : nullptr;
}

constexpr int kClearParticles = 24;

// Wares on their way into a clear. The rest that follows a push sets a whole shelf idle again;
// a set that was completed during that rest must stay out of reach until it is gone.
// Kept as refs: a ware removed with its board before its clear ends reads as gone, and a new
// ware made where it lived is never taken for it.
std::vector<platform::Ref<WaresController>>& Clearing()
{
    static std::vector<platform::Ref<WaresController>> clearing;
    std::erase_if(clearing, [](const platform::Ref<WaresController>& ware) { return !ware; });
    return clearing;
}

} // namespace

// Compares world positions and returns a front-row column, or -1 when no place is free. With
// places at x 0.5, 1.5 and 2.5 and the ware at x 1.0, columns 0 and 1 are equally near and 0 is
// returned.
std::int32_t ShelfMoves::FindEmptySlotInShelf(const ShelfController& shelf, glm::vec3 selectedWaresPos)
{
    if (shelf.shelfSlotList.empty()) {
        return -1;
    }
    const ShelfSlot& front = shelf.shelfSlotList.front();
    std::int32_t best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t c = 0; c < front.waresInRowSlot.size() && c < front.warePointList.size(); ++c) {
        if (front.waresInRowSlot[c]) {
            continue;
        }
        const platform::Node* marker = front.warePointList[c].Get();
        if (marker == nullptr) {
            continue;
        }
        const float distance = glm::distance(marker->GetTransform().Position(), selectedWaresPos);
        // Strictly nearer only: on equal distance the lower column, met first, stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::int32_t>(c);
        }
    }
    return best;
}

// Call it after a front place has changed. A single-push shelf is pushed without looking at its
// front place, so there the caller must already have taken the front ware out.
void ShelfMoves::CheckFirstRow(ShelfController& shelf)
{
    if (shelf.type == ShelfType::SINGLE) {
        if (!shelf.shelfSlotList.empty()) {
            PushSingleShelf(shelf);
        }
        return;
    }
    if (shelf.shelfSlotList.empty()) {
        return;
    }
    // At most one push per call: if the next row is empty too, the null check below ends the call.
    if (FrontWare(shelf, 0) == nullptr && FrontWare(shelf, 1) == nullptr && FrontWare(shelf, 2) == nullptr) {
        PushRow(shelf);
    }
    // Read again after the push, since the front row may now be a different one. A matching row
    // that has just come forward is therefore cleared in the same call.
    WaresController* a = FrontWare(shelf, 0);
    WaresController* b = FrontWare(shelf, 1);
    WaresController* c = FrontWare(shelf, 2);
    if (a == nullptr || b == nullptr || c == nullptr) {
        return;
    }
    if (a->waresID == b->waresID && b->waresID == c->waresID) {
        ClearFirstRow(shelf);
    }
}

void ShelfMoves::ClearFirstRow(ShelfController& shelf)
{
    WaresController* left = FrontWare(shelf, 0);
    WaresController* middle = FrontWare(shelf, 1);
    WaresController* right = FrontWare(shelf, 2);
    if (left == nullptr || middle == nullptr || right == nullptr) {
        return;
    }
    // Both marks are needed: PROCESS shows the wares as occupied, but a reset left over from an
    // earlier push would undo it, and the Clearing entry is what makes ResetState pass them by.
    for (WaresController* ware : {left, middle, right}) {
        ware->currentState = STATE::PROCESS;
        Clearing().emplace_back(ware);
    }
    const float tileSizeX = Setting().tileSizeX;
    platform::Tweens& tweens = shelf.GetEngine().GetTweens();
    platform::Ref<WaresController> leftRef(left);
    platform::Ref<WaresController> middleRef(middle);
    platform::Ref<WaresController> rightRef(right);
    platform::Ref<ShelfController> shelfRef(shelf);

    // The outer wares meet at the middle one: with tileSizeX 1, the left goes from 0.5 to 1.5 and
    // the right from 2.5 to 1.5. Only x is tweened, so a push still moving the wares along z can
    // run on.
    tweens.LocalMoveX(left->GetNode(), tileSizeX, kClearSlideSeconds)
        .SetDelay(kClearDelaySeconds)
        .SetEase(platform::Ease::Linear)
        .OnComplete([leftRef] {
            if (leftRef) {
                leftRef->currentState = STATE::IDLE;
                leftRef->RemoveItem();
            }
        });
    // The right ware's tween ends the clear for the whole set. The left one removes only itself,
    // so FinishClear runs once.
    tweens.LocalMoveX(right->GetNode(), -tileSizeX, kClearSlideSeconds)
        .SetDelay(kClearDelaySeconds)
        .SetEase(platform::Ease::Linear)
        .OnComplete([leftRef, middleRef, rightRef, shelfRef] {
            for (const auto& ware : {middleRef, rightRef}) {
                if (ware) {
                    ware->currentState = STATE::IDLE;
                    ware->RemoveItem();
                }
            }
            if (shelfRef) {
                const platform::Ref<WaresController> set[3] = {leftRef, middleRef, rightRef};
                FinishClear(*shelfRef, set);
            }
        });
}

// The order counts: places are emptied first, then the rows move up, and only then is the front
// marker read for the effects. Without a host the shelf is still updated, but nothing is shown or
// counted.
void ShelfMoves::FinishClear(ShelfController& shelf, const platform::Ref<WaresController> (&set)[3])
{
    // The wares go at the end of the frame; their places are empty from now on, so the push
    // below leaves them out. Only the places that hold them are emptied: a place of the front
    // row that holds another ware keeps it.
    if (!shelf.shelfSlotList.empty()) {
        for (auto& place : shelf.shelfSlotList.front().waresInRowSlot) {
            const bool cleared = std::any_of(std::begin(set), std::end(set),
                [&place](const platform::Ref<WaresController>& ware) { return !place || place == ware; });
            if (cleared) {
                place = nullptr;
            }
        }
    }
    // On a shelf with a single row this does nothing, so the emptied row stays and can take wares
    // again.
    PushRow(shelf);

    const GamePlaySetting setting = Setting();
    glm::vec3 m = shelf.GetTransform().Position();
    // After the push this is the new front row. Its markers have already jumped to the front, so
    // the effects appear there even while the wares are still sliding.
    if (!shelf.shelfSlotList.empty() && shelf.shelfSlotList.front().warePointList.size() > 1) {
        if (const platform::Node* marker = shelf.shelfSlotList.front().warePointList[1].Get()) {
            m = marker->GetTransform().Position();
        }
    }
    const glm::vec3 burstAt = m + glm::vec3(0.0f, 0.5f * setting.tileSizeY, 1.0f);
    BoardHost* play = BoardHost::Installed();
    if (play == nullptr) {
        return;
    }
    if (platform::ParticleBurst* combo = play->ComboVfx()) {
        combo->GetTransform().SetPosition(burstAt);
        combo->Emit(kClearParticles);
    }
    if (ClearVfx* flash = play->ClearEffect()) {
        flash->GetTransform().SetLocalPosition(m + glm::vec3(0.0f, setting.tileSizeY, 1.0f));
        flash->PlayAnim();
    }
    play->PlayComboSound();
    play->ClearHaptic();
    // A clear that counted nothing earns no star either, whatever the combo still shows.
    if (!play->UpdateStageProgress()) {
        return;
    }
    // Read only after the clear has been counted. A combo of 1 gives no star; the first comes at
    // 2.
    const std::int32_t combo = play->ComboCount();
    if (combo > 1) {
        play->SpawnStar(burstAt, combo);
    }
}

// Moves each row one place forward and drops the front one, which callers expect to be empty by
// then. The last remaining row is never dropped, so a three-column shelf keeps a front row to put
// wares on.
void ShelfMoves::PushRow(ShelfController& shelf)
{
    if (shelf.shelfSlotList.size() <= 1) {
        return;
    }
    const float tileSizeZ = Setting().tileSizeZ;
    platform::Tweens& tweens = shelf.GetEngine().GetTweens();
    platform::Ref<ShelfController> shelfRef(shelf);
    for (ShelfSlot& slot : shelf.shelfSlotList) {
        for (std::size_t c = 0; c < slot.warePointList.size(); ++c) {
            if (c < slot.waresInRowSlot.size()) {
                if (WaresController* ware = slot.waresInRowSlot[c].Get()) {
                    ware->currentState = STATE::PROCESS;
                    // Row number, marker and list index all fall by one: a ware in row 1 gets
                    // deptID 0, its marker moves one tileSizeZ forward, and the erase at the end
                    // makes its row the first.
                    ware->deptID -= 1;
                    ware->ApplyRowDisplay();
                    tweens.LocalMoveZ(ware->GetNode(), tileSizeZ, kPushSeconds)
                        .SetEase(platform::Ease::Linear);
                }
            }
            if (platform::Node* marker = slot.warePointList[c].Get()) {
                marker->GetTransform().SetLocalPosition(
                    marker->GetTransform().LocalPosition() + glm::vec3(0.0f, 0.0f, tileSizeZ));
            }
        }
        shelf.StartTask(ResetAfter(shelfRef, kPushSettleSeconds));
    }
    // The front row's markers are nodes of their own, so they are removed before the row that
    // refers to them is erased.
    for (const auto& marker : shelf.shelfSlotList.front().warePointList) {
        if (marker) {
            marker->Remove();
        }
    }
    shelf.shelfSlotList.erase(shelf.shelfSlotList.begin());
}

// Unlike PushRow it also drops the last row, so the list can end up empty; CheckFirstRow tests for
// that before calling.
void ShelfMoves::PushSingleShelf(ShelfController& shelf)
{
    if (shelf.shelfSlotList.empty()) {
        return;
    }
    const float tileSizeZ = Setting().tileSizeZ;
    platform::Tweens& tweens = shelf.GetEngine().GetTweens();
    for (ShelfSlot& slot : shelf.shelfSlotList) {
        if (!slot.waresInRowSlot.empty()) {
            if (WaresController* ware = slot.waresInRowSlot[0].Get()) {
                ware->deptID -= 1;
                ware->ApplyRowDisplay();
                // The wares stay IDLE during the slide and no reset is scheduled; IsBusy notices
                // them only through their running tween.
                ware->currentState = STATE::IDLE;
                tweens.LocalMoveZ(ware->GetNode(), tileSizeZ, kPushSeconds).SetEase(platform::Ease::Linear);
            }
        }
        if (!slot.warePointList.empty()) {
            if (platform::Node* marker = slot.warePointList[0].Get()) {
                marker->GetTransform().SetLocalPosition(
                    marker->GetTransform().LocalPosition() + glm::vec3(0.0f, 0.0f, tileSizeZ));
            }
        }
    }
    for (const auto& marker : shelf.shelfSlotList.front().warePointList) {
        if (marker) {
            marker->Remove();
        }
    }
    shelf.shelfSlotList.erase(shelf.shelfSlotList.begin());
}

bool ShelfMoves::IsClearing(const WaresController& ware)
{
    const auto& clearing = Clearing();
    return std::any_of(clearing.begin(), clearing.end(),
        [&ware](const platform::Ref<WaresController>& entry) { return entry.Get() == &ware; });
}

// Each test covers a gap in the others: PROCESS lasts through the rest after a push, when the
// tween may be over; the list holds a clearing set even if its state is reset; the tween check
// catches moves that leave the state IDLE.
bool ShelfMoves::IsBusy(const WaresController& ware)
{
    return ware.currentState == STATE::PROCESS || IsClearing(ware)
        || ware.GetEngine().GetTweens().IsAnimating(&ware.GetNode());
}

// Ends the rest after a push for the whole shelf. Wares that began a clear in the meantime are
// skipped, otherwise they would read as IDLE while already on their way out.
void ShelfMoves::ResetState(ShelfController& shelf)
{
    for (const ShelfSlot& slot : shelf.shelfSlotList) {
        for (const auto& ware : slot.waresInRowSlot) {
            if (ware && !IsClearing(*ware)) {
                ware->currentState = STATE::IDLE;
            }
        }
    }
}

} // namespace tarvo

/*
 * Moves the hand in a loop along a path between two world points, found by searching the board for
 * a move that completes a set. Activation restarts the clock and searches; each Tick advances the
 * clock, searches again while there is no path, turns the share of the loop into a screen point
 * and passes it to Place. A path once found is kept until the next activation, so later changes on
 * the board do not alter it, while the projection through the camera is done anew each time.
 */
#include "session/TutorialHandPath.h"

#include "board/BoardGenerator.h"
#include "board/ShelfController.h"
#include "board/ShelfSlot.h"
#include "board/WaresController.h"
#include "platform/engine/Display.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiRect.h"
#include "session/GameManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

namespace {

// The front edge of a place, at the height of the shelf board: just below the ware standing
// there as the camera sees it.
constexpr glm::vec3 kFrontEdge{0.0f, 0.02f, 0.45f};

// Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5. The clamp makes the hand stand still
// before the drag begins and after it ends.
float SmoothStep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

// The zero step puts the hand in place at once, without waiting for the first timed Tick.
void TutorialHandPath::OnActivate()
{
    elapsed = 0.0f;
    path = FindPath();
    Tick(0.0f);
}

std::optional<TutorialHandPath::SetMove> TutorialHandPath::FindSetMove(const BoardGenerator& board)
{
    for (const auto& target : board.shelfControllerList) {
        if (!target || target->shelfSlotList.empty()) {
            continue;
        }
        const ShelfSlot& front = target->shelfSlotList.front();
        std::int32_t product = -1;
        // The row's size stands for "no gap found". The bounds check further down then rejects the
        // shelf, which relies on warePointList being no longer than the row.
        std::size_t free = front.waresInRowSlot.size();
        for (std::size_t c = 0; c < front.waresInRowSlot.size(); ++c) {
            const WaresController* ware = front.waresInRowSlot[c].Get();
            if (ware == nullptr) {
                free = c;
                continue;
            }
            // Looks for a pair of the same product. A front row of 7, empty, 7 gives product 7 and
            // free 1.
            for (std::size_t d = c + 1; d < front.waresInRowSlot.size(); ++d) {
                const WaresController* other = front.waresInRowSlot[d].Get();
                if (other != nullptr && other->waresID == ware->waresID) {
                    product = ware->waresID;
                }
            }
        }
        if (product < 0 || free >= front.warePointList.size() || !front.warePointList[free]) {
            continue;
        }
        for (const auto& source : board.shelfControllerList) {
            // The target must be left out, or its own pair would match as the ware to bring. Only
            // front rows are searched, and the first match in list order wins.
            if (!source || source == target || source->shelfSlotList.empty()) {
                continue;
            }
            for (const auto& ware : source->shelfSlotList.front().waresInRowSlot) {
                if (ware && ware->waresID == product) {
                    return SetMove{ware.Get(), front.warePointList[free].Get()};
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<TutorialHandPath::Path> TutorialHandPath::FindPath() const
{
    const GameManager* manager = GameManager::Existing();
    const BoardGenerator* board = manager != nullptr ? manager->gameBoard.Get() : nullptr;
    if (board == nullptr) {
        return std::nullopt;
    }
    const auto move = FindSetMove(*board);
    if (!move) {
        return std::nullopt;
    }
    return Path{move->ware->GetTransform().Position() + kFrontEdge,
        move->place->GetTransform().Position() + kFrontEdge};
}

// Empty without a path or a main camera. The eased drag runs from share 0.2 to 0.75, with its
// middle at 0.475.
std::optional<glm::vec2> TutorialHandPath::ScreenPointAt(float share) const
{
    const platform::Camera* camera = GetEngine().MainCamera();
    if (!path || camera == nullptr) {
        return std::nullopt;
    }
    // Press (the first fifth), drag with a small lift, hold at the end, then start over.
    const float t = SmoothStep((share - 0.2f) / 0.55f);
    const glm::vec3 from = camera->WorldToScreen(path->from);
    const glm::vec3 to = camera->WorldToScreen(path->to);
    glm::vec2 point = glm::mix(glm::vec2(from), glm::vec2(to), t);
    // Screen y grows downwards, so subtracting lifts the hand: by nothing at either end and by 40
    // pixels halfway.
    point.y -= std::sin(t * std::numbers::pi_v<float>) * 40.0f;
    return point;
}

void TutorialHandPath::Tick(float dt)
{
    // Keeps the clock below kLoopSeconds: 2.1 plus a step of 0.3 wraps to 0.2. A negative step
    // counts as zero.
    elapsed = std::fmod(elapsed + std::max(dt, 0.0f), kLoopSeconds);
    if (!path) {
        // The board may still be filling when the hand first shows.
        path = FindPath();
    }
    const float share = elapsed / kLoopSeconds;
    if (const auto point = ScreenPointAt(share)) {
        // Pressed down (slightly smaller) while dragging, lifted before and after.
        const float press = share > 0.15f && share < 0.8f ? 1.0f : 0.0f;
        // The press spans 0.15 to 0.8, a little wider than the drag, so the hand is down before it
        // moves and still down when it stops.
        Place(*point, press);
    }
}

void TutorialHandPath::Place(glm::vec2 screen, float press)
{
    platform::UiRect* rect = hand.Get();
    const platform::UiRect* parent = rect != nullptr ? rect->ParentRect() : nullptr;
    if (parent == nullptr) {
        return;
    }
    const float height = static_cast<float>(GetEngine().GetDisplay().Height());
    const platform::UiFrame frame = parent->Frame();
    // Flips y from top-down to bottom-up before converting: at a height of 1280, a screen y of 100
    // becomes 1180.
    const glm::vec2 local = frame.ToLocal({screen.x, height - screen.y});
    const glm::vec2 anchor
        = frame.local.min + (frame.local.max - frame.local.min) * rect->Anchoring().lowerAnchor;
    // The pivot position counts from the anchor point, so the anchor's own place in the parent is
    // taken off. This uses the lower anchor only and so expects a hand anchored to a single point.
    rect->SetPivotPosition(local - anchor);
    const float scale = 1.0f - 0.1f * press;
    rect->SetLocalScale({scale, scale});
}

} // namespace tarvo

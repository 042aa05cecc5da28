#include "board/Boosters.h"

#include "board/BoardGenerator.h"
#include "board/BoardHost.h"
#include "board/ClearVfx.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfController.h"
#include "board/ShelfMoves.h"
#include "board/WaresController.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/tasks/Waits.h"

#include <algorithm>
#include <string>

namespace tarvo {

namespace {

constexpr int kHintParticles = 24;
// The collection point: on the screen a twentieth of its height below the lowest front row, kept
// between a tenth from the top and the booster dock (the bottom fifth) and away from the sides;
// in the world at the height of that row, in front of the shelves, so the hinted wares stay in
// sight on every scene's camera.
constexpr float kHintBelowRows = 0.05f;
constexpr float kHintInFront = 1.0f;
constexpr float kHintScreenTop = 0.1f;
constexpr float kHintScreenBottom = 0.8f;
constexpr float kHintScreenSide = 0.15f;
// The burst plays a unit above the line of collected wares.
constexpr glm::vec3 kHintVfxLift{0.0f, 1.0f, 0.0f};

float TileSizeX()
{
    const BoardHost* host = BoardHost::Installed();
    return host != nullptr ? host->PlaySetting().tileSizeX : 1.0f;
}

bool Collected(const std::vector<HintItem>& items, const WaresController* ware)
{
    return std::any_of(items.begin(), items.end(),
        [ware](const HintItem& item) { return item.waresController.Get() == ware; });
}

} // namespace

std::vector<HintItem> Boosters::FindHintItems(const BoardGenerator& board)
{
    std::vector<HintItem> items;
    for (std::size_t s = 0; s < board.shelfControllerList.size() && items.empty(); ++s) {
        const ShelfController* shelf = board.shelfControllerList[s].Get();
        if (shelf == nullptr || shelf->shelfSlotList.empty()) {
            continue;
        }
        const auto& front = shelf->shelfSlotList.front().waresInRowSlot;
        for (std::size_t c = 0; c < front.size(); ++c) {
            if (front[c] && !ShelfMoves::IsBusy(*front[c])) {
                items.push_back({front[c], static_cast<std::int32_t>(s), 0, static_cast<std::int32_t>(c)});
                platform::Log::Info("Wares In First Row" + std::to_string(front[c]->waresID));
                break;
            }
        }
    }
    for (std::size_t s = 0; s < board.shelfControllerList.size() && !items.empty() && items.size() < 3; ++s) {
        const ShelfController* shelf = board.shelfControllerList[s].Get();
        if (shelf == nullptr) {
            continue;
        }
        for (std::size_t r = 0; r < shelf->shelfSlotList.size() && items.size() < 3; ++r) {
            const auto& row = shelf->shelfSlotList[r].waresInRowSlot;
            for (std::size_t c = 0; c < row.size() && items.size() < 3; ++c) {
                WaresController* ware = row[c].Get();
                // A ware in a clear, a push or a flight is already on its way somewhere; taking
                // it too would count its set twice or leave it off its place.
                if (ware == nullptr || ShelfMoves::IsBusy(*ware) || Collected(items, ware)) {
                    continue;
                }
                // The partner must match the item collected last, which is the first one's
                // product anyway.
                if (ware->waresID == items.back().waresController->waresID) {
                    items.push_back({row[c], static_cast<std::int32_t>(s), static_cast<std::int32_t>(r),
                        static_cast<std::int32_t>(c)});
                }
            }
        }
    }
    return items;
}

void Boosters::ProcessHint(BoardGenerator& board)
{
    const std::vector<HintItem> items = FindHintItems(board);
    if (items.size() < 3) {
        platform::Log::Info("no pair " + std::to_string(items.size()));
        if (!board.singlePushControllerList.empty()) {
            platform::Log::Info("find pair in single push shelf ");
        }
        return;
    }
    platform::Log::Info("Find pair ");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const HintItem& item = items[i];
        WaresController& ware = *item.waresController;
        ware.SetVisible(true);
        ware.SetColorShow();
        // Out of its place it must not be picked again while it flies away.
        ware.currentState = STATE::PROCESS;
        ShelfController& shelf = *board.shelfControllerList[static_cast<std::size_t>(item.shelfIndex)];
        shelf.shelfSlotList[static_cast<std::size_t>(item.slotIndex)]
            .waresInRowSlot[static_cast<std::size_t>(item.elementIndex)]
            = nullptr;
        RemoveHintItems(board, ware.GetNode(), static_cast<std::int32_t>(i));
        board.StartTask(RemoveHintItemsIE(platform::Ref<platform::Node>(ware.GetNode())));
        board.StartTask(ShowHintVfx(HintPoint(board) + kHintVfxLift));
    }
    for (const HintItem& item : items) {
        if (ShelfController* shelf
            = board.shelfControllerList[static_cast<std::size_t>(item.shelfIndex)].Get()) {
            shelf->CleanEmptyRow();
        }
    }
    if (BoardHost* play = BoardHost::Installed()) {
        play->PlayComboSound();
        (void)play->UpdateStageProgress();
    }
}

glm::vec3 Boosters::HintPoint(const BoardGenerator& board)
{
    std::vector<glm::vec3> fronts;
    for (const auto* list : {&board.shelfControllerList, &board.singlePushControllerList}) {
        for (const auto& shelf : *list) {
            if (!shelf || shelf->shelfSlotList.empty()) {
                continue;
            }
            for (const auto& marker : shelf->shelfSlotList.front().warePointList) {
                if (marker) {
                    fronts.push_back(marker->GetTransform().Position());
                }
            }
        }
    }
    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    for (std::size_t i = 0; i < fronts.size(); ++i) {
        low = i == 0 ? fronts[i] : glm::min(low, fronts[i]);
        high = i == 0 ? fronts[i] : glm::max(high, fronts[i]);
    }
    const glm::vec3 ahead{0.5f * (low.x + high.x), low.y, high.z + kHintInFront};
    const platform::Camera* camera = board.GetEngine().MainCamera();
    if (camera == nullptr) {
        return ahead;
    }
    const auto width = static_cast<float>(board.GetEngine().GetDisplay().Width());
    const auto height = static_cast<float>(board.GetEngine().GetDisplay().Height());
    // On the screen: a little below the lowest front row, above the booster dock, away from the
    // sides.
    float lowest = 0.5f * height;
    for (const glm::vec3& at : fronts) {
        const glm::vec3 screen = camera->WorldToScreen(at);
        if (screen.z > 0.0f) {
            lowest = std::max(lowest, screen.y);
        }
    }
    const glm::vec3 middle = camera->WorldToScreen(ahead);
    const glm::vec2 spot{std::clamp(middle.x, kHintScreenSide * width, (1.0f - kHintScreenSide) * width),
        std::clamp(lowest + kHintBelowRows * height, kHintScreenTop * height, kHintScreenBottom * height)};
    const platform::Ray ray = camera->ScreenPointToRay(spot);
    // In the world: standing at the height of the lowest front row, in front of the shelves. Lower
    // down the scene's floor would hide them.
    if (ray.direction.y < -1e-4f) {
        const float t = (low.y - ray.origin.y) / ray.direction.y;
        const glm::vec3 onRow = ray.origin + ray.direction * t;
        if (t > 0.0f && onRow.z >= high.z) {
            return onRow;
        }
    }
    if (ray.direction.z < -1e-4f) {
        const float t = (ahead.z - ray.origin.z) / ray.direction.z;
        if (t > 0.0f) {
            return ray.origin + ray.direction * t;
        }
    }
    return ahead;
}

void Boosters::RemoveHintItems(BoardGenerator& board, platform::Node& hintItem, std::int32_t itemIndex)
{
    const glm::vec3 target
        = HintPoint(board) + glm::vec3(TileSizeX() * static_cast<float>(itemIndex - 1), 0, 0);
    platform::Ref<platform::Node> item(hintItem);
    platform::Ref<BoardGenerator> owner(board);
    board.GetEngine()
        .GetTweens()
        .Move(hintItem, target, kHintFlySeconds)
        .SetEase(platform::Ease::InQuad)
        .OnComplete([item, owner] {
            if (owner) {
                owner->StartTask(RemoveHintItemsIE(item));
            }
        });
}

platform::Task Boosters::RemoveHintItemsIE(platform::Ref<platform::Node> hintItem)
{
    co_await platform::WaitGame(kHintRemoveSeconds);
    if (hintItem) {
        hintItem->Remove();
    }
}

platform::Task Boosters::ShowHintVfx(glm::vec3 at)
{
    co_await platform::WaitGame(kHintRemoveSeconds);
    BoardHost* play = BoardHost::Installed();
    if (play == nullptr) {
        co_return;
    }
    if (platform::ParticleBurst* combo = play->ComboVfx()) {
        combo->GetTransform().SetPosition(at);
        combo->Emit(kHintParticles);
    }
    if (ClearVfx* flash = play->ClearEffect()) {
        flash->GetTransform().SetLocalPosition(at);
        flash->PlayAnim();
    }
}

void Boosters::ProcessShuffle(BoardGenerator& board)
{
    for (std::size_t k = 0; k < board.shelfControllerList.size(); ++k) {
        ShuffleShelf(board, k);
    }
}

bool Boosters::IsBusy(const BoardGenerator& board, const ShelfController& shelf)
{
    // The dragged ware comes back to its empty front place; moving that row away would put it
    // over another ware.
    const WaresController* dragged = board.currentSelectWares.Get();
    if (dragged != nullptr && dragged->shelfController.Get() == &shelf) {
        return true;
    }
    for (const ShelfSlot& row : shelf.shelfSlotList) {
        for (const auto& ware : row.waresInRowSlot) {
            if (ware && ShelfMoves::IsBusy(*ware)) {
                return true;
            }
        }
    }
    return false;
}

void Boosters::ShuffleShelf(BoardGenerator& board, std::size_t shelfIndex)
{
    ShelfController* shelf = board.shelfControllerList[shelfIndex].Get();
    if (shelf == nullptr || IsBusy(board, *shelf)) {
        return;
    }
    auto& rows = shelf->shelfSlotList;
    std::vector<ShelfSlot> drawn;
    // The count runs against the rows still on the shelf, so only about half of them are drawn;
    // the others keep their order at the front.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto i
            = static_cast<std::size_t>(platform::Random::Range(0, static_cast<std::int32_t>(rows.size())));
        drawn.push_back(std::move(rows[i]));
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (ShelfSlot& row : drawn) {
        rows.push_back(std::move(row));
    }
    shelf->RePosition();
}

} // namespace tarvo

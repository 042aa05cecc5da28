#include "session/AutoPlay.h"

#include "board/BoardGenerator.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiRect.h"
#include "session/BoostItem.h"
#include "session/FailView.h"
#include "session/GameLoadingView.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/UIManager.h"
#include "session/WinView.h"

#include <fmt/format.h>

#include <map>
#include <vector>

namespace tarvo {

namespace {

using State = GameManager::GAME_STATE;

// Where a press lands on a ware and on a shelf: a little above their origins, inside their
// colliders.
constexpr glm::vec3 kWareAim{0.0f, 0.4f, 0.0f};
constexpr glm::vec3 kShelfAim{0.0f, 0.6f, 0.0f};
constexpr double kAfterMove = 0.15;
constexpr double kGiveUpWaiting = 10.0;

struct ShelfView {
    ShelfController* shelf = nullptr;
    bool single = false;
    std::vector<WaresController*> front;
    std::vector<WaresController*> behind;
};

std::vector<ShelfView> LookAtBoard(const BoardGenerator& board)
{
    std::vector<ShelfView> views;
    auto add = [&views](const platform::Ref<ShelfController>& ref, bool single) {
        ShelfController* shelf = ref.Get();
        if (shelf == nullptr || shelf->shelfSlotList.empty()) {
            return;
        }
        ShelfView view{shelf, single, {}, {}};
        for (const auto& ware : shelf->shelfSlotList[0].waresInRowSlot) {
            view.front.push_back(ware.Get());
        }
        // The darkened row shows on three-column shelves only.
        if (!single && shelf->shelfSlotList.size() > 1) {
            for (const auto& ware : shelf->shelfSlotList[1].waresInRowSlot) {
                view.behind.push_back(ware.Get());
            }
        }
        views.push_back(std::move(view));
    };
    for (const auto& shelf : board.shelfControllerList) {
        add(shelf, false);
    }
    for (const auto& shelf : board.singlePushControllerList) {
        add(shelf, true);
    }
    return views;
}

int Count(const std::vector<WaresController*>& row, std::int32_t id)
{
    int n = 0;
    for (const WaresController* ware : row) {
        n += ware != nullptr && ware->waresID == id ? 1 : 0;
    }
    return n;
}

int Filled(const std::vector<WaresController*>& row)
{
    int n = 0;
    for (const WaresController* ware : row) {
        n += ware != nullptr ? 1 : 0;
    }
    return n;
}

} // namespace

AutoPlay::AutoPlay(Options given) : options(std::move(given)) {}

void AutoPlay::OnCreate()
{
    input = std::make_unique<platform::InputSimulator>(GetEngine().GetInput());
}

void AutoPlay::TapRect(const platform::UiRect& rect)
{
    const platform::ScreenRect area = rect.ScreenArea();
    const glm::vec2 at{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    steps.emplace_back([this, at] { input->PointerDown(at); });
    steps.emplace_back([this, at] { input->PointerUp(at); });
}

void AutoPlay::Drag(glm::vec2 from, glm::vec2 to)
{
    steps.emplace_back([this, from] { input->PointerDown(from); });
    for (int step = 1; step <= 3; ++step) {
        const glm::vec2 at = from + (to - from) * (static_cast<float>(step) / 3.0f);
        steps.emplace_back([this, at] { input->PointerMove(at); });
    }
    steps.emplace_back([this, to] { input->PointerUp(to); });
}

bool AutoPlay::BoardSettled(const GameManager& manager) const
{
    if (!manager.gameBoard) {
        return false;
    }
    for (const ShelfView& view : LookAtBoard(*manager.gameBoard)) {
        for (const WaresController* ware : view.front) {
            if (ware != nullptr && ware->currentState != STATE::IDLE) {
                return false;
            }
        }
    }
    return true;
}

bool AutoPlay::PlanMove(GameManager& manager)
{
    const platform::Camera* camera = GetEngine().MainCamera();
    if (!manager.gameBoard || camera == nullptr) {
        return false;
    }
    const std::vector<ShelfView> views = LookAtBoard(*manager.gameBoard);
    std::map<std::int32_t, int> visible;
    int freePlaces = 0;
    for (const ShelfView& view : views) {
        for (const WaresController* ware : view.front) {
            if (ware != nullptr) {
                ++visible[ware->waresID];
            } else if (!view.single) {
                ++freePlaces;
            }
        }
        for (const WaresController* ware : view.behind) {
            if (ware != nullptr) {
                ++visible[ware->waresID];
            }
        }
    }

    struct Move {
        WaresController* ware = nullptr;
        const ShelfView* target = nullptr;
        std::size_t column = 0;
        int score = -1000000;
    };
    Move best;
    for (const ShelfView& source : views) {
        for (WaresController* ware : source.front) {
            if (ware == nullptr || ware->currentState != STATE::IDLE || ware->deptID != 0) {
                continue;
            }
            const std::int32_t id = ware->waresID;
            const int pairAtSource = Count(source.front, id);
            const int leftAtSource = Filled(source.front) - 1;
            for (const ShelfView& target : views) {
                if (target.single || target.shelf == source.shelf) {
                    continue;
                }
                std::size_t column = target.front.size();
                for (std::size_t c = 0; c < target.front.size(); ++c) {
                    if (target.front[c] == nullptr) {
                        column = c;
                        break;
                    }
                }
                if (column == target.front.size()) {
                    continue;
                }
                const int same = Count(target.front, id);
                const int others = Filled(target.front) - same;
                int score = 0;
                if (same == 2 && others == 0) {
                    score = 1000;
                } else if (others == 0) {
                    score = 100 + 60 * same + 5 * visible[id];
                } else {
                    score = 10 - 40 * others + 5 * visible[id];
                }
                if (score < 1000) {
                    if (pairAtSource >= 2 && leftAtSource == pairAtSource - 1) {
                        score -= 120; // it would break up a pair that only waits for its third
                    }
                    if (leftAtSource == 0) {
                        score += source.single ? 15 : 40; // the row behind comes forward
                        if (!source.single && Filled(source.behind) == 3 && freePlaces <= 2) {
                            score -= 200; // a full row moving up would take the last free places
                        }
                    }
                    if (freePlaces <= 1) {
                        score -= 400;
                    }
                    if (ware == lastMoved) {
                        score -= 150;
                    }
                }
                if (score > best.score) {
                    best = {ware, &target, column, score};
                }
            }
        }
    }
    if (best.ware == nullptr) {
        return false;
    }
    if (best.score < -150 && stuckTurns < 2 && TryBooster(manager)) {
        ++stuckTurns;
        return true;
    }
    stuckTurns = 0;
    const glm::vec3 fromWorld = best.ware->GetTransform().Position() + kWareAim;
    const platform::Node* marker = best.target->shelf->shelfSlotList[0].warePointList[best.column].Get();
    if (marker == nullptr) {
        return false;
    }
    const glm::vec3 toWorld = marker->GetTransform().Position() + kShelfAim;
    const glm::vec3 from = camera->WorldToScreen(fromWorld);
    const glm::vec3 to = camera->WorldToScreen(toWorld);
    Drag({from.x, from.y}, {to.x, to.y});
    lastMoved = best.ware;
    ++moves;
    return true;
}

bool AutoPlay::TryBooster(GameManager& manager)
{
    if (!manager.uiManager || !manager.uiManager->gameView) {
        return false;
    }
    const GameView& view = *manager.uiManager->gameView;
    for (const auto& item : {view.hintItem, view.shuffleItem}) {
        if (item && item->currentState == BoostItem::STATE::AVAILABLE && item->button) {
            TapRect(item->button->GetNode().GetComponent<platform::UiRect>() != nullptr
                        ? *item->button->GetNode().GetComponent<platform::UiRect>()
                        : platform::UiRect::On(item->button->GetNode()));
            return true;
        }
    }
    return false;
}

void AutoPlay::EndLevel(GameManager& /*manager*/, bool levelWon)
{
    inLevel = false;
    ++played;
    won += levelWon ? 1 : 0;
    const double seconds = GetEngine().GetClock().GameTime() - levelStart;
    if (options.report) {
        options.report(fmt::format("level {}: {} moves {} time {:.1f}", playedLevel, levelWon ? "won" : "lost", moves,
                                   seconds));
    }
}

void AutoPlay::Tick(float /*dt*/)
{
    if (finished) {
        return;
    }
    if (!steps.empty()) {
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
        return;
    }
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr || !manager->uiManager) {
        return;
    }
    UIManager& ui = *manager->uiManager;
    const double now = GetEngine().GetClock().GameTime();
    if (now < waitUntil || (ui.gameLoadingView && ui.gameLoadingView->isShow)) {
        return;
    }

    if (options.levels == 0) {
        // Only start a level, for a look at it.
        if (!pressedPlay && manager->currentState == State::IN_HOME && ui.homeView.IsShown()) {
            if (platform::Node* home = GetEngine().FindNode("HomeView")) {
                if (platform::Node* play = home->FindChild("Play")) {
                    TapRect(platform::UiRect::On(*play));
                    pressedPlay = true;
                    finished = true;
                }
            }
        }
        return;
    }

    switch (manager->currentState) {
    case State::IN_HOME:
        if (played >= options.levels) {
            finished = true;
        } else if (ui.homeView.IsShown()) {
            if (platform::Node* home = GetEngine().FindNode("HomeView")) {
                if (platform::Node* play = home->FindChild("Play")) {
                    TapRect(platform::UiRect::On(*play));
                    waitUntil = now + 0.5;
                }
            }
        }
        return;
    case State::IN_GAME:
        if (!inLevel) {
            inLevel = true;
            playedLevel = manager->currentLevel;
            moves = 0;
            lastMoved = nullptr;
            levelStart = now;
        }
        if (BoardSettled(*manager) && PlanMove(*manager)) {
            waitUntil = now + kAfterMove;
        }
        return;
    case State::LEVEL_CLEAR:
        if (inLevel) {
            EndLevel(*manager, true);
            waitUntil = now;
        }
        if (ui.winView && ui.winView->isShow) {
            if (played >= options.levels) {
                finished = true;
            } else if (ui.winView->nextButton && !ui.winView->settled) {
                TapRect(platform::UiRect::On(ui.winView->nextButton->GetNode()));
                waitUntil = now + 0.5;
            }
        } else if (now - levelStart > kGiveUpWaiting + 3600.0) {
            finished = true;
        }
        return;
    case State::TIME_OUT:
        if (inLevel) {
            EndLevel(*manager, false);
        }
        if (ui.failView && ui.failView->isShow) {
            if (platform::Node* close = ui.failView->GetNode().FindChild("Card/Close")) {
                TapRect(platform::UiRect::On(*close));
                waitUntil = now + 0.5;
            }
        }
        return;
    case State::IN_GAME_POPUP:
        return;
    }
}

} // namespace tarvo

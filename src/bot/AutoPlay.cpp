#include "bot/AutoPlay.h"

#include "board/BoardGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiRect.h"
#include "profile/LivesManager.h"
#include "profile/PlayerData.h"
#include "session/BoostItem.h"
#include "session/FailView.h"
#include "session/GameLoadingView.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/PauseView.h"
#include "session/UIManager.h"
#include "session/WinView.h"

#include <fmt/format.h>

#include <algorithm>

namespace tarvo {

namespace {

using State = GameManager::GAME_STATE;

constexpr double kAfterTap = 0.5;
constexpr double kGiveUpWaiting = 10.0;
// A drag is five input frames: press, three moves, release.
constexpr int kDragFrames = 5;

bool CanPress(const platform::Ref<BoostItem>& item)
{
    return item && item->currentState == BoostItem::STATE::AVAILABLE && item->button;
}

} // namespace

AutoPlay::AutoPlay(Options given)
    : options(std::move(given))
    , planner(BotPlanner::Options{.boosters = options.boosters})
    , screens(options.collect, options.report)
{
}

void AutoPlay::OnCreate()
{
    input = std::make_unique<platform::InputSimulator>(GetEngine().GetInput());
    observer = &GetNode().AddComponent<LevelObserver>(LevelObserver::Options{
        .report = options.report, .stats = options.stats, .levelEnded = options.levelEnded});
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
    for (int step = 1; step <= kDragFrames - 2; ++step) {
        const glm::vec2 at
            = from + (to - from) * (static_cast<float>(step) / static_cast<float>(kDragFrames - 2));
        steps.emplace_back([this, at] { input->PointerMove(at); });
    }
    steps.emplace_back([this, to] {
        input->PointerUp(to);
        moveInFlight = true;
    });
}

bool AutoPlay::PlayStep(GameManager& manager, UIManager& ui, double now)
{
    const platform::Camera* camera = GetEngine().MainCamera();
    if (!manager.gameBoard || camera == nullptr || !ui.gameView) {
        return false;
    }
    const std::optional<BotBoard> picture = reader.Read(*manager.gameBoard);
    if (!picture) {
        return false;
    }
    // The move before has come to rest: the pace starts now.
    if (moveInFlight) {
        moveInFlight = false;
        waitUntil = now + options.pace;
        if (options.pace > 0.0) {
            return true;
        }
    }
    const GameView& view = *ui.gameView;
    BotPlanner::Situation situation;
    situation.waresLeft = view.collectWaresMax - view.currentCollectWares;
    situation.secondsLeft = view.currentTime;
    situation.secondsPerMove
        = options.pace + static_cast<double>(kDragFrames + 12) / GameManager::kTargetFrameRate;
    situation.hint = CanPress(view.hintItem);
    situation.shuffle = CanPress(view.shuffleItem);
    situation.freeze = CanPress(view.freezeItem);
    situation.frozen = view.InFreeze;
    const BotPlanner::Decision decision = planner.Plan(*picture, situation);
    const platform::Ref<BoostItem>* booster = nullptr;
    switch (decision.action) {
    case BotPlanner::Action::MOVE: {
        const auto drag = reader.Aim(*manager.gameBoard, *camera, decision.move);
        if (!drag) {
            return false;
        }
        Drag(drag->from, drag->to);
        return true;
    }
    case BotPlanner::Action::HINT:
        booster = &view.hintItem;
        break;
    case BotPlanner::Action::SHUFFLE:
        booster = &view.shuffleItem;
        break;
    case BotPlanner::Action::FREEZE:
        booster = &view.freezeItem;
        break;
    case BotPlanner::Action::NONE:
        return false;
    }
    TapRect(platform::UiRect::On((*booster)->button->GetNode()));
    observer->CountBooster();
    // The hint's wares fly off and the board settles before the next look.
    waitUntil = now + kAfterTap;
    return true;
}

void AutoPlay::Finish()
{
    finished = true;
    observer->Finish();
    if (options.report && options.collect) {
        options.report(screens.Summary());
    }
    if (options.quitWhenDone) {
        GetEngine().GetApp().Quit();
    }
}

void AutoPlay::OnHome(GameManager& manager, UIManager& ui, double now)
{
    if (observer->Played() >= options.levels
        || (manager.Lives() != nullptr && manager.Lives()->lives <= 0
            && !manager.Lives()->HasInfiniteLives())) {
        Finish();
    } else if (ui.homeView.IsShown()) {
        if (platform::Node* home = GetEngine().FindNode("HomeView")) {
            if (platform::Node* play = ScreenTaps::PlayButton(*home)) {
                TapRect(platform::UiRect::On(*play));
                waitUntil = now + kAfterTap;
            }
        }
    }
}

void AutoPlay::GoHome(UIManager& ui, double now)
{
    platform::Node* button = nullptr;
    if (ui.pauseView && ui.pauseView->isShow) {
        button = ui.pauseView->GetNode().FindChild("Card/Home");
    } else if (ui.gameView && ui.gameView->isShow) {
        button = ui.gameView->GetNode().FindChild("TopBar/Pause");
    }
    if (button != nullptr) {
        TapRect(platform::UiRect::On(*button));
        waitUntil = now + kAfterTap;
    }
}

void AutoPlay::OnLevel(GameManager& manager, UIManager& ui, double now)
{
    if (options.collect && observer->Played() >= options.levels) {
        GoHome(ui, now);
        return;
    }
    if (!inLevel) {
        inLevel = true;
        moveInFlight = false;
        planner.StartLevel();
        reader.StartLevel();
    }
    (void)PlayStep(manager, ui, now);
}

void AutoPlay::OnWin(GameManager& manager, UIManager& ui, double now)
{
    (void)manager;
    if (inLevel) {
        inLevel = false;
        waitUntil = now;
    }
    if (ui.winView && ui.winView->isShow) {
        if (observer->Played() >= options.levels && !options.collect) {
            Finish();
        } else if (ui.winView->nextButton && !ui.winView->settled) {
            TapRect(platform::UiRect::On(ui.winView->nextButton->GetNode()));
            waitUntil = now + kAfterTap;
        }
    } else if (now - observer->LevelEnd() > kGiveUpWaiting) {
        // The settlement was refused: no win view comes.
        Finish();
    }
}

void AutoPlay::OnFail(GameManager& manager, UIManager& ui, double now)
{
    (void)manager;
    inLevel = false;
    if (ui.failView && ui.failView->isShow) {
        if (platform::Node* close = ui.failView->GetNode().FindChild("Card/Close")) {
            TapRect(platform::UiRect::On(*close));
            waitUntil = now + kAfterTap;
        }
    }
}

void AutoPlay::Tick(float /*dt*/)
{
    // Queued input still goes out after the bot is done (the last tap).
    if (!steps.empty()) {
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
        return;
    }
    if (finished) {
        return;
    }
    observer->Update();
    GameManager* manager = GameManager::Existing();
    // Nothing to play until the session has opened an account (sign-in and terms come first).
    if (manager == nullptr || !manager->uiManager || !TarvoIntegration::PlayerData::IsReady()) {
        return;
    }
    UIManager& ui = *manager->uiManager;
    const double now = GetEngine().GetClock().GameTime();
    if (now < waitUntil || (ui.gameLoadingView && ui.gameLoadingView->isShow)) {
        return;
    }

    const auto tap = [this](const platform::UiRect& rect) { TapRect(rect); };
    if (screens.Step(GetEngine(), *manager, ui, now, tap)) {
        return;
    }
    if (options.levels == 0 && options.collect) {
        // Only collect what home holds.
        if (manager->currentState == State::IN_HOME && screens.HomeSettled()) {
            Finish();
        }
        return;
    }
    if (options.levels == 0) {
        // Only start a level, for a look at it.
        if (!pressedPlay && manager->currentState == State::IN_HOME && ui.homeView.IsShown()) {
            if (platform::Node* home = GetEngine().FindNode("HomeView")) {
                if (platform::Node* play = ScreenTaps::PlayButton(*home)) {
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
        OnHome(*manager, ui, now);
        return;
    case State::IN_GAME:
        OnLevel(*manager, ui, now);
        return;
    case State::LEVEL_CLEAR:
        OnWin(*manager, ui, now);
        return;
    case State::TIME_OUT:
        OnFail(*manager, ui, now);
        return;
    case State::IN_GAME_POPUP:
        if (options.collect && observer->Played() >= options.levels) {
            GoHome(ui, now);
        }
        return;
    }
}

} // namespace tarvo

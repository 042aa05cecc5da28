#include "bot/AutoPlay.h"

#include "board/BoardGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "profile/LivesManager.h"
#include "profile/PlayerData.h"
#include "services/TarvoBootstrap.h"
#include "session/BoostItem.h"
#include "session/FailView.h"
#include "session/GameLoadingView.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/PauseView.h"
#include "session/UIManager.h"
#include "session/WinView.h"
#include "ui/feedback/GameFeedback.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace tarvo {

namespace {

using State = GameManager::GAME_STATE;

constexpr double kAfterTap = 0.5;
constexpr double kGiveUpWaiting = 10.0;
// How long the account may take to become usable at start (game time and wall time both, so
// that neither a fast headless loop nor a slow machine ends a start that is still going on).
constexpr double kAccountWaitGame = 5.0;
constexpr auto kAccountWaitWall = std::chrono::seconds(5);
constexpr std::string_view kLevelUnavailable = "Level unavailable";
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
    screens.KeepSpins(options.keepSpin);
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
    const LevelRules& rules = manager.rules;
    BotPlanner::Situation situation;
    situation.waresLeft = rules.collectWaresMax - rules.currentCollectWares;
    situation.secondsLeft = rules.currentTime;
    situation.secondsPerMove
        = options.pace + static_cast<double>(kDragFrames + 12) / GameManager::kTargetFrameRate;
    situation.hint = CanPress(view.hintItem);
    situation.shuffle = CanPress(view.shuffleItem);
    situation.freeze = CanPress(view.freezeItem);
    situation.frozen = rules.InFreeze;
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
        GetEngine().GetApp().Quit(failed || observer->Played() < options.levels ? 1 : 0);
    }
}

void AutoPlay::Stop(std::int32_t level, const char* why)
{
    failed = true;
    inLevel = false;
    steps.clear();
    if (options.report) {
        options.report(fmt::format("level {}: {}", std::max(level, 1), why));
    }
    Finish();
}

bool AutoPlay::StopIfNotSaving(const GameManager& manager)
{
    const TarvoIntegration::TarvoBootstrap* session = TarvoIntegration::TarvoBootstrap::Instance();
    const bool blocked = session != nullptr && session->IsBlocked();
    if (!blocked && TarvoIntegration::PlayerData::IsReady()) {
        everReady = true;
        return false;
    }
    const std::int32_t level = observer->InLevel() ? observer->Level() : manager.currentLevel;
    // The session stopped (a commit failed, or the profile could not be loaded), or it was ready
    // once and takes no more changes. Never ready: the start gets a moment, in case sign-in and
    // terms are still going on.
    if (blocked) {
        // The gate says why: progress that cannot be saved or loaded, or a session that could
        // not start at all.
        const std::string gate = session->GateText();
        const bool profile = gate == TarvoIntegration::TarvoBootstrap::SaveFailed
            || gate == TarvoIntegration::TarvoBootstrap::LoadFailed;
        Stop(level, profile ? "save failed" : "unavailable");
    } else if (everReady
        || (GetEngine().GetClock().GameTime() > kAccountWaitGame
            && std::chrono::steady_clock::now() - startedAt > kAccountWaitWall)) {
        Stop(level, "save failed");
    }
    // Nothing is played on a profile that does not save.
    return true;
}

void AutoPlay::ReadToasts()
{
    const GameFeedback* feedback = GameFeedback::Existing();
    const GameFeedback::QueuedToast* toast = feedback != nullptr ? feedback->Active() : nullptr;
    // Progress read from the backup: the newest save may be gone. The run plays on, but does not
    // end as a success.
    if (toast != nullptr && toast->Message
        && *toast->Message == TarvoIntegration::TarvoBootstrap::BackupRestored && !backupToastSeen) {
        backupToastSeen = true;
        failed = true;
        if (options.report) {
            options.report("toast: " + *toast->Message);
        }
    }
}

bool AutoPlay::AnswerDialog(const GameManager& manager, double now)
{
    const GameFeedback* feedback = GameFeedback::Existing();
    platform::Node* modal = feedback != nullptr ? feedback->Modal() : nullptr;
    if (modal == nullptr) {
        return false;
    }
    std::string title;
    if (const platform::Node* heading = modal->FindChild("Card/Title")) {
        if (const auto* label = heading->GetComponent<platform::UiLabel>()) {
            title = label->Text();
        }
    }
    // The level could not be built: playing on would only meet the same dialog again.
    if (title == kLevelUnavailable) {
        Stop(manager.currentLevel, "unavailable");
        return true;
    }
    // Any other dialog a player reads and answers; the report says what it was. Progress that
    // could not be read is a save lost: the run plays on, but does not end as a success.
    if (title == TarvoIntegration::TarvoBootstrap::UnreadableTitle) {
        failed = true;
    }
    if (options.report) {
        options.report("dialog: " + title);
    }
    if (platform::Node* ok = modal->FindChild("Card/OK")) {
        TapRect(platform::UiRect::On(*ok));
    }
    waitUntil = now + kAfterTap;
    return true;
}

void AutoPlay::OnHome(GameManager& manager, UIManager& ui, double now)
{
    if (observer->Played() >= options.levels) {
        Finish();
    } else if (manager.Lives() != nullptr && manager.Lives()->lives <= 0
        && !manager.Lives()->HasInfiniteLives()) {
        Stop(manager.currentLevel, "no lives");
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
    } else if (observer->Clearing() && now - observer->LevelEnd() > kGiveUpWaiting) {
        // The settlement was refused: no win view comes, and the win was never stored.
        Stop(observer->Level(), "save failed");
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
    if (manager == nullptr || !manager->uiManager) {
        return;
    }
    if (options.levels > 0) {
        if (startedAt == std::chrono::steady_clock::time_point{}) {
            startedAt = std::chrono::steady_clock::now();
        }
        // Nothing to play until the session has opened an account (sign-in and terms come
        // first), and a run on an account that stopped saving ends here.
        if (StopIfNotSaving(*manager)) {
            return;
        }
        ReadToasts();
        if (GetEngine().GetClock().GameTime() >= waitUntil
            && AnswerDialog(*manager, GetEngine().GetClock().GameTime())) {
            return;
        }
    } else if (!TarvoIntegration::PlayerData::IsReady()) {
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

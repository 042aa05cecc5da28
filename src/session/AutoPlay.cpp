/*
 * Runs the bot as a state machine in Tick: a frame either sends one queued pointer step or, with
 * the queue empty, looks at the game state and decides what to queue next. In a level, PlanMove
 * copies the visible rows into a BotBoard, asks it for a move and turns the answer back into
 * screen points for Drag. The flags inLevel and clearing make sure a level is opened and counted
 * once although its state lasts many frames. Stop records a failure and ends through Finish, which
 * reports the total and may quit the app.
 */
#include "session/AutoPlay.h"

#include "board/BoardGenerator.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiRect.h"
#include "profile/LivesManager.h"
#include "profile/PlayerData.h"
#include "session/BoostItem.h"
#include "session/BotBoard.h"
#include "session/FailView.h"
#include "session/GameLoadingView.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/UIManager.h"
#include "session/WinView.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace tarvo {

namespace {

using State = GameManager::GAME_STATE;

// Where a press lands on a ware and on a shelf: a little above their origins, inside their
// colliders.
constexpr glm::vec3 kWareAim{0.0f, 0.4f, 0.0f};
constexpr glm::vec3 kShelfAim{0.0f, 0.6f, 0.0f};
// Game seconds counted from the moment a move is queued, not from its release; the queue has to
// drain as well before the next plan.
constexpr double kAfterMove = 0.15;
// Game seconds a cleared level may go without its win view before the run is stopped.
constexpr double kGiveUpWaiting = 10.0;
// How long the account may take to become usable at start (game time and wall time both, so
// that neither a fast headless loop nor a slow machine ends a start that is still going on).
constexpr double kAccountWaitGame = 5.0;
constexpr auto kAccountWaitWall = std::chrono::seconds(3);
constexpr std::string_view kLevelUnavailable = "Level unavailable";

// One shelf as PlanMove sees it. A null entry in front or behind is an empty place, kept so that
// the index stays the column number. The pointers are plain and are gathered anew for each look at
// the board.
struct ShelfView {
    ShelfController* shelf = nullptr;
    bool single = false;
    std::vector<WaresController*> front;
    std::vector<WaresController*> behind;
};

// Lists the three-column shelves first and the single ones after them, leaving out missing shelves
// and shelves without rows. PlanMove builds its BotBoard in this same order, so the shelf numbers
// in a Move are also indices into this list.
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

} // namespace

AutoPlay::AutoPlay(Options given)
    : options(std::move(given))
{
}

void AutoPlay::OnCreate()
{
    // The queued steps use this simulator without a check, so it has to exist before Tick runs the
    // first of them.
    input = std::make_unique<platform::InputSimulator>(GetEngine().GetInput());
}

// Queues a press and a release at the centre of the rectangle, which therefore arrive in different
// frames. The point is fixed now: an area at x 100 and 120 wide is pressed at x 160, even if it
// moves before the step runs.
void AutoPlay::TapRect(const platform::UiRect& rect)
{
    const platform::ScreenRect area = rect.ScreenArea();
    const glm::vec2 at{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    steps.emplace_back([this, at] { input->PointerDown(at); });
    steps.emplace_back([this, at] { input->PointerUp(at); });
}

// Takes five frames: press, three moves, release. From x 0 to x 300 the moves go to 100, 200 and
// 300, so the pointer is already on the target when it is released.
void AutoPlay::Drag(glm::vec2 from, glm::vec2 to)
{
    steps.emplace_back([this, from] { input->PointerDown(from); });
    for (int step = 1; step <= 3; ++step) {
        const glm::vec2 at = from + (to - from) * (static_cast<float>(step) / 3.0f);
        steps.emplace_back([this, at] { input->PointerMove(at); });
    }
    steps.emplace_back([this, to] { input->PointerUp(to); });
}

// A move is planned only once the front wares are all idle, because a ware still in motion would
// give a wrong screen position. Empty places do not count, and a missing board is not settled.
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

// True means that input was queued, either a drag or a tap on a booster. On false Tick sets no
// pause and asks again in the next frame.
bool AutoPlay::PlanMove(GameManager& manager)
{
    const platform::Camera* camera = GetEngine().MainCamera();
    if (!manager.gameBoard || camera == nullptr) {
        return false;
    }
    const std::vector<ShelfView> views = LookAtBoard(*manager.gameBoard);
    BotBoard picture;
    for (const ShelfView& view : views) {
        BotBoard::Shelf shelf;
        shelf.single = view.single;
        auto row = [](const std::vector<WaresController*>& wares) {
            std::array<std::int32_t, 3> ids{BotBoard::Empty, BotBoard::Empty, BotBoard::Empty};
            for (std::size_t c = 0; c < wares.size() && c < 3; ++c) {
                ids[c] = wares[c] != nullptr ? wares[c]->waresID : BotBoard::Empty;
            }
            return ids;
        };
        shelf.rows.push_back(row(view.front));
        const auto total = static_cast<int>(view.shelf->shelfSlotList.size());
        if (!view.behind.empty()) {
            shelf.rows.push_back(row(view.behind));
        }
        // Rows that exist but cannot be seen are passed on as a number only. A three-column shelf
        // with four rows gives two visible rows and hiddenRows 2; a single shelf with four gives
        // one and 3.
        shelf.hiddenRows = std::max(0, total - static_cast<int>(shelf.rows.size()));
        picture.shelves.push_back(std::move(shelf));
    }
    const std::string key = picture.Key();
    // The same picture again and again: the bot is going round in circles, a booster may help.
    if (std::count(seen.begin(), seen.end(), key) >= 3 && TryBooster(manager)) {
        // The booster is expected to change the board, so the repeat count starts afresh. It takes
        // three earlier sightings to get here, which makes this the fourth visit at the earliest.
        seen.clear();
        return true;
    }
    // Added before the search: Best counts the present picture in this list and takes a count of
    // one to mean a first visit.
    seen.push_back(key);
    int score = 0;
    const BotBoard::Move move = picture.Best(seen, score);
    // A negative source means that no ware can be moved anywhere, which leaves a booster as the
    // only way on.
    if (move.source < 0) {
        return TryBooster(manager);
    }
    // Even the best line looks bad here, for example when it leads back to a picture already seen
    // twice, which alone costs 500. Without a usable booster the move is made all the same.
    if (score < -400 && TryBooster(manager)) {
        return true;
    }
    WaresController* ware
        = views[static_cast<std::size_t>(move.source)].front[static_cast<std::size_t>(move.column)];
    const ShelfView& target = views[static_cast<std::size_t>(move.target)];
    // Finds the leftmost free place, the same one BotBoard::Apply filled when it judged this move.
    std::size_t column = 0;
    while (column < target.front.size() && target.front[column] != nullptr) {
        ++column;
    }
    const platform::Node* marker = target.shelf->shelfSlotList[0].warePointList[column].Get();
    if (ware == nullptr || marker == nullptr) {
        return false;
    }
    const glm::vec3 from = camera->WorldToScreen(ware->GetTransform().Position() + kWareAim);
    const glm::vec3 to = camera->WorldToScreen(marker->GetTransform().Position() + kShelfAim);
    Drag({from.x, from.y}, {to.x, to.y});
    ++moves;
    return true;
}

// Queues a tap on the hint or, failing that, on the shuffle. Items that are locked or out of stock
// are passed over, so the bot does not open the buy view. True says only that the tap was queued,
// not that the booster worked.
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

// Sets finished first, so Tick decides nothing more after this, even when the app is not asked to
// quit.
void AutoPlay::Finish()
{
    finished = true;
    if (options.report) {
        options.report(fmt::format("won {} of {}", won, played));
    }
    if (options.quitWhenDone) {
        // Lost levels do not make the run a failure; only a stop or too few played levels give
        // exit code 1.
        if (failed || played < options.levels) {
            GetEngine().GetApp().SetExitCode(1);
        }
        GetEngine().GetApp().Quit();
    }
}

// Ends the run early. The reason is reported before the total that Finish adds, and a level number
// below 1 is shown as 1.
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

// True tells Tick to do nothing more this frame, both when the run was stopped and while the start
// is still being waited for. Game time is read as it stands on the clock, whereas wall time counts
// from startedAt, which Tick sets before calling this.
bool AutoPlay::StopIfNotSaving(const GameManager& manager)
{
    if (TarvoIntegration::PlayerData::IsReady()) {
        everReady = true;
        return false;
    }
    const std::int32_t level = inLevel ? playedLevel : manager.currentLevel;
    // Ready once and no more: a commit failed and the profile takes no more changes. Never
    // ready: the account's profile could not be opened (damaged, unreadable, a data folder that
    // cannot be written); the start gets a moment in case it is still going on.
    if (everReady
        || (GetEngine().GetClock().GameTime() > kAccountWaitGame
            && std::chrono::steady_clock::now() - startedAt > kAccountWaitWall)) {
        Stop(level, "save failed");
    }
    // Nothing is played on a profile that does not save.
    return true;
}

// Puts a listener in front of the dialog handler to remember the latest title. A non-null
// lastDialog marks it as installed; without that test each frame would wrap the handler once more.
void AutoPlay::WatchDialogs(GameManager& manager)
{
    if (lastDialog || !manager.uiManager) {
        return;
    }
    lastDialog = std::make_shared<std::string>();
    auto shown = std::move(manager.uiManager->dialog);
    // The handler holds the shared string and not the bot, so it can still be called after the bot
    // is gone. The earlier handler, if any, is called with the same arguments.
    manager.uiManager->dialog = [seen = lastDialog, shown](std::string_view title, std::string_view message) {
        *seen = std::string(title);
        if (shown) {
            shown(title, message);
        }
    };
}

void AutoPlay::EndLevel(GameManager& /*manager*/, bool levelWon)
{
    inLevel = false;
    clearing = false;
    ++played;
    won += levelWon ? 1 : 0;
    const double seconds = levelEnd - levelStart;
    if (options.report) {
        options.report(fmt::format(
            "level {}: {} moves {} time {:.1f}", playedLevel, levelWon ? "won" : "lost", moves, seconds));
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
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr || !manager->uiManager) {
        return;
    }
    UIManager& ui = *manager->uiManager;
    const double now = GetEngine().GetClock().GameTime();
    if (now < waitUntil || (ui.gameLoadingView && ui.gameLoadingView->isShow)) {
        return;
    }

    if (options.levels > 0) {
        // A default time point means not started yet. The wall clock therefore begins with the
        // first frame that gets past the loading view.
        if (startedAt == std::chrono::steady_clock::time_point{}) {
            startedAt = std::chrono::steady_clock::now();
        }
        WatchDialogs(*manager);
        if (StopIfNotSaving(*manager)) {
            return;
        }
        if (lastDialog && *lastDialog == kLevelUnavailable) {
            Stop(manager->currentLevel, "unavailable");
            return;
        }
    }

    if (options.levels == 0) {
        // Only start a level, for a look at it.
        if (!pressedPlay && manager->currentState == State::IN_HOME && ui.homeView.IsShown()) {
            if (platform::Node* home = GetEngine().FindNode("HomeView")) {
                if (platform::Node* play = home->FindChild("Play")) {
                    TapRect(platform::UiRect::On(*play));
                    pressedPlay = true;
                    // Set directly and not through Finish: this mode neither reports nor quits.
                    // The tap just queued still goes out, because Tick empties the queue before it
                    // looks at finished.
                    finished = true;
                }
            }
        }
        return;
    }

    switch (manager->currentState) {
    case State::IN_HOME:
        if (played >= options.levels) {
            Finish();
        } else if (manager->Lives() != nullptr && manager->Lives()->lives <= 0
            && !manager->Lives()->HasInfiniteLives()) {
            Stop(manager->currentLevel, "no lives");
        } else if (ui.homeView.IsShown()) {
            if (platform::Node* home = GetEngine().FindNode("HomeView")) {
                if (platform::Node* play = home->FindChild("Play")) {
                    TapRect(platform::UiRect::On(*play));
                    // Gives the screen time to change, so that the button is not pressed again
                    // while the home state lasts.
                    waitUntil = now + 0.5;
                }
            }
        }
        return;
    case State::IN_GAME:
        // True on the first frame of a level only. A popup in between leaves inLevel set, so
        // coming back from it does not reset the moves or the start time.
        if (!inLevel) {
            inLevel = true;
            playedLevel = manager->currentLevel;
            moves = 0;
            seen.clear();
            levelStart = now;
        }
        if (BoardSettled(*manager) && PlanMove(*manager)) {
            waitUntil = now + kAfterMove;
        }
        return;
    case State::LEVEL_CLEAR:
        // Takes the end time on the first cleared frame, so the wait for the win view is not part
        // of the level's time.
        if (inLevel && !clearing) {
            clearing = true;
            levelEnd = now;
        }
        if (ui.winView && ui.winView->isShow) {
            // The win view comes only after the settlement was stored: now the level counts.
            if (inLevel) {
                EndLevel(*manager, true);
            }
            if (played >= options.levels) {
                Finish();
            } else if (ui.winView->nextButton && !ui.winView->settled) {
                TapRect(platform::UiRect::On(ui.winView->nextButton->GetNode()));
                waitUntil = now + 0.5;
            }
        } else if (clearing && now - levelEnd > kGiveUpWaiting) {
            // The settlement was refused: no win view comes, and the win was never stored.
            Stop(playedLevel, "save failed");
        }
        return;
    case State::TIME_OUT:
        if (inLevel) {
            // Runs once, as EndLevel clears inLevel. The number of levels is not checked here but
            // back in the home state, after the fail view was closed.
            levelEnd = now;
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

#include "bot/LevelObserver.h"

#include "board/BoardGenerator.h"
#include "bot/ReplayClock.h"
#include "platform/engine/Engine.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/UIManager.h"

#include <fmt/format.h>

#include <algorithm>

namespace tarvo {

using State = GameManager::GAME_STATE;

LevelObserver::LevelObserver(Options given)
    : options(std::move(given))
{
}

void LevelObserver::Tick(float /*dt*/)
{
    Update();
}

void LevelObserver::Update()
{
    const std::uint64_t frame = GetEngine().GetClock().FrameCount();
    if (looked && frame == lastFrame) {
        return;
    }
    looked = true;
    lastFrame = frame;
    const GameManager* manager = GameManager::Existing();
    if (manager == nullptr || finished) {
        return;
    }
    const double now = GetEngine().GetClock().GameTime();
    if (!inLevel) {
        // Play starts once the level's files are in and the board is up.
        if (manager->currentState == State::IN_GAME && !ReplayClock::Waiting()) {
            inLevel = true;
            level = manager->currentLevel;
            moves = 0;
            boosters = 0;
            wasHolding = false;
            levelStart = now;
        }
        return;
    }
    const bool holding = manager->gameBoard && manager->gameBoard->currentSelectWares;
    moves += holding && !wasHolding ? 1 : 0;
    wasHolding = holding;
    levelEnd = now;
    if (manager->currentState == State::LEVEL_CLEAR) {
        EndLevel(true);
    } else if (manager->currentState == State::TIME_OUT) {
        EndLevel(false);
    } else if (manager->currentState == State::IN_HOME) {
        // Left without an end (the board could not be built): whoever left says why.
        inLevel = false;
    }
}

void LevelObserver::EndLevel(bool levelWon)
{
    inLevel = false;
    ++played;
    won += levelWon ? 1 : 0;
    int setsLeft = 0;
    float clock = 1.0f;
    const GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->uiManager && manager->uiManager->gameView) {
        const GameView& view = *manager->uiManager->gameView;
        setsLeft = (view.collectWaresMax - view.currentCollectWares) / 3;
        clock = view.timerMax > 0
            ? std::clamp(1.0f - view.currentTime / static_cast<float>(view.timerMax), 0.0f, 1.0f)
            : 0.0f;
    }
    if (options.report) {
        options.report(fmt::format("level {}: {} moves {} time {:.1f}", level, levelWon ? "won" : "lost",
            moves, levelEnd - levelStart));
        if (options.stats) {
            options.report(fmt::format("stats level {}: clock {:.3f} sets-left {} boosters {}", level,
                levelWon ? clock : 1.0f, levelWon ? 0 : setsLeft, boosters));
        }
    }
    if (options.levelEnded) {
        options.levelEnded(level);
    }
}

void LevelObserver::Finish()
{
    if (finished) {
        return;
    }
    finished = true;
    if (options.report) {
        options.report(fmt::format("won {} of {}", won, played));
    }
}

} // namespace tarvo

#include "bot/LevelObserver.h"

#include "board/BoardGenerator.h"
#include "bot/ReplayClock.h"
#include "platform/engine/Engine.h"
#include "session/GameManager.h"
#include "session/UIManager.h"
#include "session/WinView.h"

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
            clearing = false;
            levelStart = now;
        }
        return;
    }
    if (moves == 0 && ReplayClock::Waiting()) {
        // The loading screen may come up a frame after play was pressed: its wait, which
        // depends on the machine, is not play.
        levelStart = now;
    }
    if (manager->currentState == State::LEVEL_CLEAR) {
        if (!clearing) {
            clearing = true;
            levelEnd = now;
        }
        // The win view comes only after the settlement was stored: now the level counts.
        if (manager->uiManager && manager->uiManager->winView && manager->uiManager->winView->isShow) {
            EndLevel(true);
        }
        return;
    }
    const bool holding = manager->gameBoard && manager->gameBoard->currentSelectWares;
    moves += holding && !wasHolding ? 1 : 0;
    wasHolding = holding;
    levelEnd = now;
    if (manager->currentState == State::TIME_OUT) {
        EndLevel(false);
    } else if (manager->currentState == State::IN_HOME) {
        // Left without an end (the board could not be built): whoever left says why.
        inLevel = false;
    }
}

void LevelObserver::EndLevel(bool levelWon)
{
    inLevel = false;
    clearing = false;
    ++played;
    won += levelWon ? 1 : 0;
    int setsLeft = 0;
    float clock = 1.0f;
    const GameManager* manager = GameManager::Existing();
    if (manager != nullptr) {
        const LevelRules& rules = manager->rules;
        setsLeft = (rules.collectWaresMax - rules.currentCollectWares) / 3;
        clock = rules.timerMax > 0
            ? std::clamp(1.0f - rules.currentTime / static_cast<float>(rules.timerMax), 0.0f, 1.0f)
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

#pragma once

// The autoplay bot: plays levels as a player would, through the real input path only. It taps
// the home view's play button, drags wares with pointer presses, moves and releases at the
// screen positions of wares and shelves (through the main camera), taps booster buttons, the win
// view's next button and the fail view's give-up button. It decides from what a player can see:
// the front rows and the darkened row behind them. One line per level goes to the report:
// "level N: won|lost moves M time T", and "won W of N" when it is done.

#include "platform/engine/Component.h"
#include "platform/engine/input/InputSimulator.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class UiRect;
} // namespace platform

namespace tarvo {

class GameManager;
class WaresController;

class AutoPlay final : public platform::Component {
public:
    struct Options {
        // Levels to play; 0 only presses play once the home view is up.
        int levels = 0;
        std::function<void(const std::string& line)> report;
        // Ask the app to quit after the last level.
        bool quitWhenDone = true;
    };

    explicit AutoPlay(Options options);

    [[nodiscard]] bool Finished() const noexcept { return finished; }
    [[nodiscard]] int Won() const noexcept { return won; }
    [[nodiscard]] int Played() const noexcept { return played; }

private:
    void OnCreate() override;
    void Tick(float dt) override;
    void TapRect(const platform::UiRect& rect);
    void Drag(glm::vec2 from, glm::vec2 to);
    [[nodiscard]] bool BoardSettled(const GameManager& manager) const;
    // Picks and queues the best visible move; false when there is none worth making.
    bool PlanMove(GameManager& manager);
    [[nodiscard]] bool TryBooster(GameManager& manager);
    void EndLevel(GameManager& manager, bool levelWon);
    void Finish();

    Options options;
    std::unique_ptr<platform::InputSimulator> input;
    // One queued input step runs per frame.
    std::deque<std::function<void()>> steps;
    int won = 0;
    int played = 0;
    int moves = 0;
    int playedLevel = 0;
    double levelStart = 0.0;
    double levelEnd = 0.0;
    double waitUntil = 0.0;
    bool inLevel = false;
    bool pressedPlay = false;
    bool finished = false;
    // The pictures of the board seen in this level, so the bot does not go round in circles.
    std::vector<std::string> seen;
};

} // namespace tarvo

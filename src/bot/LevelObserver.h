#pragma once

// Watches the levels being played, as a spectator would, and writes their lines: when a level
// ends, "level N: won|lost moves M time T" (moves are the wares picked up, time the game seconds
// from the start of play), optionally "stats level N: clock C sets-left L boosters B", and at the
// end "won W of N". The bot and a replay both report through it, so a replay prints what the
// recorded run printed.

#include "platform/engine/Component.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarvo {

class LevelObserver final : public platform::Component {
public:
    struct Options {
        std::function<void(const std::string& line)> report;
        bool stats = false;
        // Called after each level's lines, with its number.
        std::function<void(std::int32_t level)> levelEnded;
    };

    explicit LevelObserver(Options options);

    // Looks at the game once per frame; calling it again in the same frame does nothing.
    void Update();
    // Counts a booster press towards the stats line.
    void CountBooster() { ++boosters; }
    // The closing line.
    void Finish();

    [[nodiscard]] int Won() const noexcept { return won; }
    [[nodiscard]] int Played() const noexcept { return played; }
    [[nodiscard]] bool InLevel() const noexcept { return inLevel; }
    // The level being played, or the last one.
    [[nodiscard]] std::int32_t Level() const noexcept { return level; }
    // The last ware went, and the win is not settled yet.
    [[nodiscard]] bool Clearing() const noexcept { return clearing; }
    // When the last level ended, in game seconds.
    [[nodiscard]] double LevelEnd() const noexcept { return levelEnd; }

private:
    void Tick(float dt) override;
    void EndLevel(bool levelWon);

    Options options;
    std::uint64_t lastFrame = 0;
    bool looked = false;
    bool inLevel = false;
    bool wasHolding = false;
    bool clearing = false;
    bool finished = false;
    std::int32_t level = 0;
    int moves = 0;
    int boosters = 0;
    int won = 0;
    int played = 0;
    double levelStart = 0.0;
    double levelEnd = 0.0;
};

} // namespace tarvo

#pragma once

// The bot's mind: given the picture of the board (BotBoard) and what the in-level screen shows
// (wares left, time left, which booster buttons can be pressed), it picks the next move, or a
// booster when it is stuck or short of time. When every ware left is in view and there are few,
// it searches for the shortest way to clear them; otherwise it looks a few moves ahead along the
// most promising lines. It never goes back to a picture it has already seen in this level.
//
// Free of the engine, like the picture.

#include "bot/planner/BotBoard.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace tarvo {

class BotPlanner {
public:
    enum class Action { MOVE, HINT, SHUFFLE, FREEZE, NONE };

    struct Options {
        // Boosters may be used at all.
        bool boosters = true;
        // The exact search runs when every ware is in view and there are at most this many.
        int exactWares = 30;
        // States the exact search may visit before it gives up for this move.
        int exactBudget = 20000;
    };
    struct Situation {
        // Wares still to clear, as the in-level progress shows; -1 when unknown.
        int waresLeft = -1;
        double secondsLeft = 1e9;
        // Game seconds one move takes, pauses included.
        double secondsPerMove = 0.5;
        // The booster buttons that can be pressed now.
        bool hint = false;
        bool shuffle = false;
        bool freeze = false;
        // The clock is stopped by a freeze.
        bool frozen = false;
    };
    struct Decision {
        Action action = Action::NONE;
        BotBoard::Move move;
    };

    BotPlanner() = default;
    explicit BotPlanner(const Options& given)
        : options(given)
    {
    }

    // A new level: forgets the pictures seen.
    void StartLevel();
    // The next step from this picture; the picture counts as seen from now on.
    [[nodiscard]] Decision Plan(BotBoard board, const Situation& situation);

    [[nodiscard]] const Options& GetOptions() const noexcept { return options; }

private:
    [[nodiscard]] int Value(const BotBoard& board) const noexcept;
    [[nodiscard]] int Search(const BotBoard& board, int depth);
    [[nodiscard]] BotBoard::Move Exact(const BotBoard& board) const;
    [[nodiscard]] Decision Booster(const Situation& situation, bool stuck) const;

    Options options;
    std::unordered_set<std::uint64_t> seen;
    // One move list per search depth, kept to spare allocations.
    std::vector<std::vector<BotBoard::Move>> moveLists;
    int movesWithoutClear = 0;
    int lastWaresLeft = -1;
};

} // namespace tarvo

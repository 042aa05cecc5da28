#include "bot/planner/BotPlanner.h"

#include <algorithm>
#include <limits>

namespace tarvo {

namespace {

using Move = BotBoard::Move;

constexpr int kClear = 1000;
// A row that comes forward brings wares within reach and the next row into view.
constexpr int kPush = 60;
// Worth more while wares are out of sight: it shows the next row.
constexpr int kPushUnseen = 150;
// Lines followed at each depth of the look-ahead, most promising first: the root's moves, then
// the moves after them.
constexpr int kRootLines = 10;
constexpr int kInnerLines = 5;
constexpr int kDepth = 2;
// A value this low means no free place is left: nothing can move any more.
constexpr int kDead = -50000;
// Moves per set a good player needs, for the time estimate.
constexpr double kMovesPerSet = 3.0;

struct Line {
    Move move;
    BotBoard board;
    int value = 0;
};

} // namespace

void BotPlanner::StartLevel()
{
    seen.clear();
    movesWithoutClear = 0;
    lastWaresLeft = -1;
}

int BotPlanner::Value(const BotBoard& board) const noexcept
{
    return board.clears * kClear + board.pushes * (board.complete ? kPush : kPushUnseen) + board.Evaluate();
}

int BotPlanner::Search(const BotBoard& board, int depth)
{
    if (depth <= 0) {
        return Value(board);
    }
    if (moveLists.size() < static_cast<std::size_t>(depth + 1)) {
        moveLists.resize(static_cast<std::size_t>(depth + 1));
    }
    std::vector<Move>& moves = moveLists[static_cast<std::size_t>(depth)];
    board.Moves(moves);
    std::array<Line, kInnerLines> best{};
    int kept = 0;
    for (const Move& move : moves) {
        BotBoard next = board;
        next.Apply(move);
        if (seen.count(next.Key()) != 0) {
            continue;
        }
        const int value = Value(next);
        // Keep the best few, sorted.
        int at = kept < kInnerLines ? kept++ : kInnerLines;
        if (at == kInnerLines && value <= best[kInnerLines - 1].value) {
            continue;
        }
        at = std::min(at, kInnerLines - 1);
        while (at > 0 && best[static_cast<std::size_t>(at - 1)].value < value) {
            best[static_cast<std::size_t>(at)] = best[static_cast<std::size_t>(at - 1)];
            --at;
        }
        best[static_cast<std::size_t>(at)] = Line{move, next, value};
    }
    if (kept == 0) {
        return Value(board);
    }
    int result = std::numeric_limits<int>::min();
    for (int i = 0; i < kept; ++i) {
        const Line& line = best[static_cast<std::size_t>(i)];
        result = std::max(result, depth == 1 ? line.value : Search(line.board, depth - 1));
    }
    return result;
}

Move BotPlanner::Exact(const BotBoard& start) const
{
    // Breadth first, so the first way found is a shortest one.
    struct Node {
        BotBoard board;
        int parent = -1;
        Move move;
    };
    std::vector<Node> nodes;
    nodes.reserve(static_cast<std::size_t>(options.exactBudget) + 64);
    std::unordered_set<std::uint64_t> visited;
    nodes.push_back({start, -1, {}});
    visited.insert(start.Key());
    std::vector<Move> moves;
    for (std::size_t head = 0; head < nodes.size(); ++head) {
        if (nodes.size() > static_cast<std::size_t>(options.exactBudget)) {
            return {};
        }
        const BotBoard board = nodes[head].board;
        board.Moves(moves);
        for (const Move& move : moves) {
            BotBoard next = board;
            next.Apply(move);
            if (!visited.insert(next.Key()).second) {
                continue;
            }
            nodes.push_back({next, static_cast<int>(head), move});
            if (next.VisibleWares() == 0) {
                int at = static_cast<int>(nodes.size()) - 1;
                while (nodes[static_cast<std::size_t>(at)].parent > 0) {
                    at = nodes[static_cast<std::size_t>(at)].parent;
                }
                return nodes[static_cast<std::size_t>(at)].move;
            }
        }
    }
    return {};
}

BotPlanner::Decision BotPlanner::Booster(const Situation& situation, bool stuck) const
{
    if (!options.boosters) {
        return {};
    }
    if (stuck) {
        if (situation.hint) {
            return {Action::HINT, {}};
        }
        if (situation.shuffle) {
            return {Action::SHUFFLE, {}};
        }
        return {};
    }
    if (situation.waresLeft > 0 && !situation.frozen) {
        const double needed = situation.waresLeft / 3.0 * kMovesPerSet * situation.secondsPerMove;
        if (needed > situation.secondsLeft) {
            if (situation.freeze) {
                return {Action::FREEZE, {}};
            }
            if (situation.hint) {
                return {Action::HINT, {}};
            }
        }
    }
    return {};
}

BotPlanner::Decision BotPlanner::Plan(BotBoard board, const Situation& situation)
{
    board.clears = 0;
    board.pushes = 0;
    board.complete = situation.waresLeft >= 0 && board.VisibleWares() >= situation.waresLeft;
    if (situation.waresLeft >= 0) {
        if (lastWaresLeft >= 0 && situation.waresLeft < lastWaresLeft) {
            movesWithoutClear = 0;
        }
        lastWaresLeft = situation.waresLeft;
    }
    seen.insert(board.Key());

    if (const Decision booster = Booster(situation, false); booster.action != Action::NONE) {
        return booster;
    }

    if (board.complete && board.VisibleWares() <= options.exactWares) {
        if (const Move move = Exact(board); move.Valid()) {
            ++movesWithoutClear;
            return {Action::MOVE, move};
        }
    }

    if (moveLists.empty()) {
        moveLists.resize(1);
    }
    std::vector<Move> moves;
    board.Moves(moves);
    std::vector<Line> lines;
    lines.reserve(moves.size());
    for (const Move& move : moves) {
        BotBoard next = board;
        next.Apply(move);
        if (seen.count(next.Key()) != 0) {
            continue;
        }
        lines.push_back({move, next, Value(next)});
    }
    // A shelf-count's worth of moves and more without a clear, or no way on that is not a way
    // back: the bot is stuck.
    const bool wandering = movesWithoutClear > 12 + 2 * board.ShelfCount();
    if (lines.empty() || wandering) {
        if (const Decision booster = Booster(situation, true); booster.action != Action::NONE) {
            movesWithoutClear = 0;
            return booster;
        }
    }
    if (lines.empty()) {
        // Every move leads back to a picture already seen; better an old picture than none.
        if (moves.empty()) {
            return {};
        }
        ++movesWithoutClear;
        return {Action::MOVE, moves.front()};
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.value > b.value; });
    const std::size_t followed = std::min(lines.size(), static_cast<std::size_t>(kRootLines));
    int bestValue = std::numeric_limits<int>::min();
    Move best = lines.front().move;
    for (std::size_t i = 0; i < followed; ++i) {
        const Line& line = lines[i];
        // A set cleared now is worth a little more than the same set later.
        const int value = Search(line.board, kDepth) + line.board.clears * 50;
        if (value > bestValue) {
            bestValue = value;
            best = line.move;
        }
    }
    if (bestValue < kDead) {
        if (const Decision booster = Booster(situation, true); booster.action != Action::NONE) {
            movesWithoutClear = 0;
            return booster;
        }
    }
    ++movesWithoutClear;
    return {Action::MOVE, best};
}

} // namespace tarvo

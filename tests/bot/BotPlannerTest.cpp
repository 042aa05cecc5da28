// The bot's planner on small boards that it sees whole (two rows per shelf, every ware in view).
// The test keeps its own copy of the board's rules and its own breadth-first search, so a wrong
// rule in the planner's picture shows as a lost board or a longer way.

#include <gtest/gtest.h>

#include "bot/planner/BotPlanner.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tarvo {
namespace {

using Row = std::array<int, 3>;

// The board as the game keeps it: three-column shelves of two rows, single-push shelves of one.
struct Board {
    std::vector<std::pair<Row, Row>> shelves; // front, back
    std::vector<int> singles;

    bool operator<(const Board& other) const
    {
        return std::tie(shelves, singles) < std::tie(other.shelves, other.singles);
    }
    [[nodiscard]] int Wares() const
    {
        int wares = 0;
        for (const auto& [front, back] : shelves) {
            for (int c = 0; c < 3; ++c) {
                wares += (front[static_cast<std::size_t>(c)] > 0) + (back[static_cast<std::size_t>(c)] > 0);
            }
        }
        for (const int ware : singles) {
            wares += ware > 0;
        }
        return wares;
    }
    [[nodiscard]] Board Sorted() const
    {
        Board sorted = *this;
        for (auto& [front, back] : sorted.shelves) {
            std::sort(front.begin(), front.end());
            std::sort(back.begin(), back.end());
        }
        return sorted;
    }
};

bool Empty(const Row& row)
{
    return row == Row{0, 0, 0};
}

// The game's rules: take, put in the first free place, check the source (an emptied front row
// brings the row behind forward, and a set in it clears), then the target (a set clears and the
// row behind comes forward unchecked).
struct Rules {
    static void Forward(std::pair<Row, Row>& shelf)
    {
        shelf.first = shelf.second;
        shelf.second = {0, 0, 0};
    }
    static void ClearIfSet(std::pair<Row, Row>& shelf)
    {
        const Row& f = shelf.first;
        if (f[0] > 0 && f[0] == f[1] && f[1] == f[2]) {
            shelf.first = {0, 0, 0};
            Forward(shelf);
        }
    }
    // source index counts the three-column shelves first, then the single-push ones.
    static bool Play(Board& board, int source, int column, int target)
    {
        const auto triple = static_cast<int>(board.shelves.size());
        if (target >= triple || target == source) {
            return false;
        }
        auto& to = board.shelves[static_cast<std::size_t>(target)];
        const auto free = std::find(to.first.begin(), to.first.end(), 0);
        if (free == to.first.end()) {
            return false;
        }
        int ware = 0;
        if (source >= triple) {
            std::swap(ware, board.singles[static_cast<std::size_t>(source - triple)]);
        } else {
            std::swap(ware,
                board.shelves[static_cast<std::size_t>(source)].first[static_cast<std::size_t>(column)]);
        }
        if (ware <= 0) {
            return false;
        }
        *free = ware;
        if (source < triple) {
            auto& from = board.shelves[static_cast<std::size_t>(source)];
            if (Empty(from.first)) {
                Forward(from);
                ClearIfSet(from);
            }
        }
        ClearIfSet(to);
        return true;
    }
};

// The fewest moves that clear the board, by breadth-first search.
int Fewest(const Board& start)
{
    std::set<Board> seen{start.Sorted()};
    std::deque<std::pair<Board, int>> queue{{start, 0}};
    while (!queue.empty()) {
        const auto [board, depth] = queue.front();
        queue.pop_front();
        if (board.Wares() == 0) {
            return depth;
        }
        const auto total = static_cast<int>(board.shelves.size() + board.singles.size());
        for (int s = 0; s < total; ++s) {
            for (int c = 0; c < 3; ++c) {
                for (int t = 0; t < static_cast<int>(board.shelves.size()); ++t) {
                    Board next = board;
                    if (Rules::Play(next, s, c, t) && seen.insert(next.Sorted()).second) {
                        queue.emplace_back(next, depth + 1);
                    }
                }
            }
        }
    }
    return -1;
}

BotBoard Picture(const Board& board)
{
    BotBoard picture;
    auto cells = [](const Row& row) {
        return BotBoard::Row{static_cast<BotBoard::Cell>(row[0]), static_cast<BotBoard::Cell>(row[1]),
            static_cast<BotBoard::Cell>(row[2])};
    };
    for (const auto& [front, back] : board.shelves) {
        EXPECT_TRUE(picture.AddShelf({.single = false, .front = cells(front), .back = cells(back)}));
    }
    for (const int ware : board.singles) {
        EXPECT_TRUE(picture.AddShelf({.single = true, .front = cells({ware, 0, 0}), .back = {}}));
    }
    return picture;
}

struct Played {
    bool won = false;
    int moves = 0;
    bool repeated = false;
};

// The planner plays the board on the test's own rules, as the runner would, until it is clear.
Played Play(const Board& start, int limit = 200)
{
    BotPlanner planner;
    planner.StartLevel();
    Board board = start;
    Played played;
    std::set<Board> seen;
    while (board.Wares() > 0 && played.moves < limit) {
        played.repeated = played.repeated || !seen.insert(board.Sorted()).second;
        BotPlanner::Situation situation;
        situation.waresLeft = board.Wares();
        const BotPlanner::Decision decision = planner.Plan(Picture(board), situation);
        if (decision.action != BotPlanner::Action::MOVE
            || !Rules::Play(board, decision.move.source, decision.move.column, decision.move.target)) {
            return played;
        }
        ++played.moves;
    }
    played.won = board.Wares() == 0;
    return played;
}

struct SmallBoard {
    const char* name;
    Board board;
};

TEST(BotPlanner, WinsSmallBoardsInTheFewestMovesWithoutRepeatingAPicture)
{
    const std::vector<SmallBoard> cases = {
        {"a pair waits for its third",
            {{{{1, 1, 0}, {0, 0, 0}}, {{1, 2, 2}, {0, 0, 0}}, {{2, 0, 0}, {0, 0, 0}}}, {}}},
        {"a row must be opened first",
            {{{{1, 2, 1}, {0, 0, 0}}, {{2, 1, 2}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}}, {}}},
        {"the darkened rows come forward",
            {{{{1, 2, 0}, {3, 3, 1}}, {{2, 1, 0}, {2, 3, 0}}, {{0, 0, 0}, {0, 0, 0}}}, {}}},
        {"a set comes forward unchecked",
            {{{{1, 1, 0}, {2, 2, 2}}, {{1, 3, 3}, {0, 0, 0}}, {{3, 0, 0}, {0, 0, 0}}}, {}}},
        {"single-push shelves hand out the thirds",
            {{{{1, 1, 0}, {0, 0, 0}}, {{2, 2, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}}, {1, 2}}},
        {"three products crossed",
            {{{{1, 2, 3}, {3, 1, 0}}, {{2, 3, 1}, {2, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}}, {}}},
    };
    for (const SmallBoard& small : cases) {
        SCOPED_TRACE(small.name);
        const int fewest = Fewest(small.board);
        ASSERT_GT(fewest, 0);
        const Played played = Play(small.board);
        EXPECT_TRUE(played.won);
        EXPECT_EQ(played.moves, fewest);
        EXPECT_FALSE(played.repeated);
    }
}

// Bigger boards, dealt at random and seen whole: too many wares for the exact search, so the
// look-ahead plays them; it must still win and never come back to a picture.
TEST(BotPlanner, WinsDealtBoardsByLookingAheadAndNeverRepeatsAPicture)
{
    int won = 0;
    constexpr int kDeals = 12;
    for (int deal = 0; deal < kDeals; ++deal) {
        std::mt19937 random(static_cast<std::uint32_t>(deal + 1));
        std::vector<int> wares;
        for (int product = 1; product <= 7; ++product) {
            wares.insert(wares.end(), 3, product);
        }
        std::shuffle(wares.begin(), wares.end(), random);
        // Six shelves of two rows: 36 places for 21 wares, each shelf with one free front place.
        Board board;
        std::size_t next = 0;
        for (int s = 0; s < 6; ++s) {
            std::pair<Row, Row> shelf{};
            for (int c = 0; c < 2 && next < wares.size(); ++c) {
                shelf.first[static_cast<std::size_t>(c)] = wares[next++];
            }
            for (int c = 0; c < 2 && next < wares.size(); ++c) {
                shelf.second[static_cast<std::size_t>(c)] = wares[next++];
            }
            board.shelves.push_back(shelf);
        }
        while (next < wares.size()) {
            board.singles.push_back(wares[next++]);
        }
        SCOPED_TRACE("deal " + std::to_string(deal));
        const Played played = Play(board);
        won += played.won ? 1 : 0;
        EXPECT_FALSE(played.repeated);
        EXPECT_LE(played.moves, 40);
    }
    EXPECT_EQ(won, kDeals);
}

TEST(BotPlanner, PressesABoosterOnlyWhenStuckOrShortOfTimeAndAllowed)
{
    // No free front place and no set: nothing can move.
    const Board stuck{{{{1, 2, 3}, {0, 0, 0}}, {{2, 3, 1}, {0, 0, 0}}}, {}};
    // Room to play, a set two moves away.
    const Board open{{{{1, 1, 0}, {2, 0, 0}}, {{2, 1, 2}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}}, {}};
    using Action = BotPlanner::Action;
    struct Case {
        const char* name;
        const Board* board;
        bool boosters;
        bool hint;
        bool shuffle;
        bool freeze;
        double secondsLeft;
        Action expected;
    };
    const std::vector<Case> cases = {
        {"stuck: the hint", &stuck, true, true, true, true, 100.0, Action::HINT},
        {"stuck, no hint left: the shuffle", &stuck, true, false, true, true, 100.0, Action::SHUFFLE},
        {"stuck, none left: nothing", &stuck, true, false, false, true, 100.0, Action::NONE},
        {"stuck, boosters off: nothing", &stuck, false, true, true, true, 100.0, Action::NONE},
        {"time enough: a move", &open, true, true, true, true, 100.0, Action::MOVE},
        {"short of time: the freeze", &open, true, true, true, true, 0.5, Action::FREEZE},
        {"short of time, no freeze: the hint", &open, true, true, true, false, 0.5, Action::HINT},
        {"short of time, boosters off: a move", &open, false, true, true, true, 0.5, Action::MOVE},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        BotPlanner planner(BotPlanner::Options{.boosters = test.boosters});
        planner.StartLevel();
        BotPlanner::Situation situation;
        situation.waresLeft = test.board->Wares();
        situation.secondsLeft = test.secondsLeft;
        situation.secondsPerMove = 1.0;
        situation.hint = test.hint;
        situation.shuffle = test.shuffle;
        situation.freeze = test.freeze;
        EXPECT_EQ(planner.Plan(Picture(*test.board), situation).action, test.expected);
    }
}

TEST(BotBoard, HidesWhatComesForwardUntilItIsSeen)
{
    // The darkened row comes forward; the row behind it is not known, so it cannot be taken
    // from and nothing can be put in front of it.
    BotBoard picture;
    picture.AddShelf({.single = false, .front = {1, 0, 0}, .back = {2, 2, 0}});
    picture.AddShelf({.single = false, .front = {0, 0, 0}, .back = {0, 0, 0}});
    picture.AddShelf({.single = true, .front = {2, 0, 0}, .back = {}});
    EXPECT_EQ(picture.Apply({0, 0, 1}), 0);
    EXPECT_EQ(picture.pushes, 1);
    EXPECT_EQ(picture.At(0).front, (BotBoard::Row{2, 2, 0}));
    EXPECT_EQ(picture.At(0).back, (BotBoard::Row{BotBoard::Unknown, BotBoard::Unknown, BotBoard::Unknown}));
    EXPECT_EQ(picture.Apply({2, 0, 0}), 1);
    EXPECT_EQ(picture.At(2).front[0], BotBoard::Unknown) << "the next ware of the column is unseen";
    EXPECT_EQ(picture.At(0).front, (BotBoard::Row{BotBoard::Unknown, BotBoard::Unknown, BotBoard::Unknown}));
    std::vector<BotBoard::Move> moves;
    picture.Moves(moves);
    for (const BotBoard::Move& move : moves) {
        EXPECT_NE(move.source, 0);
        EXPECT_NE(move.target, 0);
    }
}

} // namespace
} // namespace tarvo

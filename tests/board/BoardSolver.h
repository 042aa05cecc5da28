#pragma once

// A search over the abstract board that tells whether a layout can be cleared without boosters:
// take a front ware of any shelf (or the front ware of a single-push shelf), put it in an empty
// front place of a three-column shelf, then apply the board's checks (an emptied front row makes
// the rows behind move up; three equal wares in a front row clear). Used to check that the
// authored levels are winnable.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "board/BoardLayout.h"

namespace tarvo::testing {

class BoardSolver {
public:
    using Row = std::array<std::int32_t, 3>;
    struct Board {
        std::vector<std::vector<Row>> shelves; // rows front first
        std::vector<std::vector<std::int32_t>> singles; // wares front first
    };

    // The board that generation builds from a layout: all-empty rows dropped (a shelf keeps one
    // empty front row), single-push shelves four deep.
    static Board FromLayout(const BoardLayout& layout)
    {
        Board board;
        for (const ShelfCell& cell : layout.cellListData) {
            auto& rows = board.shelves.emplace_back();
            for (const ShelfTile& tile : cell.shelfTileList) {
                if (!IsEmpty(tile.tileList)) {
                    rows.push_back(tile.tileList);
                }
            }
            if (rows.empty()) {
                rows.push_back({kEmptyPlace, kEmptyPlace, kEmptyPlace});
            }
        }
        for (std::size_t k = 0; 4 * k + 3 < layout.singlePushTileList.size(); ++k) {
            board.singles.emplace_back(layout.singlePushTileList.begin() + static_cast<std::ptrdiff_t>(4 * k),
                layout.singlePushTileList.begin() + static_cast<std::ptrdiff_t>(4 * k + 4));
        }
        return board;
    }

    // True when a win was found, false when none exists, nullopt when the search ran out of budget.
    static std::optional<bool> Solve(const Board& board, std::int32_t sets, std::size_t budget)
    {
        // Three ways of searching, each with its own budget: a deal one of them finds no way
        // through is often quick for another. Only a search that was never cut short proves a loss.
        bool proven = false;
        for (const auto& [plain, revisit] :
            {std::pair{true, false}, std::pair{true, true}, std::pair{false, true}}) {
            BoardSolver solver(budget);
            solver.plainOrder = plain;
            solver.revisitNearer = revisit;
            // A win takes about one move per ware plus some to make room; a line of play much
            // longer than that only wanders, and would run the stack out.
            solver.maxDepth = static_cast<std::size_t>(24 * sets + 64);
            try {
                if (solver.Search(board, sets, 0)) {
                    return true;
                }
                proven = proven || !solver.cutShort;
            } catch (const OutOfBudget&) {
            }
        }
        return proven ? std::optional<bool>(false) : std::nullopt;
    }

private:
    struct OutOfBudget { };

    explicit BoardSolver(std::size_t nodeBudget)
        : budget(nodeBudget)
    {
    }

    static bool IsEmpty(const Row& row)
    {
        return row[0] == kEmptyPlace && row[1] == kEmptyPlace && row[2] == kEmptyPlace;
    }

    // A shelf's check after a move: returns whether its front row cleared.
    static bool Check(std::vector<Row>& rows)
    {
        if (IsEmpty(rows.front()) && rows.size() > 1) {
            rows.erase(rows.begin());
        }
        const Row& front = rows.front();
        if (front[0] == kEmptyPlace || front[1] == kEmptyPlace || front[2] == kEmptyPlace) {
            return false;
        }
        if (front[0] != front[1] || front[1] != front[2]) {
            return false;
        }
        rows.front() = {kEmptyPlace, kEmptyPlace, kEmptyPlace};
        if (rows.size() > 1) {
            rows.erase(rows.begin());
        }
        return true;
    }

    static std::size_t Hash(const Board& board)
    {
        std::size_t h = 1469598103934665603ull;
        const auto mix
            = [&h](std::int64_t v) { h = (h ^ static_cast<std::size_t>(v + 7)) * 1099511628211ull; };
        for (const auto& rows : board.shelves) {
            mix(-100);
            for (Row row : rows) {
                std::sort(row.begin(), row.end()); // the order inside a row does not matter
                mix(row[0]);
                mix(row[1]);
                mix(row[2]);
            }
        }
        for (const auto& single : board.singles) {
            mix(-200);
            for (const std::int32_t id : single) {
                mix(id);
            }
        }
        return h;
    }

    struct Move {
        int score;
        int sourceShelf; // -1: a single-push shelf
        int sourceIndex; // column, or single-push shelf index
        int target;
    };

    bool Search(const Board& board, std::int32_t left, std::size_t depth)
    {
        if (left == 0) {
            return true;
        }
        if (++visited > budget) {
            throw OutOfBudget{};
        }
        if (depth > maxDepth) {
            cutShort = true;
            return false;
        }
        // A state seen before at the same depth or nearer the start has been searched at least
        // as far as it would be now.
        const auto [entry, fresh] = seen.try_emplace(Hash(board), depth);
        if (!fresh) {
            if (!revisitNearer || entry->second <= depth) {
                return false;
            }
            entry->second = depth;
        }
        std::vector<Move> moves;
        for (int t = 0; t < static_cast<int>(board.shelves.size()); ++t) {
            const Row& front = board.shelves[static_cast<std::size_t>(t)].front();
            if (std::find(front.begin(), front.end(), kEmptyPlace) == front.end()) {
                continue;
            }
            // Moves that build a set come first, then moves that open up a row behind, then the
            // rest; a move that breaks up a pair comes last.
            const auto fit = [&](std::int32_t ware) {
                int same = 0;
                int others = 0;
                for (const std::int32_t id : front) {
                    same += id == ware ? 1 : 0;
                    others += id != kEmptyPlace && id != ware ? 1 : 0;
                }
                if (plainOrder) {
                    return others == 0 ? 1 + same * 2 : 0;
                }
                return others == 0 ? (same == 2 ? 100 : 10 + 10 * same) : 0;
            };
            for (int s = 0; s < static_cast<int>(board.shelves.size()); ++s) {
                if (s == t) {
                    continue;
                }
                const auto& rows = board.shelves[static_cast<std::size_t>(s)];
                const Row& source = rows.front();
                int count = 0;
                for (const std::int32_t id : source) {
                    count += id != kEmptyPlace ? 1 : 0;
                }
                for (int c = 0; c < 3; ++c) {
                    const std::int32_t ware = source[static_cast<std::size_t>(c)];
                    if (ware == kEmptyPlace) {
                        continue;
                    }
                    int partners = 0;
                    for (const std::int32_t id : source) {
                        partners += id == ware ? 1 : 0;
                    }
                    const int opens = count == 1 && rows.size() > 1 ? (plainOrder ? 1 : 5) : 0;
                    const int breaksPair = !plainOrder && partners >= 2 ? 30 : 0;
                    moves.push_back({fit(ware) + opens - breaksPair, s, c, t});
                }
            }
            for (int k = 0; k < static_cast<int>(board.singles.size()); ++k) {
                const auto& single = board.singles[static_cast<std::size_t>(k)];
                if (!single.empty()) {
                    moves.push_back({fit(single.front()) + (plainOrder ? 0 : 2), -1, k, t});
                }
            }
        }
        std::stable_sort(
            moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.score > b.score; });
        for (const Move& move : moves) {
            Board next = board;
            std::int32_t ware = 0;
            if (move.sourceShelf >= 0) {
                auto& place = next.shelves[static_cast<std::size_t>(move.sourceShelf)]
                                  .front()[static_cast<std::size_t>(move.sourceIndex)];
                ware = place;
                place = kEmptyPlace;
            } else {
                auto& single = next.singles[static_cast<std::size_t>(move.sourceIndex)];
                ware = single.front();
                single.erase(single.begin());
            }
            Row& target = next.shelves[static_cast<std::size_t>(move.target)].front();
            *std::find(target.begin(), target.end(), kEmptyPlace) = ware;
            std::int32_t cleared = 0;
            if (move.sourceShelf >= 0) {
                cleared += Check(next.shelves[static_cast<std::size_t>(move.sourceShelf)]) ? 1 : 0;
            }
            cleared += Check(next.shelves[static_cast<std::size_t>(move.target)]) ? 1 : 0;
            if (Search(next, left - cleared, depth + 1)) {
                return true;
            }
        }
        return false;
    }

    std::size_t budget;
    std::size_t maxDepth = 0;
    bool plainOrder = true;
    bool revisitNearer = false;
    bool cutShort = false;
    std::size_t visited = 0;
    std::unordered_map<std::size_t, std::size_t> seen;
};

} // namespace tarvo::testing

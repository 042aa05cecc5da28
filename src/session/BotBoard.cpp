/*
 * Models the visible board and searches a few moves ahead for the best one. Best tries each legal
 * move on a copy; Apply carries it out there, clears a full triple and lets Advance bring up the
 * next row, and Search goes on from the result. Evaluate gives a board its points where a line
 * ends. Since the work is done on copies, the board that was asked stays as it was.
 */
#include "session/BotBoard.h"

#include <algorithm>
#include <limits>
#include <map>
#include <random>

namespace tarvo {

namespace {

constexpr int kClear = 1000;
// Every row that moves up brings wares into view: worth digging for.
constexpr int kPush = 60;
// Moves in a line, the first included: Best plays one and Search gets the other two. The cost
// grows quickly, as 20 moves per board already mean 8000 boards at the last step.
constexpr int kLookAhead = 3;

// Rows have three entries on single shelves too, but only the first of them is used.
int Width(const BotBoard::Shelf& shelf)
{
    return shelf.single ? 1 : 3;
}

} // namespace

// Lists each front ware with each other three-column shelf that has a free front place, once per
// shelf however many places are free. With fronts 1,2,free and 3,3,free and a single shelf holding
// 4, that makes six moves.
std::vector<BotBoard::Move> BotBoard::Moves() const
{
    std::vector<Move> moves;
    for (std::size_t s = 0; s < shelves.size(); ++s) {
        const Shelf& source = shelves[s];
        if (source.rows.empty()) {
            continue;
        }
        for (int c = 0; c < Width(source); ++c) {
            if (source.rows[0][static_cast<std::size_t>(c)] <= 0) {
                continue;
            }
            for (std::size_t t = 0; t < shelves.size(); ++t) {
                const Shelf& target = shelves[t];
                if (t == s || target.single || target.rows.empty()) {
                    continue;
                }
                const auto& front = target.rows[0];
                if (std::find(front.begin(), front.end(), Empty) != front.end()) {
                    moves.push_back({static_cast<int>(s), c, static_cast<int>(t)});
                }
            }
        }
    }
    return moves;
}

// A three-column shelf keeps two rows in view while it has them: with two visible and two hidden,
// the second becomes the front, an unknown row appears behind it and hiddenRows drops to 1. A
// single shelf may run out of rows altogether, which is why other methods test for empty rows.
void BotBoard::Advance(Shelf& shelf)
{
    ++pushes;
    // The emptied front row goes and the rows behind move up; one more comes into view.
    if (shelf.single) {
        shelf.rows.erase(shelf.rows.begin());
        if (shelf.rows.empty() && shelf.hiddenRows > 0) {
            --shelf.hiddenRows;
            shelf.rows.push_back({Unknown, Empty, Empty});
        }
        return;
    }
    // The last row stays although it is empty, so the shelf can still take wares.
    if (shelf.rows.size() + static_cast<std::size_t>(shelf.hiddenRows) <= 1) {
        return;
    }
    shelf.rows.erase(shelf.rows.begin());
    if (shelf.rows.size() < 2 && shelf.hiddenRows > 0) {
        --shelf.hiddenRows;
        shelf.rows.push_back({Unknown, Unknown, Unknown});
    }
    if (shelf.rows.empty()) {
        shelf.rows.push_back({Empty, Empty, Empty});
    }
}

// Expects a move from Moves on this same board, because the search for a free place is not
// checked. Returns 1 when the target was cleared. Moving the lone 5 of one shelf to 5,5,free
// empties both fronts, so both shelves advance.
int BotBoard::Apply(const Move& move)
{
    Shelf& source = shelves[static_cast<std::size_t>(move.source)];
    Shelf& target = shelves[static_cast<std::size_t>(move.target)];
    const std::int32_t id = source.rows[0][static_cast<std::size_t>(move.column)];
    source.rows[0][static_cast<std::size_t>(move.column)] = Empty;
    // This reference survives Advance(source) only because source and target are different
    // shelves.
    auto& front = target.rows[0];
    *std::find(front.begin(), front.end(), Empty) = id;

    const auto& sourceFront = source.rows[0];
    const bool sourceEmpty = source.single
        || std::all_of(sourceFront.begin(), sourceFront.end(), [](std::int32_t v) { return v == Empty; });
    if (sourceEmpty) {
        Advance(source);
    }
    // The test for a positive id keeps three empty or unknown places from counting as a triple.
    // Blanking the row matters when it is the last one, since Advance then leaves it in place.
    if (front[0] > 0 && front[0] == front[1] && front[1] == front[2]) {
        front = {Empty, Empty, Empty};
        Advance(target);
        return 1;
    }
    return 0;
}

// Worked example with two shelves and nothing behind: 7,7,free earns 45 and 80 more because a
// third 7 is in front elsewhere, 7,2,free costs 30, and two free places add 20, which makes 115.
int BotBoard::Evaluate() const
{
    int score = 0;
    int freePlaces = 0;
    // Counted over the whole board first, single shelves included, because the third of a pair may
    // stand on a shelf that comes later.
    std::map<std::int32_t, int> pickable;
    for (const Shelf& shelf : shelves) {
        if (shelf.rows.empty()) {
            continue;
        }
        for (int c = 0; c < Width(shelf); ++c) {
            const std::int32_t id = shelf.rows[0][static_cast<std::size_t>(c)];
            if (id > 0) {
                ++pickable[id];
            }
        }
    }
    for (const Shelf& shelf : shelves) {
        if (shelf.single || shelf.rows.empty()) {
            continue;
        }
        const auto& front = shelf.rows[0];
        std::map<std::int32_t, int> counts;
        int unknown = 0;
        for (const std::int32_t id : front) {
            if (id == Empty) {
                ++freePlaces;
            } else if (id == Unknown) {
                ++unknown;
            } else {
                ++counts[id];
            }
        }
        if (counts.empty() && unknown == 0) {
            score += 15;
        } else if (counts.size() == 1 && unknown == 0) {
            const auto [id, n] = *counts.begin();
            score += n == 2 ? 45 : 8;
            // A pair whose third is in reach is nearly a clear.
            if (n == 2 && pickable[id] > 2) {
                score += 80;
            }
        } else {
            // Each different or unknown ware beyond the first costs 30, so three different ones
            // cost 60.
            score -= 30 * (static_cast<int>(counts.size()) + unknown - 1);
        }
        // The darkened row: products in it that the front already gathers come next.
        if (shelf.rows.size() > 1) {
            for (const std::int32_t id : shelf.rows[1]) {
                if (id > 0 && counts.count(id) != 0) {
                    score += 4;
                }
            }
        }
    }
    score += 10 * std::min(freePlaces, 6);
    // With no free place there is no legal move left, so such a board has to score far below the
    // others.
    if (freePlaces == 0) {
        score -= 600;
    }
    return score;
}

// Wares 9,4,2 in one row with two hidden rows give "2,4,9,|2;". The row is copied before sorting,
// and the order of the shelves still counts.
std::string BotBoard::Key() const
{
    std::string key;
    for (const Shelf& shelf : shelves) {
        for (auto row : shelf.rows) {
            // Where in a row a ware stands does not change the position, so rows are compared
            // as sorted sets.
            std::sort(row.begin(), row.end());
            for (const std::int32_t id : row) {
                key += std::to_string(id);
                key += ',';
            }
            key += '|';
        }
        key += std::to_string(shelf.hiddenRows);
        key += ';';
    }
    return key;
}

// The board as it stands is the first candidate, so a line may end early when further moves only
// make it worse. A clear counts 900 here against 1000 for the first move in Best, which favours
// clearing at once.
int BotBoard::Search(int depth) const
{
    int best = Evaluate() + pushes * kPush;
    if (depth == 0) {
        return best;
    }
    for (const Move& move : Moves()) {
        BotBoard next = *this;
        const int cleared = next.Apply(move);
        best = std::max(best, cleared * kClear * 9 / 10 + next.Search(depth - 1));
    }
    return best;
}

BotBoard::Move BotBoard::Best(const std::vector<std::string>& seen, int& score) const
{
    Move best{-1, 0, 0};
    score = std::numeric_limits<int>::min();
    // Back at a picture seen before: the plan goes round in circles, so shake it up.
    const auto repeats = std::count(seen.begin(), seen.end(), Key());
    // Seeded from the length of the history, so the same history gives the same choice, while each
    // added picture changes it.
    std::minstd_rand noise(static_cast<std::uint32_t>(seen.size() * 2654435761u));
    for (const Move& first : Moves()) {
        BotBoard once = *this;
        // Only rows brought up by the line being judged may earn points.
        once.pushes = 0;
        const int cleared = once.Apply(first);
        int value = cleared * kClear + once.Search(kLookAhead - 1);
        const std::string key = once.Key();
        value -= 250 * static_cast<int>(std::count(seen.begin(), seen.end(), key));
        if (repeats > 1) {
            value += static_cast<int>(noise() % 400u);
        }
        // On equal values the earlier move stays. Without any move, source remains -1 and score
        // the lowest int.
        if (value > score) {
            score = value;
            best = first;
        }
    }
    return best;
}

} // namespace tarvo

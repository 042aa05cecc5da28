/*
 * Plays the shelf rules on a small value-type picture of the board and scores the result for a
 * planner that tries moves on copies. Moves lists what can be done, Apply changes the shelves and
 * adds to the running clears and pushes, and Evaluate rates the position reached from its shelves
 * alone. Key reduces a picture to a number so that positions already met can be recognised.
 * Unknown cells run through all of this: they are neither free places nor wares, so they block
 * moves until the board is seen again.
 */
#include "bot/planner/BotBoard.h"

#include <algorithm>

namespace tarvo {

namespace {

using Cell = BotBoard::Cell;
using Row = BotBoard::Row;

constexpr Row kEmptyRow{BotBoard::Empty, BotBoard::Empty, BotBoard::Empty};
constexpr Row kUnknownRow{BotBoard::Unknown, BotBoard::Unknown, BotBoard::Unknown};

// Unknown is not Empty, so an unseen row counts as something that can still come forward.
bool AllEmpty(const Row& row) noexcept
{
    return row[0] == BotBoard::Empty && row[1] == BotBoard::Empty && row[2] == BotBoard::Empty;
}

bool IsSet(const Row& row) noexcept
{
    // Three Empty or three Unknown cells are equal too; the test for a positive id keeps them from
    // clearing as a set.
    return row[0] > 0 && row[0] == row[1] && row[1] == row[2];
}

// A row as a sorted triple packed in 24 bits, so that where a ware stands does not matter.
std::uint64_t Packed(Row row) noexcept
{
    // Three compare-and-swap steps sort the triple: {5, 0, 3} becomes {0, 3, 5} and packs to
    // 0x000305.
    if (row[0] > row[1]) {
        std::swap(row[0], row[1]);
    }
    if (row[1] > row[2]) {
        std::swap(row[1], row[2]);
    }
    if (row[0] > row[1]) {
        std::swap(row[0], row[1]);
    }
    // Each cell passes through an unsigned byte first, so Unknown (-1) becomes 0xFF in its own
    // byte instead of spreading sign bits over the others.
    return (static_cast<std::uint64_t>(static_cast<std::uint8_t>(row[0])) << 16)
        | (static_cast<std::uint64_t>(static_cast<std::uint8_t>(row[1])) << 8)
        | static_cast<std::uint64_t>(static_cast<std::uint8_t>(row[2]));
}

int Width(const BotBoard::Shelf& shelf) noexcept
{
    return shelf.single ? 1 : 3;
}

// The first free front place, -1 when the row is full.
int FreeColumn(const Row& row) noexcept
{
    for (int c = 0; c < 3; ++c) {
        if (row[static_cast<std::size_t>(c)] == BotBoard::Empty) {
            return c;
        }
    }
    return -1;
}

} // namespace

bool BotBoard::AddShelf(const Shelf& shelf)
{
    if (count >= kMaxShelves) {
        return false;
    }
    shelves[static_cast<std::size_t>(count++)] = shelf;
    return true;
}

void BotBoard::Moves(std::vector<Move>& out) const
{
    out.clear();
    for (int s = 0; s < count; ++s) {
        const Shelf& source = At(s);
        for (int c = 0; c < Width(source); ++c) {
            const Cell id = source.front[static_cast<std::size_t>(c)];
            // Empty and Unknown places start out as repeated, so they are skipped like a second
            // copy of a product: {4, 4, 7} offers columns 0 and 2 only.
            bool repeated = id <= 0;
            for (int earlier = 0; earlier < c && !repeated; ++earlier) {
                repeated = source.front[static_cast<std::size_t>(earlier)] == id;
            }
            if (repeated) {
                continue;
            }
            // Kinds of target already offered for this one product. A shelf adds at most one
            // entry, so kMaxShelves places suffice.
            std::array<std::uint64_t, kMaxShelves> kinds{};
            int kindCount = 0;
            for (int t = 0; t < count; ++t) {
                const Shelf& target = At(t);
                if (t == s || target.single || FreeColumn(target.front) < 0) {
                    continue;
                }
                // Two rows of 24 bits fill 48 bits without overlap, so equal kinds mean the same
                // wares in front and behind, whatever their columns.
                const std::uint64_t kind = (Packed(target.front) << 24) | Packed(target.back);
                const auto end = kinds.begin() + kindCount;
                if (std::find(kinds.begin(), end, kind) != end) {
                    continue;
                }
                kinds[static_cast<std::size_t>(kindCount++)] = kind;
                out.push_back(
                    {static_cast<std::int8_t>(s), static_cast<std::int8_t>(c), static_cast<std::int8_t>(t)});
            }
        }
    }
}

// Called once the front row is spent. An Unknown row behind also counts as a push and leaves the
// front Unknown, which offers no moves and no free places.
void BotBoard::Advance(Shelf& shelf)
{
    // With no row behind in view the emptied front row stays, and takes wares again.
    if (AllEmpty(shelf.back)) {
        shelf.front = kEmptyRow;
        return;
    }
    ++pushes;
    shelf.front = shelf.back;
    shelf.back = complete ? kEmptyRow : kUnknownRow;
}

bool BotBoard::ClearIfSet(Shelf& shelf)
{
    if (!IsSet(shelf.front)) {
        return false;
    }
    ++clears;
    shelf.front = kEmptyRow;
    Advance(shelf);
    return true;
}

// The move must come from Moves or meet the same conditions: another three-column shelf as target,
// with an Empty front place. Nothing is checked here, and a full target would turn the -1 of
// FreeColumn into a huge index.
int BotBoard::Apply(const Move& move)
{
    Shelf& source = shelves[static_cast<std::size_t>(move.source)];
    Shelf& target = shelves[static_cast<std::size_t>(move.target)];
    const int before = clears;
    const auto column = static_cast<std::size_t>(move.column);
    const Cell id = source.front[column];
    source.front[column] = Empty;
    target.front[static_cast<std::size_t>(FreeColumn(target.front))] = id;
    if (source.single) {
        // The next ware of the column comes forward, unseen.
        source.front[0] = complete ? Empty : Unknown;
        pushes += complete ? 0 : 1;
    } else if (AllEmpty(source.front)) {
        // Example: the last front ware leaves and {2, 2, 2} comes forward. It clears at once,
        // giving one clear; pushes rise by two when the picture is incomplete, since an Unknown
        // row follows, and by one when it is complete.
        Advance(source);
        // The row that came forward is checked: a set in it clears at once.
        ClearIfSet(source);
    }
    ClearIfSet(target);
    // clears keeps adding up over a line of moves, so the difference is this move's share.
    return clears - before;
}

std::uint64_t BotBoard::Key() const noexcept
{
    // The same shelves promise different things when more may be hidden, so complete is part of
    // the key. clears and pushes are not, so one position reached by two routes gets one key.
    std::uint64_t key = 1469598103934665603ull ^ (complete ? 1u : 0u);
    for (int s = 0; s < count; ++s) {
        const Shelf& shelf = At(s);
        const std::uint64_t packed = (Packed(shelf.front) << 24) | Packed(shelf.back);
        // Shelves are folded in one after another, so their order counts, unlike the order of
        // wares within a row.
        key = (key ^ packed) * 1099511628211ull;
        key ^= key >> 29;
    }
    return key;
}

int BotBoard::VisibleWares() const noexcept
{
    int wares = 0;
    for (int s = 0; s < count; ++s) {
        const Shelf& shelf = At(s);
        for (int c = 0; c < Width(shelf); ++c) {
            wares += shelf.front[static_cast<std::size_t>(c)] > 0 ? 1 : 0;
            wares += !shelf.single && shelf.back[static_cast<std::size_t>(c)] > 0 ? 1 : 0;
        }
    }
    return wares;
}

int BotBoard::FreePlaces() const noexcept
{
    int free = 0;
    for (int s = 0; s < count; ++s) {
        const Shelf& shelf = At(s);
        if (!shelf.single) {
            free += static_cast<int>(std::count(shelf.front.begin(), shelf.front.end(), Empty));
        }
    }
    return free;
}

BotBoard::Cell BotBoard::HintProduct() const noexcept
{
    for (int s = 0; s < count; ++s) {
        const Shelf& shelf = At(s);
        if (shelf.single) {
            continue;
        }
        for (const Cell id : shelf.front) {
            if (id != Empty) {
                return id;
            }
        }
    }
    return Empty;
}

int BotBoard::Evaluate() const noexcept
{
    // Room to move: with no free front place nothing can move at all; the first few free places
    // matter most.
    static constexpr std::array<int, 10> kFree{-100000, -700, -240, -70, 0, 20, 35, 45, 52, 58};
    // Moves to the nearest set and to the next one.
    static constexpr int kFirstSet = 160;
    static constexpr int kSecondSet = 50;
    static constexpr int kFar = 9;
    static constexpr int kDig = 40;
    static constexpr int kStuck = 1500;

    // Wares per product that can be taken now, single-push fronts included, and those one row
    // behind. Product ids index these arrays directly and must stay below kMaxProducts.
    std::array<std::int8_t, kMaxProducts> pickable{};
    std::array<std::int8_t, kMaxProducts> behind{};
    int free = 0;
    for (int s = 0; s < count; ++s) {
        const Shelf& shelf = At(s);
        for (int c = 0; c < Width(shelf); ++c) {
            const Cell id = shelf.front[static_cast<std::size_t>(c)];
            free += !shelf.single && id == Empty ? 1 : 0;
            if (id > 0) {
                ++pickable[static_cast<std::size_t>(id)];
            }
            const Cell back = shelf.back[static_cast<std::size_t>(c)];
            if (!shelf.single && back > 0) {
                ++behind[static_cast<std::size_t>(back)];
            }
        }
    }
    // Nine or more free places share the last entry: 3 free gives -70, 12 free gives 58.
    int score = kFree[static_cast<std::size_t>(std::min(free, 9))];
    int first = kFar;
    int second = kFar;
    // A set that the wares in reach can make, with no digging.
    bool reachable = false;
    auto consider = [&first, &second](int cost) {
        if (cost < first) {
            second = first;
            first = cost;
        } else if (cost < second) {
            second = cost;
        }
    };
    // An emptied shelf can take a set of any product with three wares in reach, at one move each.
    bool anyThree = false;
    for (int p = 1; p < kMaxProducts && !anyThree; ++p) {
        anyThree = pickable[static_cast<std::size_t>(p)] >= 3;
    }
    for (int s = 0; s < count; ++s) {
        const Shelf& shelf = At(s);
        if (shelf.single || std::find(shelf.front.begin(), shelf.front.end(), Unknown) != shelf.front.end()) {
            continue;
        }
        const int empties = static_cast<int>(std::count(shelf.front.begin(), shelf.front.end(), Empty));
        if (empties == 3) {
            if (anyThree) {
                consider(3);
                reachable = true;
            }
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const Cell id = shelf.front[static_cast<std::size_t>(c)];
            if (id <= 0 || (c > 0 && shelf.front[static_cast<std::size_t>(c - 1)] == id)
                || (c > 1 && shelf.front[0] == id)) {
                continue;
            }
            const int here = static_cast<int>(std::count(shelf.front.begin(), shelf.front.end(), id));
            if (here == 3) {
                // A set that came forward unchecked: out and back in again.
                consider(2);
                reachable = true;
                continue;
            }
            // Example: {4, 4, 7} has one other ware to take out and needs one more 4, so the cost
            // is 2. If no other 4 can be picked, it becomes 4 with one waiting in a back row, or 6
            // with none there.
            const int others = 3 - here - empties;
            const int needed = 3 - here;
            // pickable counts this shelf's own wares too, so they are taken off.
            const int elsewhere = pickable[static_cast<std::size_t>(id)] - here;
            int cost = needed + others;
            if (elsewhere < needed) {
                const int missing = needed - elsewhere;
                cost += missing * (behind[static_cast<std::size_t>(id)] >= missing ? 2 : 4);
            } else {
                reachable = true;
            }
            // The wares in the way need free places on other shelves; this shelf's own empties do
            // not help.
            if (others > free - empties) {
                cost += 2;
            }
            consider(cost);
        }
        if (empties == 0) {
            const bool mixed = shelf.front[0] != shelf.front[1] && shelf.front[1] != shelf.front[2]
                && shelf.front[0] != shelf.front[2];
            score -= mixed ? 30 : 0;
        }
        // What the darkened row brings next fits what the front row gathers.
        for (const Cell back : shelf.back) {
            if (back > 0 && std::find(shelf.front.begin(), shelf.front.end(), back) != shelf.front.end()) {
                score += 10;
            }
        }
    }
    // Lower costs score higher: sets 2 and 4 moves away take off 320 + 200 = 520, while no set at
    // all takes off 1440 + 450 = 1890.
    score -= kFirstSet * std::min(first, kFar) + kSecondSet * std::min(second, kFar);
    // No set in reach and no front row that the others have room to empty: nothing can come
    // forward any more, a dead end in all but name.
    bool canOpen = false;
    for (int s = 0; s < count && !canOpen && !reachable; ++s) {
        const Shelf& shelf = At(s);
        if (shelf.single) {
            canOpen = shelf.front[0] > 0 && free > 0;
            continue;
        }
        const int empties = static_cast<int>(std::count(shelf.front.begin(), shelf.front.end(), Empty));
        // A front row can be emptied when its wares fit into the free places of the other shelves:
        // with 4 free in all and 1 of them here, 2 wares face 3 places. Something must also stand
        // behind it.
        canOpen = empties < 3 && 3 - empties <= free - empties && !AllEmpty(shelf.back);
    }
    if (!reachable && !canOpen) {
        score -= kStuck;
    }
    if (!complete) {
        // Wares are still out of sight: the fewer wares stand in front of a row that can come
        // forward, the sooner the next ones show.
        int dig = 3;
        for (int s = 0; s < count; ++s) {
            const Shelf& shelf = At(s);
            if (shelf.single) {
                // Taking its front ware shows the next one.
                dig = shelf.front[0] > 0 ? std::min(dig, 1) : dig;
                continue;
            }
            if (AllEmpty(shelf.back)) {
                continue;
            }
            // Keeps the smallest number of wares in front of any row that can come forward; one
            // ware costs 40 points, three cost 120.
            dig = std::min(
                dig, 3 - static_cast<int>(std::count(shelf.front.begin(), shelf.front.end(), Empty)));
        }
        score -= kDig * dig;
    }
    return score;
}

} // namespace tarvo

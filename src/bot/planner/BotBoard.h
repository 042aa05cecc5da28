#pragma once

// What the bot knows of a board, and the board's rules played on it. For every three-column
// shelf: its front row and the darkened row behind it; for every single-push shelf: its front
// ware. Rows further back and the generator's layout are never part of it. Products are small
// numbers (the runner maps ware ids onto them); a place holds Empty, Unknown (a place not seen
// yet) or a product. A row that comes forward brings the row behind it into view, which the
// picture does not know until it is seen again: it is Unknown, unless the picture is complete
// (every ware left is in view, as the in-level progress tells).
//
// Free of the engine, so the planner is tested and measured on its own.

#include <array>
#include <cstdint>
#include <vector>

namespace tarvo {

class BotBoard {
public:
    using Cell = std::int8_t;
    using Row = std::array<Cell, 3>;
    static constexpr Cell Empty = 0;
    static constexpr Cell Unknown = -1;
    static constexpr int kMaxShelves = 16;
    // Products are 1 to kMaxProducts - 1.
    static constexpr int kMaxProducts = 32;

    struct Shelf {
        bool single = false;
        // A single-push shelf uses front[0] only and has no row behind in view.
        Row front{Empty, Empty, Empty};
        Row back{Empty, Empty, Empty};
    };
    struct Move {
        std::int8_t source = -1;
        std::int8_t column = 0;
        std::int8_t target = -1;
        [[nodiscard]] bool Valid() const noexcept { return source >= 0; }
        bool operator==(const Move&) const = default;
    };

    // Nothing is hidden behind the rows in view.
    bool complete = false;
    // Counted by Apply: sets cleared and rows that came forward.
    int clears = 0;
    int pushes = 0;

    // Shelves in the board's order (the three-column shelves first); false when full.
    bool AddShelf(const Shelf& shelf);
    [[nodiscard]] int ShelfCount() const noexcept { return count; }
    [[nodiscard]] const Shelf& At(int index) const { return shelves[static_cast<std::size_t>(index)]; }

    // Every move a player could make: a product in view in a front row onto another
    // three-column shelf with an empty front place; one move per product, source and kind of
    // target (two targets that look the same are one move).
    void Moves(std::vector<Move>& out) const;
    // Plays the move by the board's rules (the source shelf is checked first, then the target);
    // returns the sets it cleared.
    int Apply(const Move& move);
    // Equal for pictures that differ only in where wares stand within a row.
    [[nodiscard]] std::uint64_t Key() const noexcept;
    [[nodiscard]] int VisibleWares() const noexcept;
    [[nodiscard]] int FreePlaces() const noexcept;
    // The product a hint would clear: the first front ware of the first shelf that has one.
    [[nodiscard]] Cell HintProduct() const noexcept;
    // How promising the picture looks, higher is better: room to move, and how few moves the
    // nearest sets need.
    [[nodiscard]] int Evaluate() const noexcept;

private:
    void Advance(Shelf& shelf);
    // A full front row of one product clears, and the rows behind come forward unchecked.
    bool ClearIfSet(Shelf& shelf);

    std::array<Shelf, kMaxShelves> shelves{};
    int count = 0;
};

} // namespace tarvo

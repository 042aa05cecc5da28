#pragma once

// What the autoplay bot knows of the board: the front row and the darkened row behind it of each
// three-column shelf, the front ware of each single-push shelf, and how many rows are still out
// of sight. Moves are simulated on this picture (rows that come into view unseen are unknown),
// so the bot can look a couple of moves ahead.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

class BotBoard {
public:
    static constexpr std::int32_t Empty = 0;
    static constexpr std::int32_t Unknown = -1;

    struct Shelf {
        bool single = false;
        // Visible rows, front first; a single-push shelf uses column 0 only.
        std::vector<std::array<std::int32_t, 3>> rows;
        int hiddenRows = 0;
    };
    struct Move {
        int source = 0;
        int column = 0;
        int target = 0;
    };

    std::vector<Shelf> shelves;
    // Rows that moved up in the simulated moves.
    int pushes = 0;

    // Every move a player could make: a known front ware onto a three-column shelf with an
    // empty front place.
    [[nodiscard]] std::vector<Move> Moves() const;
    // Plays a move on the picture; returns the sets it cleared.
    int Apply(const Move& move);
    // How promising the picture looks (higher is better).
    [[nodiscard]] int Evaluate() const;
    // The best first move by a two-move look-ahead; -1 source when there is none.
    [[nodiscard]] Move Best(const std::vector<std::string>& seen, int& score) const;
    [[nodiscard]] std::string Key() const;

private:
    void Advance(Shelf& shelf);
    // The best value reachable in depth more moves.
    [[nodiscard]] int Search(int depth) const;
};

} // namespace tarvo

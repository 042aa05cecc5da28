#pragma once

// Reads what a player sees of the board into the bot's picture: for every three-column shelf
// (in the board's order) its front row and the darkened row behind it, for every single-push
// shelf its front ware, with ware ids mapped onto the picture's small product numbers. Deeper
// rows are never read. Also turns a planned move into the screen points of a drag: the middle of
// the drawn ware, and the middle of the target place just above the shelf's floor.

#include "bot/planner/BotBoard.h"

#include <cstdint>
#include <map>
#include <optional>

#include <glm/glm.hpp>

namespace platform {
class Camera;
class Node;
} // namespace platform

namespace tarvo {

class BoardGenerator;
class WaresController;

class BoardReader {
public:
    struct Drag {
        glm::vec2 from{0.0f};
        glm::vec2 to{0.0f};
    };

    // A new level: product numbers are handed out afresh.
    void StartLevel() { products.clear(); }
    // The picture, or nothing while a ware is held, moving or being cleared.
    [[nodiscard]] std::optional<BotBoard> Read(const BoardGenerator& board);
    [[nodiscard]] std::optional<Drag> Aim(
        const BoardGenerator& board, const platform::Camera& camera, const BotBoard::Move& move) const;

    // The middle of what is drawn of a ware, in the world: the box around all of its meshes.
    [[nodiscard]] static glm::vec3 VisibleCentre(const platform::Node& ware);

private:
    [[nodiscard]] BotBoard::Cell Product(std::int32_t waresID);

    std::map<std::int32_t, BotBoard::Cell> products;
};

} // namespace tarvo

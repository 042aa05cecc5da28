#pragma once

// The first level's tutorial hand: while it shows, it presses on a front-row ware, drags it to
// the shelf where it completes a set and lets go, and starts over. The hand's fingertip rests
// on the front edge of the place, below the ware, with the hand itself hanging below and to the
// right, so it never hides the wares it points at. Drawing only: it reads the board and moves
// nothing on it.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <glm/glm.hpp>

#include <optional>

namespace platform {
class Node;
class UiRect;
} // namespace platform

namespace tarvo {

class BoardGenerator;
class WaresController;

class TutorialHandPath final : public platform::Component {
public:
    // One press, drag and lift, in seconds.
    static constexpr float kLoopSeconds = 2.2f;

    platform::Ref<platform::UiRect> hand;

    // Where the drag starts and ends in world space, when the board offers a move.
    struct Path {
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
    };
    [[nodiscard]] const std::optional<Path>& CurrentPath() const noexcept { return path; }

    // The move that completes a set: a front-row ware, and the free front place of another
    // shelf whose other two front wares are of its product.
    struct SetMove {
        WaresController* ware = nullptr;
        platform::Node* place = nullptr;
    };
    [[nodiscard]] static std::optional<SetMove> FindSetMove(const BoardGenerator& board);
    // The hand's screen point (pixels from the top-left) a share 0..1 of the way through a loop.
    [[nodiscard]] std::optional<glm::vec2> ScreenPointAt(float share) const;

private:
    void OnActivate() override;
    void Tick(float dt) override;
    [[nodiscard]] std::optional<Path> FindPath() const;
    void Place(glm::vec2 screen, float press);

    std::optional<Path> path;
    float elapsed = 0.0f;
};

} // namespace tarvo

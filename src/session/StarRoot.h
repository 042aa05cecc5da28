#pragma once

// The flying combo stars as the session sees them (the effect itself belongs to the screens
// layer above): the stars still in flight, and a new flight. The in-level canvas's star effect
// implements it and is handed to the game manager as its starRoot.

#include <cstdint>

#include <glm/glm.hpp>

namespace tarvo {

class StarRoot {
public:
    virtual ~StarRoot() = default;

    // Stars in flight, not yet credited to the level.
    [[nodiscard]] virtual std::int32_t PendingStars() const = 0;
    virtual void SetPendingStars(std::int32_t stars) = 0;
    // Flies combo stars from a world position to the level's star counter.
    virtual void SpawnStar(glm::vec3 spawnPos, std::int32_t combo) = 0;
};

} // namespace tarvo

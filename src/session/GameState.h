#pragma once

// The game state of the play session (GameManager.currentState), on its own so that the level's
// rules can read it without the game manager.

#include <cstdint>

namespace tarvo {

enum class GAME_STATE : std::int32_t {
    IN_HOME = 0,
    IN_GAME = 1,
    IN_GAME_POPUP = 2,
    TIME_OUT = 3,
    LEVEL_CLEAR = 4,
};

} // namespace tarvo

#pragma once

// The play-session controller of the game scene: the game state, the level being played and the
// tuning record. It is the board's host. (The level lifecycle, the profile projection and the
// views join it with the play session.)

#include <cstdint>

#include "board/BoardHost.h"
#include "board/GamePlaySetting.h"
#include "session/Singleton.h"

namespace tarvo {

class GameManager final : public Singleton<GameManager>, public BoardHost {
public:
    enum class GAME_STATE : std::int32_t {
        IN_HOME = 0,
        IN_GAME = 1,
        IN_GAME_POPUP = 2,
        TIME_OUT = 3,
        LEVEL_CLEAR = 4,
    };

    GamePlaySetting gamePlaySetting;
    std::int32_t currentLevel = 0;
    GAME_STATE currentState = GAME_STATE::IN_HOME;

    static constexpr int kTargetFrameRate = 60;

    [[nodiscard]] std::int32_t CurrentLevel() const override { return currentLevel; }
    [[nodiscard]] const GamePlaySetting& PlaySetting() const override { return gamePlaySetting; }
    [[nodiscard]] bool InGame() const override { return currentState == GAME_STATE::IN_GAME; }

protected:
    // Sets the frame rate and installs itself as the board's host. It replaces the singleton's
    // creation step: the instance is always found through Instance.
    void OnCreate() override;
    void OnRemove() override;
};

} // namespace tarvo

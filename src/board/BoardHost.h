#pragma once

// The one way the board reaches the play session above it: what it reads (the level being played,
// the tuning record, whether play is on) and the calls a move, a clear or a booster makes (the
// in-level view's stage progress, tutorial hand and combo count, the shared effects, the flying
// stars, the sounds and the haptic click). The game manager implements it and installs itself
// when the level scene starts; every call only forwards to the operation the game names. Board
// tests install a plain double. The board reaches nothing above it in any other way.

#include <cstdint>

#include <glm/glm.hpp>

namespace platform {
class ParticleBurst;
} // namespace platform

namespace tarvo {

class ClearVfx;
struct GamePlaySetting;

class BoardHost {
public:
    virtual ~BoardHost() = default;

    // The level number being played (GameManager.currentLevel).
    [[nodiscard]] virtual std::int32_t CurrentLevel() const = 0;
    // The tuning record (GameManager.gamePlaySetting).
    [[nodiscard]] virtual const GamePlaySetting& PlaySetting() const = 0;
    // The game state is IN_GAME: picking and dropping wares is allowed.
    [[nodiscard]] virtual bool InGame() const = 0;

    // GameView.UpdateStageProgress: records the match and counts it. True when it counted (a
    // refused record, or a level that has already ended, counts nothing).
    virtual bool UpdateStageProgress() = 0;
    // GameView.HideTut.
    virtual void HideTut() = 0;
    // GameView.comboCount, read after the progress update.
    [[nodiscard]] virtual std::int32_t ComboCount() const = 0;
    // FlyingStarRoot.SpawnStar.
    virtual void SpawnStar(glm::vec3 spawnPos, std::int32_t combo) = 0;
    // The select sound of a ware dropped on a shelf.
    virtual void PlaySelectSound() = 0;
    // One random clear sound (silent while sound is off).
    virtual void PlayComboSound() = 0;
    // The haptic click of a clear, when haptics are on.
    virtual void ClearHaptic() = 0;
    // GameManager.comboVfx and clearVfx; null when the scene has none.
    [[nodiscard]] virtual platform::ParticleBurst* ComboVfx() = 0;
    [[nodiscard]] virtual ClearVfx* ClearEffect() = 0;

    // The installed host; null before the level scene starts.
    [[nodiscard]] static BoardHost* Installed() noexcept { return installed; }
    static void Install(BoardHost* host) noexcept { installed = host; }
    // Uninstalls host if it is the one installed (a later one stays).
    static void Uninstall(const BoardHost* host) noexcept
    {
        if (installed == host) {
            installed = nullptr;
        }
    }

private:
    static inline BoardHost* installed = nullptr;
};

} // namespace tarvo

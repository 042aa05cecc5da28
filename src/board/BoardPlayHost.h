#pragma once

// The calls a move, a clear or a booster makes into the play session: the in-level view (stage
// progress, the tutorial hand, the combo count), the shared effects, the flying stars, and the
// sounds and haptic click. The game manager implements it next to BoardHost and installs it when
// the level scene starts; board tests install a recording double. Every call only forwards.

#include <cstdint>

#include <glm/glm.hpp>

namespace platform {
class ParticleBurst;
} // namespace platform

namespace tarvo {

class ClearVfx;

class BoardPlayHost {
public:
    virtual ~BoardPlayHost() = default;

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

    [[nodiscard]] static BoardPlayHost* Installed() noexcept { return installed; }
    static void Install(BoardPlayHost* host) noexcept { installed = host; }
    static void Uninstall(const BoardPlayHost* host) noexcept
    {
        if (installed == host) {
            installed = nullptr;
        }
    }

private:
    static inline BoardPlayHost* installed = nullptr;
};

} // namespace tarvo

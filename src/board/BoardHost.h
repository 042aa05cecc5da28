#pragma once

// What the board needs from the play session above it: the level being played, the tuning
// record and whether play is on. The game manager implements it and installs itself when the
// level scene starts; board tests install a plain double. The board reaches nothing above it in
// any other way.

#include <cstdint>

namespace tarvo {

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

#pragma once

// The frames a recording counts: only those in which the game is not waiting on outside work.
// Until the account is open, and while the loading screen waits for the level's files, frames
// pass in numbers that differ from run to run (the host and the file reads run on threads of
// their own); every other frame follows from the input alone.

#include <cstdint>

namespace platform {
class Engine;
} // namespace platform

namespace tarvo {

class ReplayClock {
public:
    // Call in every frame (more calls in one frame change nothing); true when the frame counts.
    bool Step(platform::Engine& engine);
    // The frames counted so far, and the frames that did not count since the last that did.
    [[nodiscard]] std::uint64_t Frame() const noexcept { return counted; }
    [[nodiscard]] std::uint64_t Wait() const noexcept { return waited; }

    // The game is waiting on outside work.
    [[nodiscard]] static bool Waiting();

private:
    std::uint64_t counted = 0;
    std::uint64_t waited = 0;
    std::uint64_t engineFrame = 0;
    bool stepped = false;
    bool counts = false;
};

} // namespace tarvo

#pragma once

// The one shared game generator: board mixing, booster picks, drops and every other draw take
// their numbers from here, so seeding it once replays a whole session. Main thread only, like
// the game state it feeds.

#include <cstdint>
#include <string>

namespace platform {

class Random {
public:
    Random() = delete;

    // Uniform in [a, b): a inclusive, b exclusive; a when b <= a.
    [[nodiscard]] static std::int32_t Range(std::int32_t a, std::int32_t b);
    // Uniform in [0, 1), for presentation.
    [[nodiscard]] static float Fraction();
    // Restarts the shared sequence. Until the first call the generator starts from a seed drawn
    // from the operating system, so unseeded runs differ.
    static void Seed(std::uint64_t seed);
};

// A new random identifier: 128 bits from the operating system's generator as 32 lowercase
// hexadecimal digits. Raises IoError when the system cannot supply them.
[[nodiscard]] std::string NewRandomId();

} // namespace platform

#pragma once

// A small seedable generator whose sequence is the same on every device and every build: the
// state update (xoshiro256**) and the reduction to a range are written out here rather than taken
// from the standard library, whose distributions differ between implementations.

#include <array>
#include <cstdint>

namespace platform {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);
    [[nodiscard]] std::uint64_t NextBits();
    // Uniform in [a, b); a when b <= a.
    [[nodiscard]] std::int32_t Range(std::int32_t a, std::int32_t b);
    // Uniform in [0, 1), 24 random bits; for presentation only (angles, small jitters).
    [[nodiscard]] float Fraction();

private:
    std::array<std::uint64_t, 4> state{};
};

} // namespace platform

#include "platform/RandomGenerator.h"

namespace platform {

namespace {

constexpr std::uint64_t RotateLeft(std::uint64_t value, int count) noexcept
{
    return (value << count) | (value >> (64 - count));
}

// Spreads one seed over the whole state, so that nearby seeds give unrelated sequences and no
// seed gives the all-zero state the generator would never leave.
constexpr std::uint64_t SplitMix(std::uint64_t& seed) noexcept
{
    seed += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

void RandomGenerator::Seed(std::uint64_t seed)
{
    for (std::uint64_t& word : state) {
        word = SplitMix(seed);
    }
}

std::uint64_t RandomGenerator::NextBits()
{
    const std::uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
    const std::uint64_t shifted = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= shifted;
    state[3] = RotateLeft(state[3], 45);
    return result;
}

std::int32_t RandomGenerator::Range(std::int32_t a, std::int32_t b)
{
    if (b <= a) {
        return a;
    }
    // Multiply-and-shift maps 32 random bits onto the span; draws that land in the short
    // leftover zone are rejected so every value is equally likely.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    std::uint64_t product = (NextBits() >> 32) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint64_t threshold = ((1ULL << 32) - span) % span;
        while (low < threshold) {
            product = (NextBits() >> 32) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(product >> 32));
}

float RandomGenerator::Fraction()
{
    return static_cast<float>(NextBits() >> 40) * 0x1.0p-24f;
}

} // namespace platform

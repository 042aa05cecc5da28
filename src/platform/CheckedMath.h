#pragma once

// Arithmetic for the player's counters (signed 32-bit) and the profile revision (signed 64-bit)
// that raises OverflowError instead of wrapping, so a broken sum never turns into a plausible
// number in a saved profile.

#include "platform/Errors.h"

#include <cstdint>

namespace platform {

[[nodiscard]] inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b)
{
    std::int32_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) {
        throw OverflowError();
    }
    return result;
}

[[nodiscard]] inline std::int64_t CheckedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) {
        throw OverflowError();
    }
    return result;
}

[[nodiscard]] inline std::int32_t CheckedSubtract(std::int32_t a, std::int32_t b)
{
    std::int32_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) {
        throw OverflowError();
    }
    return result;
}

[[nodiscard]] inline std::int64_t CheckedSubtract(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) {
        throw OverflowError();
    }
    return result;
}

[[nodiscard]] inline std::int32_t CheckedMultiply(std::int32_t a, std::int32_t b)
{
    std::int32_t result = 0;
    if (__builtin_mul_overflow(a, b, &result)) {
        throw OverflowError();
    }
    return result;
}

[[nodiscard]] inline std::int64_t CheckedMultiply(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result)) {
        throw OverflowError();
    }
    return result;
}

// A 64-bit value that must fit a 32-bit counter.
[[nodiscard]] inline std::int32_t CheckedToInt32(std::int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX) {
        throw OverflowError();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace platform

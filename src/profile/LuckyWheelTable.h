#pragma once

// The six lucky-wheel segments in wheel order (segment k sits at 60 x k degrees): the reward a
// settlement prepares when it draws segment k, and what the wheel shows for it.

#include <array>
#include <cstdint>
#include <string_view>

namespace TarvoIntegration {

struct WheelSegment {
    std::string_view id;
    std::int32_t count;
};

inline constexpr std::array<WheelSegment, 6> LuckyWheelTable{{
    {"101", 1},
    {"1", 20},
    {"102", 1},
    {"1", 10},
    {"103", 1},
    {"1", 5},
}};

} // namespace TarvoIntegration

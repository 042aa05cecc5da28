#pragma once

// Records that Assets hands out.

#include <cstdint>
#include <vector>

namespace platform {

// A decoded picture: width * height RGBA8 pixels, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

} // namespace platform

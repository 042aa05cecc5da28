#pragma once

// A picture in memory: 8-bit RGBA, rows top to bottom (frames read back, screenshots).

#include <cstdint>
#include <vector>

namespace platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // 4 bytes a pixel

    // 0xRRGGBBAA; 0 outside the picture.
    [[nodiscard]] std::uint32_t At(int x, int y) const noexcept;
};

} // namespace platform

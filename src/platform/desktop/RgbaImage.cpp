/*
 * Reads single pixels out of the picture, packed into one integer with red highest.
 */
#include "platform/desktop/RgbaImage.h"

namespace platform {

std::uint32_t RgbaImage::At(int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    // At width 10, pixel (2, 1) starts at byte (10 + 2) * 4 = 48.
    const auto offset
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return (std::uint32_t{pixels[offset]} << 24) | (std::uint32_t{pixels[offset + 1]} << 16)
        | (std::uint32_t{pixels[offset + 2]} << 8) | std::uint32_t{pixels[offset + 3]};
}

} // namespace platform

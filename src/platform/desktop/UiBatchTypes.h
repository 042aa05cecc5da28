#pragma once

// Records the UI geometry builders produce and the GL UI pass uploads: screen-pixel positions,
// straight-alpha colour and texture coordinates (normalised for pictures, atlas pixels for text).

#include <cstdint>
#include <vector>

namespace platform {

struct UiBatchVertex {
    float x = 0, y = 0;
    float r = 1, g = 1, b = 1, a = 1;
    float u = 0, v = 0;
};

// A texture-space rectangle: (u0, v0) at the rectangle's top-left corner, (u1, v1) bottom-right.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct UiGeometry {
    std::vector<UiBatchVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() noexcept
    {
        vertices.clear();
        indices.clear();
    }
};

} // namespace platform

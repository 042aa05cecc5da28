#pragma once

// The geometry the GL UI pass uploads for a whole frame: the engine's UI vertices (screen-pixel
// positions, straight-alpha colour, texture coordinates: normalised for pictures, atlas pixels
// for text) and triangle indices into them.

#include "platform/engine/render/RenderTypes.h"

#include <cstdint>
#include <vector>

namespace platform {

struct UiGeometry {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() noexcept
    {
        vertices.clear();
        indices.clear();
    }
};

} // namespace platform

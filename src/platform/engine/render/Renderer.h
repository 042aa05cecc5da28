#pragma once

// The one drawing interface: the engine calls Render once per frame with everything to draw.

#include "platform/engine/render/RenderTypes.h"

namespace platform {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void Render(const FrameDrawList& frame) = 0;
};

} // namespace platform

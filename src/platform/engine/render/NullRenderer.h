#pragma once

// Headless renderer: draws nothing. It counts frames and keeps no list, so tests can see that
// a frame reached the renderer without paying for a copy.

#include "platform/engine/render/Renderer.h"

#include <cstdint>

namespace platform {

class NullRenderer final : public Renderer {
public:
    void Render(const FrameDrawList& frame) override
    {
        ++frames;
        lastMeshCount = frame.meshes.size();
        lastUiCount = frame.ui.size();
    }

    [[nodiscard]] std::uint64_t Frames() const noexcept { return frames; }
    [[nodiscard]] std::size_t LastMeshCount() const noexcept { return lastMeshCount; }
    [[nodiscard]] std::size_t LastUiCount() const noexcept { return lastUiCount; }

private:
    std::uint64_t frames = 0;
    std::size_t lastMeshCount = 0;
    std::size_t lastUiCount = 0;
};

} // namespace platform

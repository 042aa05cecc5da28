#pragma once

// The drawable components of the loaded scenes, in creation order, and the building of the
// scene part of a frame's draw list from them and the main camera.

#include "platform/engine/render/RenderTypes.h"

#include <vector>

namespace platform {

class Camera;
class Display;
class MeshRenderer;
class ParticleBurst;
class SpriteRenderer;

class RenderWorld {
public:
    void Add(MeshRenderer& renderer);
    void Remove(const MeshRenderer& renderer) noexcept;
    void Add(SpriteRenderer& renderer);
    void Remove(const SpriteRenderer& renderer) noexcept;
    void Add(ParticleBurst& burst);
    void Remove(const ParticleBurst& burst) noexcept;

    // Clears the scene part of frame (keeping its capacity) and fills it. Without a camera the
    // view and projection stay identity.
    void BuildScene(FrameDrawList& frame, const Camera* camera) const;

private:
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleBurst*> bursts;
};

} // namespace platform

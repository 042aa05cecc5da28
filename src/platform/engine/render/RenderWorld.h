#pragma once

// The drawable components of the loaded scenes, in creation order, and the building of the
// scene part of a frame's draw list from them and the main camera.

#include "platform/engine/render/RenderTypes.h"

#include <vector>

namespace platform {

class Camera;
class ContactShadow;
class Display;
class MeshVisual;
class ParticleBurst;
class SpriteVisual;

class RenderWorld {
public:
    void Add(MeshVisual& renderer);
    void Remove(const MeshVisual& renderer) noexcept;
    void Add(SpriteVisual& renderer);
    void Remove(const SpriteVisual& renderer) noexcept;
    void Add(ParticleBurst& burst);
    void Remove(const ParticleBurst& burst) noexcept;
    void Add(ContactShadow& patch);
    void Remove(const ContactShadow& patch) noexcept;

    // Clears the scene part of frame (keeping its capacity) and fills it. Without a camera the
    // view and projection stay identity.
    void BuildScene(FrameDrawList& frame, const Camera* camera) const;

private:
    std::vector<MeshVisual*> meshes;
    std::vector<SpriteVisual*> sprites;
    std::vector<ParticleBurst*> bursts;
    std::vector<ContactShadow*> contactShadows;
};

} // namespace platform

#pragma once

// The 3D part of a frame: opaque meshes first (depth written), then everything see-through
// (faded meshes and world sprites) from the back to the front so fades blend over what is
// behind them, then particle bursts as camera-facing quads. Meshes are lit by the one
// directional light plus a soft ambient term that is a little brighter from above.

#include "platform/desktop/GlMeshCache.h"
#include "platform/desktop/GlShader.h"

#include <memory>
#include <vector>

namespace platform {

struct FrameDrawList;
class GlTextureCache;

class GlScenePass {
public:
    explicit GlScenePass(GlTextureCache& textures);
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    // Draws into the bound target; leaves depth testing off and blending on for the UI.
    void Draw(const FrameDrawList& frame);
    [[nodiscard]] GlMeshCache& Meshes() noexcept { return meshes; }

private:
    struct Translucent {
        float depth = 0; // view-space distance, larger = further
        bool sprite = false;
        std::size_t index = 0;
    };

    void DrawMesh(const FrameDrawList& frame, std::size_t index);
    void DrawSprite(const FrameDrawList& frame, std::size_t index);
    void DrawParticles(const FrameDrawList& frame);

    GlTextureCache& textures;
    GlMeshCache meshes;
    GlShader litShader;
    GlShader spriteShader;
    GlShader particleShader;
    unsigned quadArray = 0;
    unsigned quadBuffer = 0;
    unsigned particleArray = 0;
    unsigned particleBuffer = 0;
    std::vector<Translucent> translucent;
    std::vector<float> particleVertices;
};

} // namespace platform

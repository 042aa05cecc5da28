#pragma once

// The 3D part of a frame. First the key light's shadow map: the depth of every shadow-casting
// opaque mesh seen from the light. Then the opaque meshes (depth written), lit in linear light:
// the key light, filtered through the shadow map with soft edges, a highlight per material
// (shine, roughness, metal), and an ambient term from the sky above and the floor below; the
// result is encoded to sRGB. Then the contact shadows (soft dark patches under standing
// objects), then everything see-through (faded meshes and world sprites) from the back to the
// front, then particle bursts as camera-facing quads. Colours in the draw list are sRGB.

#include "platform/desktop/GlMeshCache.h"
#include "platform/desktop/GlShader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct FrameDrawList;
class GlTextureCache;

// What the scene pass draws beyond plain lit meshes; all on for the game, switchable for tests
// and benchmarks.
struct GlSceneLook {
    bool shadows = true; // the key light's shadow map
    bool contactShadows = true;
    bool specular = true;
    bool effects = true; // world sprites and particle bursts
    int shadowMapSize = 1536;
};

class GlScenePass {
public:
    explicit GlScenePass(GlTextureCache& textures, GlSceneLook look = {});
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    // Draws into the bound target; leaves depth testing off and blending on for the UI.
    void Draw(const FrameDrawList& frame);
    [[nodiscard]] GlMeshCache& Meshes() noexcept { return meshes; }
    [[nodiscard]] const GlSceneLook& Look() const noexcept { return look; }
    void SetLook(const GlSceneLook& newLook) noexcept { look = newLook; }

private:
    struct Translucent {
        float depth = 0; // view-space distance, larger = further
        bool sprite = false;
        std::size_t index = 0;
    };

    // Renders the shadow map and returns the light's view-projection; false when nothing casts.
    bool DrawShadowMap(const FrameDrawList& frame, glm::mat4& lightViewProjection);
    // What the shadow map was drawn from: the casters, where they stand and the light.
    [[nodiscard]] static std::uint64_t CasterSignature(const FrameDrawList& frame);
    void EnsureShadowTarget();
    void BindLit(const FrameDrawList& frame, const glm::mat4& viewProjection, bool shadowed,
        const glm::mat4& lightViewProjection);
    void DrawMesh(const FrameDrawList& frame, std::size_t index);
    void DrawContactShadows(const FrameDrawList& frame, const glm::mat4& viewProjection);
    void DrawSprite(const FrameDrawList& frame, std::size_t index);
    void DrawParticles(const FrameDrawList& frame);

    GlTextureCache& textures;
    GlSceneLook look;
    GlMeshCache meshes;
    GlShader depthShader;
    GlShader litShader;
    GlShader contactShader;
    GlShader spriteShader;
    GlShader particleShader;
    unsigned quadArray = 0;
    unsigned quadBuffer = 0;
    unsigned particleArray = 0;
    unsigned particleBuffer = 0;
    unsigned shadowFramebuffer = 0;
    unsigned shadowTexture = 0;
    int shadowSize = 0;
    // The map is drawn again only when what casts into it changed: most frames of a level
    // move nothing.
    std::uint64_t shadowSignature = 0;
    glm::mat4 shadowViewProjection{1.0f};
    bool shadowCasters = false;
    std::vector<Translucent> translucent;
    std::vector<float> particleVertices;
};

} // namespace platform

#pragma once

// The 3D part of a frame. First the key light's shadow map: the depth of every shadow-casting
// opaque mesh seen from the light, kept between frames and drawn again only where casters moved
// (see ShadowCasterTracker). Then the opaque meshes (depth written), lit in linear light:
// the key light, filtered through the shadow map with soft edges, a highlight per material
// (shine, roughness, metal), and an ambient term from the sky above and the floor below; the
// result is encoded to sRGB. Then the contact shadows (soft dark patches under standing
// objects), then everything see-through (faded meshes and world sprites) from the back to the
// front, then particle bursts as camera-facing quads. Colours in the draw list are sRGB.

#include "platform/desktop/GlMeshCache.h"
#include "platform/desktop/GlShader.h"
#include "platform/desktop/ShadowCasterTracker.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

struct FrameDrawList;
struct MeshDraw;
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

    // Brings the shadow map up to date; returns the light's view-projection and the map to
    // sample, or false when nothing casts.
    bool DrawShadowMap(const FrameDrawList& frame, glm::mat4& lightViewProjection, unsigned& map);
    // The light's view-projection fitted to the bounds of the casters.
    [[nodiscard]] static glm::mat4 FitLight(
        const FrameDrawList& frame, const std::vector<ShadowCasterTracker::Caster>& casters);
    // A box of texels of the shadow map, x0/y0 inclusive, x1/y1 exclusive.
    struct TexelRect {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        [[nodiscard]] bool Empty() const noexcept { return x1 <= x0 || y1 <= y0; }
        [[nodiscard]] TexelRect Union(const TexelRect& other) const;
        [[nodiscard]] bool Overlaps(const TexelRect& other) const;
    };
    // The texels of the map a caster can cover.
    [[nodiscard]] TexelRect Footprint(const MeshDraw& draw, const glm::mat4& lightViewProjection) const;
    // Draws the still map again, whole or where casters left or joined it.
    void RedrawStill(const FrameDrawList& frame, const ShadowCasterTracker::Plan& plan,
        const glm::mat4& lightViewProjection);
    void DrawCasters(const FrameDrawList& frame, const std::vector<std::size_t>& indices,
        const glm::mat4& lightViewProjection);
    void EnsureShadowTargets();
    // `shadowMap` 0: no shadows this frame.
    void BindLit(const FrameDrawList& frame, const glm::mat4& viewProjection, unsigned shadowMap,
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
    // Two maps of one size and projection: the casters that stand still, and a copy of it with
    // the moving casters drawn on top. Most frames of a level move nothing and draw neither;
    // while a ware is dragged only the ware is drawn, on the copy.
    unsigned stillFramebuffer = 0;
    unsigned stillTexture = 0;
    unsigned movingFramebuffer = 0;
    unsigned movingTexture = 0;
    int shadowSize = 0;
    glm::mat4 shadowViewProjection{1.0f};
    glm::vec3 shadowLightDirection{0.0f};
    ShadowCasterTracker casterTracker;
    std::vector<ShadowCasterTracker::Caster> casters;
    // The copy equals the still map outside `movingDirty`.
    TexelRect movingDirty;
    // Where each caster of the still map lies in it, so that one leaving clears only its texels.
    std::unordered_map<std::uint64_t, TexelRect> stillFootprints;
    std::vector<TexelRect> stillRects;
    std::vector<std::size_t> casterSubset;
    std::vector<Translucent> translucent;
    std::vector<float> particleVertices;
};

} // namespace platform

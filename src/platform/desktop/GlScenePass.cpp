/*
 * Draws a frame's 3D content in a fixed order: shadow map, opaque meshes, contact patches, then
 * faded meshes and sprites sorted back to front, and particles last. Shadow casters are split into
 * still and moving ones: the still map is repaired only where it changed, and a second map holds a
 * copy of it with the movers drawn on top. DrawShadowMap decides what to redraw and hands back the
 * texture, which BindLit passes to the lit shader together with the light's matrix. The steps
 * share OpenGL state, namely the program in use, texture unit 0, the depth mask and blending, so
 * their order matters. The OpenGL context must be current from construction to destruction.
 */
#include "platform/desktop/GlScenePass.h"

#include "platform/Errors.h"
#include "platform/desktop/GlHeaders.h"
#include "platform/desktop/GlTextureCache.h"
#include "platform/desktop/GlVertexAttribute.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderTypes.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Places casters exactly as the lit shader does when it computes vLightSpace: the same world
// matrix and the same light matrix. If the two differed, shadows would shift away from their
// casters.
constexpr const char* depthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uWorld;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * uWorld * vec4(aPosition, 1.0);
}
)";

// The shadow frame buffer has no colour attachment, so this colour goes nowhere; only the depth
// that the rasteriser writes is kept.
constexpr const char* depthFragment = R"(#version 330 core
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// The world position is computed once and feeds both projections, so a fragment and its place in
// the shadow map refer to the same point. The normal is not unit length after interpolation, and
// the fragment shader normalises it.
constexpr const char* litVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vLightSpace;
void main() {
    vec4 world = uWorld * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vWorld = world.xyz;
    vUv = aUv;
    vLightSpace = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Lighting happens in linear light: colours and the ambient come in as sRGB and are decoded,
// pictures are decoded by the sampler, and the sum is encoded for the sRGB screen at the end.
constexpr const char* litFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vLightSpace;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform float uSpecular;
uniform float uRoughness;
uniform float uMetal;
uniform int uTextured;
uniform sampler2D uTexture;
uniform int uShadowed;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }

float KeyLightVisible(float facing) {
    if (uShadowed == 0) return 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Surfaces at a grazing angle to the light need more slack against their own depth.
    p.z -= uShadowTexel * (1.5 + 3.0 * (1.0 - facing));
    // Five bilinear-filtered taps in a small cross: soft edges at little cost.
    float d = 1.5 * uShadowTexel;
    float sum = texture(uShadowMap, p) * 2.0;
    sum += texture(uShadowMap, p + vec3(d, d, 0.0));
    sum += texture(uShadowMap, p + vec3(-d, d, 0.0));
    sum += texture(uShadowMap, p + vec3(d, -d, 0.0));
    sum += texture(uShadowMap, p + vec3(-d, -d, 0.0));
    return sum / 6.0;
}

void main() {
    vec3 normal = normalize(vNormal);
    if (!gl_FrontFacing) normal = -normal;
    vec3 albedo = ToLinear(uColor.rgb);
    if (uTextured == 1) {
        vec4 picture = texture(uTexture, vUv);
        albedo *= mix(vec3(1.0), picture.rgb, picture.a);
    }
    vec3 toLight = -normalize(uLightDirection);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float facing = max(dot(normal, toLight), 0.0);
    float lit = facing * KeyLightVisible(facing);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * normal.y);

    vec3 diffuse = albedo * (1.0 - 0.8 * uMetal);
    vec3 colour = diffuse * (ambient + uLightColor * lit);
    if (uSpecular > 0.0) {
        vec3 halfway = normalize(toLight + toEye);
        float rough = clamp(uRoughness, 0.05, 1.0);
        float shininess = min(2.0 / (rough * rough * rough * rough) - 2.0, 2048.0);
        float lobe = pow(max(dot(normal, halfway), 0.0), shininess) * (shininess + 8.0) / 25.13;
        vec3 base = mix(vec3(0.04), albedo, uMetal);
        vec3 fresnel = base + (1.0 - base) * pow(1.0 - max(dot(halfway, toEye), 0.0), 5.0);
        colour += uSpecular * fresnel * uLightColor * lobe * lit;
        // Metal mirrors its surroundings a little: the sky above it, the floor below.
        vec3 mirrored = reflect(-toEye, normal);
        colour += uMetal * albedo * mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * mirrored.y) * 0.8;
    }
    fragColor = vec4(ToDisplay(colour), uColor.a);
}
)";

// The patch under a standing object: the unit disc, darkest in the middle and fading to nothing
// at its rim. Blended as dst * (1 - alpha), so it only ever darkens.
constexpr const char* contactVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uWorld;
uniform mat4 uViewProjection;
out vec2 vDisc;
void main() {
    vDisc = aPosition.xy * 2.0;
    gl_Position = uViewProjection * uWorld * vec4(aPosition.x * 2.0, 0.0, -aPosition.y * 2.0, 1.0);
}
)";

// Squaring the falloff gives the patch a soft rim. Halfway out, r2 is 0.25 and fall is 0.75, so
// alpha is 0.5625 of the strength. The quad's corners have r2 = 2, which the clamp turns into
// zero.
constexpr const char* contactFragment = R"(#version 330 core
in vec2 vDisc;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float r2 = dot(vDisc, vDisc);
    float fall = clamp(1.0 - r2, 0.0, 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, uStrength * fall * fall);
}
)";

// The quad is flat in its own XY plane, so size, position and any turn towards the camera must
// already be in uWorld.
constexpr const char* spriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uWorld;
uniform mat4 uViewProjection;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProjection * uWorld * vec4(aPosition, 1.0);
}
)";

// The tint multiplies alpha as well as colour, so lowering uColor.a fades the whole picture. No
// lighting and no colour conversion is applied.
constexpr const char* spriteFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * uColor;
}
)";

// There is no world matrix here: DrawParticles has already placed the corners in world space,
// turned to face the camera. The corner passes through only to shape the dot.
constexpr const char* particleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The corner runs from -1 to 1 across the quad, so its length is the distance from the middle. Up
// to 0.6 the dot has its full alpha, at 0.8 half of it, and from 1.0 outwards nothing.
constexpr const char* particleFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    // Round, soft-edged dots from square quads.
    float fade = 1.0 - smoothstep(0.6, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * fade);
}
)";

glm::vec4 ToVec(const Color& color)
{
    return {color.r, color.g, color.b, color.a};
}

glm::vec3 ToVec3(const Color& color)
{
    return {color.r, color.g, color.b};
}

// The draw list's light colours are sRGB, like every other colour in it.
glm::vec3 LinearOf(const Color& color)
{
    // The same 2.2 curve as ToLinear in the lit shader, applied here once per frame instead of per
    // fragment: 0.5 becomes about 0.22. Negative components are raised to zero first, because pow
    // is undefined for them.
    return glm::pow(glm::max(ToVec3(color), glm::vec3(0.0f)), glm::vec3(2.2f));
}

const Material& MaterialOf(const MeshDraw& draw)
{
    // One shared default for draws without a material. It is static so that the returned reference
    // outlives the call.
    static const Material plain;
    return draw.material != nullptr ? *draw.material : plain;
}

// One depth texture with comparison sampling, and the frame buffer that draws into it.
void MakeShadowTarget(int size, unsigned& framebuffer, unsigned& texture)
{
    // Leaves the new texture and frame buffer bound. DrawShadowMap puts the caller's frame buffer
    // back, and BindLit binds the texture it needs.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(
        GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering with comparison: each tap is already a 2 x 2 soft test.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The shader's outer taps can step just past the edge of the map; clamping makes them read the
    // border texel instead of wrapping to the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what sampler2DShadow requires. A tap counts as lit when the fragment's
    // depth is less than or equal to the stored depth, that is, when nothing nearer to the light
    // was drawn there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // With no colour attachment, drawing and reading must both be set to none, or a desktop OpenGL
    // 3.3 context reports the frame buffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw InvalidOperationError("The shadow map could not be made complete");
    }
}

// The map stores plain depth and cannot hold a half shadow, so a mesh stops casting as soon as its
// alpha drops below 1. The null test also protects CasterKey, Footprint and DrawCasters, which use
// the mesh without checking it.
bool CastsShadow(const MeshDraw& draw)
{
    return draw.mesh != nullptr && draw.color.a >= 1.0f && MaterialOf(draw).castShadows;
}

// What decides a caster's depth in the map: its mesh as it is now, and where it stands.
std::uint64_t CasterKey(const MeshDraw& draw)
{
    // FNV-1a over the mesh's id and version and the world matrix.
    std::uint64_t hash = 1469598103934665603ull;
    // Compares exact bytes, so the smallest change in the matrix gives a new key and counts as a
    // move. Two draws of the same mesh at the same place share a key, which does no harm in
    // stillFootprints because their rectangles are equal too.
    const auto mix = [&hash](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) {
            hash = (hash ^ p[i]) * 1099511628211ull;
        }
    };
    const std::uint64_t id = draw.mesh->Id();
    const std::uint64_t version = draw.mesh->Version();
    mix(&id, sizeof(id));
    mix(&version, sizeof(version));
    mix(&draw.world, sizeof(draw.world));
    return hash;
}

// Each of the three bits of the counter picks the low or high bound on one axis: corner 5 is
// binary 101, giving b.x, a.y, b.z. All eight are needed, since a rotation can make any of them
// the outermost one in world space.
template <class Visit> void ForEachWorldCorner(const MeshDraw& draw, Visit&& visit)
{
    const glm::vec3 a = draw.mesh->BoundsMin();
    const glm::vec3 b = draw.mesh->BoundsMax();
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local(
            (corner & 1) != 0 ? b.x : a.x, (corner & 2) != 0 ? b.y : a.y, (corner & 4) != 0 ? b.z : a.z);
        visit(glm::vec3(draw.world * glm::vec4(local, 1.0f)));
    }
}

} // namespace

// Sets up the shaders and the vertex layouts. The shadow maps are left until EnsureShadowTargets
// is first called, so a pass that draws no shadows never allocates them.
GlScenePass::GlScenePass(GlTextureCache& textureCache, GlSceneLook sceneLook)
    : textures(textureCache)
    , look(sceneLook)
    , depthShader("depth", depthVertex, depthFragment)
    , litShader("lit", litVertex, litFragment)
    , contactShader("contact", contactVertex, contactFragment)
    , spriteShader("sprite", spriteVertex, spriteFragment)
    , particleShader("particle", particleVertex, particleFragment)
{
    // The sprite quad: unit size in the XY plane, centred, facing +z; v runs down the picture.
    const float quad[] = {
        -0.5f,
        -0.5f,
        0.0f,
        0.0f,
        1.0f,
        0.5f,
        -0.5f,
        0.0f,
        1.0f,
        1.0f,
        0.5f,
        0.5f,
        0.0f,
        1.0f,
        0.0f,
        -0.5f,
        -0.5f,
        0.0f,
        0.0f,
        1.0f,
        0.5f,
        0.5f,
        0.0f,
        1.0f,
        0.0f,
        -0.5f,
        0.5f,
        0.0f,
        0.0f,
        0.0f,
    };
    glGenVertexArrays(1, &quadArray);
    glGenBuffers(1, &quadBuffer);
    glBindVertexArray(quadArray);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    // Five floats per vertex: position at byte 0 and picture coordinates at byte 12. The vertex
    // array remembers this together with the buffer bound now, so drawing only has to bind the
    // array.
    constexpr std::size_t quadStride = 5 * sizeof(float);
    FloatAttribute(0, 3, quadStride, 0);
    FloatAttribute(1, 2, quadStride, 3 * sizeof(float));

    glGenVertexArrays(1, &particleArray);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    // Nine floats per vertex: position at byte 0, colour at byte 12, corner at byte 28.
    // DrawParticles must append them in this order. The buffer gets its storage there, each time
    // there are particles to draw.
    constexpr std::size_t particleStride = 9 * sizeof(float);
    FloatAttribute(0, 3, particleStride, 0);
    FloatAttribute(1, 4, particleStride, 3 * sizeof(float));
    FloatAttribute(2, 2, particleStride, 7 * sizeof(float));
    glBindVertexArray(0);
}

GlScenePass::~GlScenePass()
{
    // OpenGL ignores the name 0 in these calls, so shadow maps that were never made need no
    // special case.
    glDeleteVertexArrays(1, &quadArray);
    glDeleteBuffers(1, &quadBuffer);
    glDeleteVertexArrays(1, &particleArray);
    glDeleteBuffers(1, &particleBuffer);
    glDeleteFramebuffers(1, &stillFramebuffer);
    glDeleteTextures(1, &stillTexture);
    glDeleteFramebuffers(1, &movingFramebuffer);
    glDeleteTextures(1, &movingTexture);
}

void GlScenePass::EnsureShadowTargets()
{
    // The clamp must match the one in DrawShadowMap, which compares its result with shadowSize. A
    // setting of 100 gives 256, and 10000 gives 4096.
    const int size = std::clamp(look.shadowMapSize, 256, 4096);
    if (stillFramebuffer != 0 && shadowSize == size) {
        return;
    }
    glDeleteFramebuffers(1, &stillFramebuffer);
    glDeleteTextures(1, &stillTexture);
    glDeleteFramebuffers(1, &movingFramebuffer);
    glDeleteTextures(1, &movingTexture);
    // Cleared before the new maps are made, so that if MakeShadowTarget throws, no member still
    // holds a deleted name.
    stillFramebuffer = stillTexture = movingFramebuffer = movingTexture = 0;
    MakeShadowTarget(size, stillFramebuffer, stillTexture);
    MakeShadowTarget(size, movingFramebuffer, movingTexture);
    shadowSize = size;
    // The new moving map has no defined content, so all of it must be copied from the still map
    // before use. The stored footprints were measured in texels of the old size and no longer
    // apply.
    movingDirty = TexelRect{0, 0, size, size};
    stillFootprints.clear();
}

// Builds an orthographic light view that just encloses the casters, so the map's texels are spent
// on them. Needs at least one caster, or the bounds would stay inside out; DrawShadowMap returns
// early when there are none. The light direction must not be zero, because it is normalised.
glm::mat4 GlScenePass::FitLight(
    const FrameDrawList& frame, const std::vector<ShadowCasterTracker::Caster>& casterList)
{
    // The casters' bounds in world space.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(-std::numeric_limits<float>::max());
    for (const ShadowCasterTracker::Caster& caster : casterList) {
        ForEachWorldCorner(frame.meshes[caster.index], [&](const glm::vec3& world) {
            low = glm::min(low, world);
            high = glm::max(high, world);
        });
    }
    const glm::vec3 centre = (low + high) * 0.5f;
    // Half the diagonal of the box. The lower limit keeps the light's eye point apart from the
    // centre even when the casters shrink to a single point.
    const float radius = std::max(glm::length(high - low) * 0.5f, 0.01f);
    const glm::vec3 direction = glm::normalize(frame.lightDirection);
    // lookAt needs an up vector that is not parallel to the view direction, so a light shining
    // almost straight down or up uses z instead of y.
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(centre - direction * radius * 2.0f, centre, up);
    glm::vec3 viewLow(std::numeric_limits<float>::max());
    glm::vec3 viewHigh(-std::numeric_limits<float>::max());
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 world((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
            (corner & 4) != 0 ? high.z : low.z);
        // The light looks along -z, so the corner nearest to it has the greatest z, and plane
        // distances are negated z values. With z from -6 to -2 and a radius of 2, the near plane
        // lies at 1.9 and the far plane at 14.
        const glm::vec3 inLight(lightView * glm::vec4(world, 1.0f));
        viewLow = glm::min(viewLow, inLight);
        viewHigh = glm::max(viewHigh, inLight);
    }
    // Receivers behind the casters (a backdrop) still take their shadows: the far plane reaches
    // well past the casters.
    const glm::mat4 lightProjection = glm::ortho(
        viewLow.x, viewHigh.x, viewLow.y, viewHigh.y, -viewHigh.z - 0.1f, -viewLow.z + 4.0f * radius);
    return lightProjection * lightView;
}

// Gives the map texels a caster can touch, counted from the bottom left as glScissor does, with x1
// and y1 exclusive. It reads shadowSize, so the targets must already have the size that is wanted.
GlScenePass::TexelRect GlScenePass::Footprint(
    const MeshDraw& draw, const glm::mat4& lightViewProjection) const
{
    float x0 = std::numeric_limits<float>::max();
    float y0 = std::numeric_limits<float>::max();
    float x1 = -std::numeric_limits<float>::max();
    float y1 = -std::numeric_limits<float>::max();
    ForEachWorldCorner(draw, [&](const glm::vec3& world) {
        // An orthographic projection: w stays 1.
        const glm::vec4 clip = lightViewProjection * glm::vec4(world, 1.0f);
        x0 = std::min(x0, clip.x);
        y0 = std::min(y0, clip.y);
        x1 = std::max(x1, clip.x);
        y1 = std::max(y1, clip.y);
    });
    const float size = static_cast<float>(shadowSize);
    // Every texel whose centre a caster's triangle covers lies inside the bounds of its corners;
    // one texel more on each side keeps rounding out of it.
    const auto texel = [&](float clip, float margin) {
        // Clip -1 to 1 maps to 0 to size, and the sign of the margin says which edge this is. In a
        // map of 1024, -0.5 gives 256 and then 255 as a low edge; 0.5 gives 768 and then 769 as a
        // high edge. The clamp keeps the rectangle inside the map.
        const float t = std::clamp((clip * 0.5f + 0.5f) * size + margin, 0.0f, size);
        return static_cast<int>(margin < 0.0f ? std::floor(t) : std::ceil(t));
    };
    return {texel(x0, -1.0f), texel(y0, -1.0f), texel(x1, 1.0f), texel(y1, 1.0f)};
}

// Returns the smallest rectangle around both, including any gap between them: {0,0,10,10} and
// {20,0,30,10} give {0,0,30,10}. An empty operand is skipped so that its coordinates cannot
// stretch the result.
GlScenePass::TexelRect GlScenePass::TexelRect::Union(const TexelRect& other) const
{
    if (Empty()) {
        return other;
    }
    if (other.Empty()) {
        return *this;
    }
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

// The upper edges are exclusive, so rectangles that only touch, such as one ending at x = 10 and
// one starting there, do not overlap.
bool GlScenePass::TexelRect::Overlaps(const TexelRect& other) const
{
    return !Empty() && !other.Empty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
}

// Brings the still map up to date, either whole or within one rectangle. DrawShadowMap must have
// made the targets and set the viewport to the full map first.
void GlScenePass::RedrawStill(
    const FrameDrawList& frame, const ShadowCasterTracker::Plan& plan, const glm::mat4& lightViewProjection)
{
    // Kept in step with plan.still: entry i in one belongs to entry i in the other, which the
    // loops below rely on.
    stillRects.clear();
    for (const std::size_t index : plan.still) {
        stillRects.push_back(Footprint(frame.meshes[index], lightViewProjection));
    }
    TexelRect region;
    bool whole = plan.redrawStill;
    if (!whole) {
        // Only where casters left or joined can the map change.
        for (const std::uint64_t key : plan.leftStill) {
            // A caster that left is no longer in the frame at its old place, so its stored
            // footprint is the only record of which texels it covered. Without one, the whole map
            // is redrawn.
            const auto found = stillFootprints.find(key);
            if (found == stillFootprints.end()) {
                whole = true;
                break;
            }
            region = region.Union(found->second);
        }
        for (const std::size_t index : plan.joinedStill) {
            region = region.Union(Footprint(frame.meshes[index], lightViewProjection));
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer);
    glClearDepthf(1.0f);
    if (whole) {
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(frame, plan.still, lightViewProjection);
        // Every texel may have changed, so the moving map must take a complete new copy.
        movingDirty = TexelRect{0, 0, shadowSize, shadowSize};
    } else if (!region.Empty()) {
        // Clear the region and draw again every still caster that reaches into it; the
        // scissor keeps the rest of the map as it is.
        casterSubset.clear();
        for (std::size_t i = 0; i < plan.still.size(); ++i) {
            if (stillRects[i].Overlaps(region)) {
                casterSubset.push_back(plan.still[i]);
            }
        }
        glEnable(GL_SCISSOR_TEST);
        // The scissor limits glClear as well as drawing, which a smaller viewport would not do. A
        // caster that reaches beyond the region is cut off at its edge, where the map already
        // holds the right depth.
        glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(frame, casterSubset, lightViewProjection);
        // Must be off again before the moving map is updated, because the scissor would clip the
        // copy and the movers too.
        glDisable(GL_SCISSOR_TEST);
        // Added to what is already pending rather than replacing it, since the moving map may
        // still owe repairs from its last redraw.
        movingDirty = movingDirty.Union(region);
    }
    // Rebuilt from nothing even when no texel changed, so that it lists exactly the casters now in
    // the still map. The next call looks up departed casters here.
    stillFootprints.clear();
    for (std::size_t i = 0; i < plan.still.size(); ++i) {
        stillFootprints[CasterKey(frame.meshes[plan.still[i]])] = stillRects[i];
    }
}

// Draws into whichever frame buffer, viewport and scissor the caller has set, and clears nothing,
// so movers can be laid over a copied still map.
void GlScenePass::DrawCasters(
    const FrameDrawList& frame, const std::vector<std::size_t>& indices, const glm::mat4& lightViewProjection)
{
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, more on steep surfaces, so that a lit
    // surface does not shadow itself. This adds to the slack the lit shader applies when it
    // samples.
    glPolygonOffset(1.5f, 3.0f);
    depthShader.Use();
    depthShader.Set("uLightViewProjection", lightViewProjection);
    for (const std::size_t index : indices) {
        const MeshDraw& draw = frame.meshes[index];
        const GpuMesh gpu = meshes.Get(*draw.mesh);
        if (gpu.indexCount == 0) {
            continue;
        }
        depthShader.Set("uWorld", draw.world);
        glBindVertexArray(gpu.vertexArray);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // Switched off again so that the scene's own meshes keep their true depth.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Returns false when nothing casts a shadow, leaving both outputs untouched. Otherwise it sets the
// light's matrix and the texture to sample. When the plan asks for no redraw, the maps from
// earlier frames are used as they are.
bool GlScenePass::DrawShadowMap(const FrameDrawList& frame, glm::mat4& lightViewProjection, unsigned& map)
{
    casters.clear();
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        if (CastsShadow(frame.meshes[i])) {
            casters.push_back({CasterKey(frame.meshes[i]), i});
        }
    }
    // Must return before FitLight, which cannot fit a view around an empty list.
    if (casters.empty()) {
        casterTracker.Reset();
        return false;
    }
    const int wantedSize = std::clamp(look.shadowMapSize, 256, 4096);
    bool layoutChanged = false;
    if (stillFramebuffer == 0 || wantedSize != shadowSize || frame.lightDirection != shadowLightDirection
        || !casterTracker.SameAsLastFrame(casters)) {
        // The light's frame follows the casters' bounds; when a mover leaves them, or the light
        // turns, both maps are drawn again for the new projection.
        const glm::mat4 fitted = FitLight(frame, casters);
        // An exact comparison. A mover that stays within the bounds set by other casters yields
        // the same matrix, so the still map remains valid and only the movers need redrawing.
        layoutChanged = stillFramebuffer == 0 || wantedSize != shadowSize || fitted != shadowViewProjection;
        shadowViewProjection = fitted;
        shadowLightDirection = frame.lightDirection;
    }
    lightViewProjection = shadowViewProjection;
    const ShadowCasterTracker::Plan& plan = casterTracker.Update(casters, layoutChanged);
    if (plan.redrawStill || plan.updateStill || plan.redrawMoving) {
        // The scene's own target is bound at this point, and the lit pass continues into it
        // afterwards, so its binding and viewport are saved here and put back below.
        GLint previousFramebuffer = 0;
        GLint previousViewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
        glGetIntegerv(GL_VIEWPORT, previousViewport);
        // Comes before the viewport and the footprints, because it may change shadowSize.
        EnsureShadowTargets();
        glViewport(0, 0, shadowSize, shadowSize);
        // The still map goes first, since the moving map is copied from it.
        if (plan.redrawStill || plan.updateStill) {
            RedrawStill(frame, plan, lightViewProjection);
        }
        if (plan.redrawMoving) {
            // Put back the still map where the copy differs from it (where the movers were last
            // drawn, and where the still map changed since), then draw the movers where they
            // are now.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, movingFramebuffer);
            // The source and target rectangles are equal, so nothing is scaled. A depth copy needs
            // GL_NEAREST and matching depth formats, which both maps have because MakeShadowTarget
            // creates them.
            if (!movingDirty.Empty()) {
                glBlitFramebuffer(movingDirty.x0, movingDirty.y0, movingDirty.x1, movingDirty.y1,
                    movingDirty.x0, movingDirty.y0, movingDirty.x1, movingDirty.y1, GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, movingFramebuffer);
            DrawCasters(frame, plan.moving, lightViewProjection);
            // From here on the copy differs from the still map only under the movers. If one is
            // drawn at {100,100,140,140} now, the next redraw first restores that rectangle and so
            // erases it from its old place.
            movingDirty = TexelRect{};
            for (const std::size_t index : plan.moving) {
                movingDirty = movingDirty.Union(Footprint(frame.meshes[index], lightViewProjection));
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    }
    map = plan.useMovingMap ? movingTexture : stillTexture;
    return true;
}

// Sets what stays the same for the whole frame; DrawMesh adds the values of each mesh. Uniforms
// stay with their program, so Draw can switch to another shader and return with Use() alone.
void GlScenePass::BindLit(const FrameDrawList& frame, const glm::mat4& viewProjection, unsigned shadowMap,
    const glm::mat4& lightViewProjection)
{
    litShader.Use();
    litShader.Set("uViewProjection", viewProjection);
    litShader.Set("uLightViewProjection", lightViewProjection);
    litShader.Set("uLightDirection", frame.lightDirection);
    litShader.Set("uLightColor", LinearOf(frame.lightColor));
    litShader.Set("uSkyAmbient", LinearOf(frame.ambient));
    litShader.Set("uGroundAmbient", LinearOf(frame.groundAmbient));
    // The inverse of the view matrix takes camera space to world space, so its fourth column is
    // the camera's position.
    litShader.Set("uCameraPosition", glm::vec3(glm::inverse(frame.view)[3]));
    litShader.Set("uTexture", 0);
    // A shadow sampler and a plain one must not share a texture unit, so the map gets unit 1 even
    // when no shadows are drawn.
    litShader.Set("uShadowMap", 1);
    const bool shadowed = shadowMap != 0;
    litShader.Set("uShadowed", shadowed ? 1 : 0);
    // Scales the shader's depth slack and the spacing of its taps. For a map of 2048, the slack
    // runs from about 0.0007 for a surface facing the light to 0.0022 at a grazing angle. The test
    // covers frames before the first map exists. DrawShadowMap must run first, since it can change
    // the size.
    litShader.Set("uShadowTexel", shadowSize > 0 ? 1.0f / static_cast<float>(shadowSize) : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    // Unit 0 stays active because DrawMesh binds its picture without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
}

// Expects the target frame buffer and viewport to be set. On return depth testing is off, depth
// writes are on and blending is still enabled.
void GlScenePass::Draw(const FrameDrawList& frame)
{
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less: the second pass over a faded mesh has exactly the depth its
    // first pass wrote, and must still get through.
    glDepthFunc(GL_LEQUAL);
    // Has to be on before the shadow maps are drawn, because both clearing depth and drawing
    // casters obey this mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Meshes built in code may wind either way; the shader lights back faces correctly.
    glDisable(GL_CULL_FACE);

    glm::mat4 lightViewProjection(1.0f);
    unsigned shadowMap = 0;
    if (!look.shadows || !DrawShadowMap(frame, lightViewProjection, shadowMap)) {
        shadowMap = 0;
    }
    BindLit(frame, viewProjection, shadowMap, lightViewProjection);

    translucent.clear();
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        const MeshDraw& draw = frame.meshes[i];
        if (draw.mesh == nullptr || draw.color.a <= 0.0f) {
            continue;
        }
        if (draw.color.a < 1.0f) {
            const glm::vec4 centre = frame.view * draw.world[3];
            // The camera looks along -z, so negating z gives the distance ahead: z = -7 sorts as
            // 7. The object's origin is what counts, not its nearest point.
            translucent.push_back({-centre.z, false, i});
            continue;
        }
        DrawMesh(frame, i);
    }
    // After the opaque meshes, so that those in front hide the patches, and before anything
    // translucent, so that it blends over the darkened floor.
    if (look.contactShadows && !frame.contactShadows.empty()) {
        DrawContactShadows(frame, viewProjection);
        // The loop below starts out assuming the lit shader is in use.
        litShader.Use();
    }
    for (std::size_t i = 0; i < frame.sprites.size() && look.effects; ++i) {
        if (frame.sprites[i].color.a <= 0.0f) {
            continue;
        }
        const glm::vec4 centre = frame.view * frame.sprites[i].world[3];
        // Sprites join the same list as faded meshes, so the two kinds are sorted against each
        // other and not drawn as separate layers.
        translucent.push_back({-centre.z, true, i});
    }

    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque target stays opaque: drawing 0.4 over 1.0 gives
    // 0.4 + 1.0 * 0.6 = 1.0. Using the colour factors for it would lower the result to 0.76.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent items are still tested against the opaque scene, but sprites do not write depth
    // and so cannot cut holes in what is drawn after them.
    glDepthMask(GL_FALSE);
    // Back to front; equal depths keep the draw list's order.
    std::stable_sort(translucent.begin(), translucent.end(),
        [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
    // Remembers which program is in use, so that a run of items of the same kind does not switch
    // shaders each time.
    bool litBound = true;
    for (const Translucent& item : translucent) {
        if (item.sprite) {
            if (litBound) {
                spriteShader.Use();
                spriteShader.Set("uViewProjection", viewProjection);
                spriteShader.Set("uTexture", 0);
                litBound = false;
            }
            DrawSprite(frame, item.index);
        } else {
            if (!litBound) {
                litShader.Use();
                litBound = true;
            }
            // Depth first, then colour where the depth matches: a faded mesh shows only its
            // nearest surface, blended once, instead of its back faces darkening it.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            // The first pass has to write depth for the second to match. That depth stays in the
            // buffer, so later items are tested against this mesh as well.
            glDepthMask(GL_TRUE);
            DrawMesh(frame, item.index);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_FALSE);
            DrawMesh(frame, item.index);
        }
    }
    // Particles are drawn last and are not sorted, neither among themselves nor against the
    // translucent items.
    if (look.effects) {
        DrawParticles(frame);
    }
    // Clearing the depth buffer obeys this mask, so leaving it off would stop a later clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    // Comes after the frame's last meshes.Get, whether for the shadow maps or for the scene.
    meshes.EndFrame();
}

// Needs the lit shader in use with BindLit's values set, and a mesh that is not null, which Draw
// checks before calling. Colour and depth masks are left to the caller, so the same code serves
// both passes of a faded mesh.
void GlScenePass::DrawMesh(const FrameDrawList& frame, std::size_t index)
{
    const MeshDraw& draw = frame.meshes[index];
    const GpuMesh gpu = meshes.Get(*draw.mesh);
    if (gpu.indexCount == 0) {
        return;
    }
    const Material& material = MaterialOf(draw);
    litShader.Set("uWorld", draw.world);
    // Keeps normals perpendicular under uneven scaling. With x doubled, a slope along (1,-1,0)
    // becomes (2,-1,0); its normal (1,1,0) must become (0.5,1,0), where the plain world matrix
    // would give (2,1,0).
    litShader.Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(draw.world)));
    litShader.Set("uColor", ToVec(draw.color));
    // Zero makes the shader skip its whole highlight branch, including the reflection of sky and
    // floor on metal.
    litShader.Set("uSpecular", look.specular ? material.specular : 0.0f);
    // The shader turns roughness r into the exponent 2 / r^4 - 2: 0.5 gives 30 and 1.0 gives 0, a
    // very broad highlight. Small values are capped at 2048.
    litShader.Set("uRoughness", material.roughness);
    litShader.Set("uMetal", material.metal ? 1.0f : 0.0f);
    if (material.texture.empty()) {
        litShader.Set("uTextured", 0);
    } else {
        litShader.Set("uTextured", 1);
        // The lit shader uses the sampled picture as linear light, so it takes GetSurface here,
        // while sprites are written out unconverted and use Get.
        glBindTexture(GL_TEXTURE_2D, textures.GetSurface(material.texture));
    }
    glBindVertexArray(gpu.vertexArray);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlScenePass::DrawContactShadows(const FrameDrawList& frame, const glm::mat4& viewProjection)
{
    glEnable(GL_BLEND);
    // Multiplies what is there by 1 - alpha and leaves the target's alpha alone. Two overlapping
    // patches at 0.5 leave a quarter of the colour, whichever is drawn first.
    glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Patches lie flat near the floor and are still depth tested, but must not write depth, or
    // they could hide one another or later items.
    glDepthMask(GL_FALSE);
    contactShader.Use();
    contactShader.Set("uViewProjection", viewProjection);
    // The sprite quad is reused: the vertex shader doubles it and lays it in the XZ plane, so the
    // corner (0.5, 0.5) lands at (1, 0, -1).
    glBindVertexArray(quadArray);
    for (const ContactShadowDraw& patch : frame.contactShadows) {
        contactShader.Set("uWorld", patch.world);
        contactShader.Set("uStrength", patch.strength);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Relies on Draw having put the sprite shader in use and set its view matrix. It binds the shared
// quad itself, since a mesh drawn in between leaves its own vertex array bound.
void GlScenePass::DrawSprite(const FrameDrawList& frame, std::size_t index)
{
    const SpriteDraw& draw = frame.sprites[index];
    glActiveTexture(GL_TEXTURE0);
    // An empty path is never looked up; the White() texture stands in, so a sprite can be drawn
    // without a picture.
    glBindTexture(GL_TEXTURE_2D, draw.sprite.empty() ? textures.White() : textures.Get(draw.sprite));
    spriteShader.Set("uWorld", draw.world);
    spriteShader.Set("uColor", ToVec(draw.color));
    glBindVertexArray(quadArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlScenePass::DrawParticles(const FrameDrawList& frame)
{
    if (frame.particles.empty()) {
        return;
    }
    // The camera's right and up axes in world space: the rows of the view rotation.
    const glm::vec3 right{frame.view[0][0], frame.view[1][0], frame.view[2][0]};
    const glm::vec3 up{frame.view[0][1], frame.view[1][1], frame.view[2][1]};
    particleVertices.clear();
    // Six vertices of nine floats for each particle, so 100 particles take 5400 floats. Reserving
    // the exact amount avoids growing the vector inside the loop, and its memory is reused from
    // frame to frame.
    particleVertices.reserve(frame.particles.size() * 6 * 9);
    // Two triangles that share the diagonal from (-1,-1) to (1,1). The same values place the
    // vertex and tell the fragment shader how far it is from the middle.
    static constexpr float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleDraw& particle : frame.particles) {
        // The size is the full width, so a particle of size 0.2 reaches 0.1 from its centre along
        // each camera axis, and its dot fades out at that radius.
        const float half = particle.size * 0.5f;
        for (const auto& corner : corners) {
            const glm::vec3 position
                = particle.position + right * (corner[0] * half) + up * (corner[1] * half);
            particleVertices.insert(particleVertices.end(),
                {position.x, position.y, position.z, particle.color.r, particle.color.g, particle.color.b,
                    particle.color.a, corner[0], corner[1]});
        }
    }
    particleShader.Use();
    particleShader.Set("uViewProjection", frame.projection * frame.view);
    glBindVertexArray(particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    // Replaces the buffer's whole storage, so it fits however many particles there are and does
    // not have to wait for the GPU to finish with the previous frame's data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(float)),
        particleVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.particles.size() * 6));
}

} // namespace platform

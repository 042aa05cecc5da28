#include "platform/desktop/GlScenePass.h"

#include "platform/desktop/GlHeaders.h"
#include "platform/desktop/GlTextureCache.h"
#include "platform/desktop/GlVertexAttribute.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderTypes.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>

namespace platform {

namespace {

constexpr const char* litVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * uWorld * vec4(aPosition, 1.0);
}
)";

constexpr const char* litFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec3 normal = normalize(vNormal);
    if (!gl_FrontFacing) normal = -normal;
    float lambert = max(dot(normal, -normalize(uLightDirection)), 0.0);
    // Faces turned away from the light keep some shape: the ambient term is softer below.
    vec3 ambient = uAmbient * (0.8 + 0.2 * normal.y);
    fragColor = vec4(uColor.rgb * (ambient + uLightColor * lambert), uColor.a);
}
)";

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

constexpr const char* spriteFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * uColor;
}
)";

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

} // namespace

GlScenePass::GlScenePass(GlTextureCache& textureCache)
    : textures(textureCache)
    , litShader("lit", litVertex, litFragment)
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
    constexpr std::size_t quadStride = 5 * sizeof(float);
    FloatAttribute(0, 3, quadStride, 0);
    FloatAttribute(1, 2, quadStride, 3 * sizeof(float));

    glGenVertexArrays(1, &particleArray);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    constexpr std::size_t particleStride = 9 * sizeof(float);
    FloatAttribute(0, 3, particleStride, 0);
    FloatAttribute(1, 4, particleStride, 3 * sizeof(float));
    FloatAttribute(2, 2, particleStride, 7 * sizeof(float));
    glBindVertexArray(0);
}

GlScenePass::~GlScenePass()
{
    glDeleteVertexArrays(1, &quadArray);
    glDeleteBuffers(1, &quadBuffer);
    glDeleteVertexArrays(1, &particleArray);
    glDeleteBuffers(1, &particleBuffer);
}

void GlScenePass::Draw(const FrameDrawList& frame)
{
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Meshes built in code may wind either way; the shader lights back faces correctly.
    glDisable(GL_CULL_FACE);

    litShader.Use();
    litShader.Set("uViewProjection", viewProjection);
    litShader.Set("uLightDirection", frame.lightDirection);
    litShader.Set("uLightColor", ToVec3(frame.lightColor));
    litShader.Set("uAmbient", ToVec3(frame.ambient));

    translucent.clear();
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        const MeshDraw& draw = frame.meshes[i];
        if (draw.mesh == nullptr || draw.color.a <= 0.0f) {
            continue;
        }
        if (draw.color.a < 1.0f) {
            const glm::vec4 centre = frame.view * draw.world[3];
            translucent.push_back({-centre.z, false, i});
            continue;
        }
        DrawMesh(frame, i);
    }
    for (std::size_t i = 0; i < frame.sprites.size(); ++i) {
        if (frame.sprites[i].color.a <= 0.0f) {
            continue;
        }
        const glm::vec4 centre = frame.view * frame.sprites[i].world[3];
        translucent.push_back({-centre.z, true, i});
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Back to front; equal depths keep the draw list's order.
    std::stable_sort(translucent.begin(), translucent.end(),
        [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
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
            glDepthMask(GL_TRUE);
            DrawMesh(frame, item.index);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_FALSE);
            DrawMesh(frame, item.index);
        }
    }
    DrawParticles(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    meshes.EndFrame();
}

void GlScenePass::DrawMesh(const FrameDrawList& frame, std::size_t index)
{
    const MeshDraw& draw = frame.meshes[index];
    const GpuMesh gpu = meshes.Get(*draw.mesh);
    if (gpu.indexCount == 0) {
        return;
    }
    litShader.Set("uWorld", draw.world);
    litShader.Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(draw.world)));
    litShader.Set("uColor", ToVec(draw.color));
    glBindVertexArray(gpu.vertexArray);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlScenePass::DrawSprite(const FrameDrawList& frame, std::size_t index)
{
    const SpriteDraw& draw = frame.sprites[index];
    glActiveTexture(GL_TEXTURE0);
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
    particleVertices.reserve(frame.particles.size() * 6 * 9);
    static constexpr float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const ParticleDraw& particle : frame.particles) {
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(float)),
        particleVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.particles.size() * 6));
}

} // namespace platform

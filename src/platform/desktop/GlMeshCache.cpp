/*
 * Keeps one vertex array with its buffers per mesh Id. Get uploads a mesh on first sight or when
 * its version differs, and stamps the entry with the current frame number; EndFrame compares those
 * stamps with the counter, frees old entries and moves the counter on. EndFrame has to run once
 * per frame for the idle limit to count frames.
 */
#include "platform/desktop/GlMeshCache.h"

#include "platform/desktop/GlHeaders.h"
#include "platform/desktop/GlVertexAttribute.h"
#include "platform/engine/render/Mesh.h"

#include <vector>

namespace platform {

GlMeshCache::~GlMeshCache()
{
    for (auto& [id, entry] : entries) {
        Release(entry);
    }
}

GpuMesh GlMeshCache::Get(const Mesh& mesh)
{
    auto [found, inserted] = entries.try_emplace(mesh.Id());
    Entry& entry = found->second;
    // A new entry starts at version 0, so without the inserted test a mesh whose version is 0
    // would pass as uploaded.
    if (inserted || entry.version != mesh.Version()) {
        Upload(mesh, entry);
    }
    entry.lastUsed = frame;
    return GpuMesh{entry.vertexArray, entry.indexCount};
}

void GlMeshCache::EndFrame(std::uint64_t idleFrames)
{
    for (auto it = entries.begin(); it != entries.end();) {
        // With 600 idle frames, a mesh last used in frame 10 goes at the end of frame 611, as 601
        // > 600. lastUsed is never ahead of frame, so the unsigned difference cannot wrap.
        if (frame - it->second.lastUsed > idleFrames) {
            Release(it->second);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    ++frame;
}

void GlMeshCache::Upload(const Mesh& mesh, Entry& entry)
{
    if (entry.vertexArray == 0) {
        glGenVertexArrays(1, &entry.vertexArray);
        glGenBuffers(1, &entry.vertexBuffer);
        glGenBuffers(1, &entry.indexBuffer);
    }
    const auto& positions = mesh.Positions();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uvs();
    std::vector<float> interleaved;
    interleaved.reserve(positions.size() * 8);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Missing normals become straight up and missing uvs zero, so each vertex has its 8
        // floats.
        const glm::vec3 normal = i < normals.size() ? normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
        interleaved.insert(interleaved.end(),
            {positions[i].x, positions[i].y, positions[i].z, normal.x, normal.y, normal.z, uv.x, uv.y});
    }
    glBindVertexArray(entry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
        interleaved.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
    const auto& indices = mesh.Indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
        indices.data(), GL_STATIC_DRAW);
    constexpr std::size_t stride = 8 * sizeof(float);
    FloatAttribute(0, 3, stride, 0);
    FloatAttribute(1, 3, stride, 3 * sizeof(float));
    FloatAttribute(2, 2, stride, 6 * sizeof(float));
    glBindVertexArray(0);
    entry.indexCount = static_cast<int>(indices.size());
    entry.version = mesh.Version();
}

void GlMeshCache::Release(Entry& entry)
{
    glDeleteVertexArrays(1, &entry.vertexArray);
    glDeleteBuffers(1, &entry.vertexBuffer);
    glDeleteBuffers(1, &entry.indexBuffer);
    entry = Entry{};
}

} // namespace platform

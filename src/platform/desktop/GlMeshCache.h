#pragma once

// GPU copies of the engine's meshes, keyed by the mesh's Id and refreshed when its Version
// changes. Meshes are not told to us when they go away, so buffers no frame has used for a while
// are dropped at the end of a frame.

#include <cstdint>
#include <unordered_map>

namespace platform {

class Mesh;

struct GpuMesh {
    unsigned vertexArray = 0;
    int indexCount = 0;
};

class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    [[nodiscard]] GpuMesh Get(const Mesh& mesh);
    // Ends a frame: drops buffers unused for `idleFrames` frames.
    void EndFrame(std::uint64_t idleFrames = 600);
    [[nodiscard]] std::size_t Size() const noexcept { return entries.size(); }

private:
    struct Entry {
        unsigned vertexArray = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
    };
    static void Upload(const Mesh& mesh, Entry& entry);
    static void Release(Entry& entry);

    std::unordered_map<std::uint64_t, Entry> entries;
    std::uint64_t frame = 0;
};

} // namespace platform

#pragma once

// Triangle geometry built in code: positions, normals, texture coordinates (optional: a mesh
// without them reads (0, 0) everywhere) and 32-bit indices. Every Mesh has a
// process-unique Id() and a Version() that changes with its data, so a renderer can cache GPU
// buffers per (Id, Version). Builders make the primitives the wares are made of, centred on the
// origin, and Combine joins several, each under its own transform.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform {

class Mesh {
public:
    Mesh();
    Mesh(
        std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<std::uint32_t> indices);
    // A copy is a new mesh with its own Id.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh() = default;

    [[nodiscard]] std::uint64_t Id() const noexcept { return id; }
    [[nodiscard]] std::uint64_t Version() const noexcept { return version; }

    [[nodiscard]] const std::vector<glm::vec3>& Positions() const noexcept { return positions; }
    [[nodiscard]] const std::vector<glm::vec3>& Normals() const noexcept { return normals; }
    [[nodiscard]] const std::vector<std::uint32_t>& Indices() const noexcept { return indices; }
    // Empty, or one per position: u runs around a swept shape and across a face, v up it.
    [[nodiscard]] const std::vector<glm::vec2>& Uvs() const noexcept { return uvs; }
    void SetUvs(std::vector<glm::vec2> newUvs);
    // Replaces the data; normals must match positions and indices must point inside them.
    void SetData(std::vector<glm::vec3> newPositions, std::vector<glm::vec3> newNormals,
        std::vector<std::uint32_t> newIndices);
    [[nodiscard]] glm::vec3 BoundsMin() const noexcept;
    [[nodiscard]] glm::vec3 BoundsMax() const noexcept;

    // Primitives (segments around, rings from pole to pole); sizes are full extents.
    [[nodiscard]] static Mesh Box(glm::vec3 size = glm::vec3(1.0f));
    [[nodiscard]] static Mesh Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
    [[nodiscard]] static Mesh Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    [[nodiscard]] static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 12);
    // height is the full height including both caps (at least 2 * radius).
    [[nodiscard]] static Mesh Capsule(
        float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 12);
    // A box whose edges and corners are rounded with the given radius (clamped to half the
    // smallest side); bevelSteps quads across each rounded edge.
    [[nodiscard]] static Mesh RoundedBox(glm::vec3 size, float radius, int bevelSteps = 3);
    // A ring around the y axis: radius to the middle of the tube, tube its thickness's half.
    [[nodiscard]] static Mesh Torus(float radius, float tube, int segments = 24, int rings = 10);
    // A surface of revolution around the y axis through the (radius, y) points, bottom to top;
    // a first or last point off the axis is closed with a flat cap. Normals are smoothed along
    // the profile except at corners sharper than 50 degrees, which stay crisp.
    [[nodiscard]] static Mesh Lathe(std::span<const glm::vec2> profile, int segments = 24);

    struct Part {
        const Mesh* mesh = nullptr;
        glm::mat4 transform{1.0f};
    };
    [[nodiscard]] static Mesh Combine(std::span<const Part> parts);

private:
    static std::uint64_t NextId() noexcept;

    std::uint64_t id;
    std::uint64_t version = 1;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> uvs;
};

} // namespace platform

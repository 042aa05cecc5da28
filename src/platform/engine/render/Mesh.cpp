#include "platform/engine/render/Mesh.h"

#include "platform/Errors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

std::uint32_t Index(std::size_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Appends a ring-and-segment surface of revolution: profile points (radius, y, normal in the
// radial plane) swept around the y axis.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal; // (radial, y)
};

void Sweep(std::vector<ProfilePoint> const& profile, int segments, std::vector<glm::vec3>& positions,
    std::vector<glm::vec3>& normals, std::vector<std::uint32_t>& indices)
{
    const auto base = positions.size();
    const auto columns = static_cast<std::size_t>(segments) + 1;
    for (const ProfilePoint& point : profile) {
        for (std::size_t s = 0; s < columns; ++s) {
            const float angle = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(angle);
            const float sn = std::sin(angle);
            positions.emplace_back(point.radius * c, point.y, point.radius * sn);
            normals.push_back(
                glm::normalize(glm::vec3(point.normal.x * c, point.normal.y, point.normal.x * sn)));
        }
    }
    for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::size_t s = 0; s < static_cast<std::size_t>(segments); ++s) {
            const auto a = base + r * columns + s;
            const auto b = a + columns;
            // Counter-clockwise seen from outside.
            indices.insert(
                indices.end(), {Index(a), Index(a + 1), Index(b), Index(a + 1), Index(b + 1), Index(b)});
        }
    }
}

void Cap(float radius, float y, bool up, int segments, std::vector<glm::vec3>& positions,
    std::vector<glm::vec3>& normals, std::vector<std::uint32_t>& indices)
{
    const auto centre = positions.size();
    const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    positions.emplace_back(0.0f, y, 0.0f);
    normals.push_back(normal);
    for (int s = 0; s <= segments; ++s) {
        const float angle = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
        positions.emplace_back(radius * std::cos(angle), y, radius * std::sin(angle));
        normals.push_back(normal);
    }
    for (std::size_t s = 0; s < static_cast<std::size_t>(segments); ++s) {
        const auto a = centre + 1 + s;
        if (up) {
            indices.insert(indices.end(), {Index(centre), Index(a + 1), Index(a)});
        } else {
            indices.insert(indices.end(), {Index(centre), Index(a), Index(a + 1)});
        }
    }
}

int AtLeast(int value, int minimum)
{
    return std::max(value, minimum);
}

// Appends steps + 1 profile points on a circle of the given radius centred at (0, centreY),
// from polar angle fromPolar (0 is straight up) on through spanPolar.
void AppendArc(std::vector<ProfilePoint>& profile, float radius, float centreY, float fromPolar,
    float spanPolar, int steps)
{
    for (int r = 0; r <= steps; ++r) {
        const float polar = fromPolar + spanPolar * static_cast<float>(r) / static_cast<float>(steps);
        const glm::vec2 n(std::sin(polar), std::cos(polar));
        profile.push_back({radius * n.x, centreY + radius * n.y, n});
    }
}

// Swept points on the axis have zero radius, so the sweep gives them no usable normal; they point
// straight up or down instead.
void FixPoleNormals(const std::vector<glm::vec3>& positions, std::vector<glm::vec3>& normals)
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (glm::length(glm::vec2(positions[i].x, positions[i].z)) < 1e-6f) {
            normals[i] = glm::vec3(0.0f, positions[i].y >= 0.0f ? 1.0f : -1.0f, 0.0f);
        }
    }
}

// One corner of the bounding box: every position folded together with pick (per-axis min or
// max); the origin for an empty mesh.
template <class Pick> glm::vec3 Bound(const std::vector<glm::vec3>& positions, Pick pick) noexcept
{
    if (positions.empty()) {
        return glm::vec3(0.0f);
    }
    glm::vec3 result = positions.front();
    for (const glm::vec3& p : positions) {
        result = pick(result, p);
    }
    return result;
}

} // namespace

std::uint64_t Mesh::NextId() noexcept
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

Mesh::Mesh()
    : id(NextId())
{
}

Mesh::Mesh(std::vector<glm::vec3> newPositions, std::vector<glm::vec3> newNormals,
    std::vector<std::uint32_t> newIndices)
    : id(NextId())
{
    SetData(std::move(newPositions), std::move(newNormals), std::move(newIndices));
    version = 1;
}

Mesh::Mesh(const Mesh& other)
    : id(NextId())
    , positions(other.positions)
    , normals(other.normals)
    , indices(other.indices)
{
}

Mesh& Mesh::operator=(const Mesh& other)
{
    if (this != &other) {
        positions = other.positions;
        normals = other.normals;
        indices = other.indices;
        ++version;
    }
    return *this;
}

Mesh::Mesh(Mesh&& other) noexcept
    : id(other.id)
    , version(other.version)
    , positions(std::move(other.positions))
    , normals(std::move(other.normals))
    , indices(std::move(other.indices))
{
    other.id = NextId();
    other.version = 1;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept
{
    if (this != &other) {
        positions = std::move(other.positions);
        normals = std::move(other.normals);
        indices = std::move(other.indices);
        ++version;
        other.positions.clear();
        other.normals.clear();
        other.indices.clear();
        ++other.version;
    }
    return *this;
}

void Mesh::SetData(std::vector<glm::vec3> newPositions, std::vector<glm::vec3> newNormals,
    std::vector<std::uint32_t> newIndices)
{
    if (newNormals.size() != newPositions.size()) {
        throw ArgumentError("A mesh needs one normal per position.");
    }
    if (newIndices.size() % 3 != 0) {
        throw ArgumentError("A mesh's indices must come in triangles.");
    }
    for (const std::uint32_t index : newIndices) {
        if (index >= newPositions.size()) {
            throw ArgumentError("A mesh index points past its positions.");
        }
    }
    positions = std::move(newPositions);
    normals = std::move(newNormals);
    indices = std::move(newIndices);
    ++version;
}

glm::vec3 Mesh::BoundsMin() const noexcept
{
    return Bound(positions, [](const glm::vec3& a, const glm::vec3& b) { return glm::min(a, b); });
}

glm::vec3 Mesh::BoundsMax() const noexcept
{
    return Bound(positions, [](const glm::vec3& a, const glm::vec3& b) { return glm::max(a, b); });
}

Mesh Mesh::Box(glm::vec3 size)
{
    const glm::vec3 h = size * 0.5f;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    // Each face: normal n, and two axes u, v with u x v = n so the corners run counter-clockwise.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        const glm::vec3 n = face[0];
        const glm::vec3 u = face[1];
        const glm::vec3 v = face[2];
        const auto base = Index(positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners) {
            positions.push_back((n + u * corner[0] + v * corner[1]) * h);
            normals.push_back(n);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

Mesh Mesh::Cylinder(float radius, float height, int segments)
{
    segments = AtLeast(segments, 3);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    const float h = height * 0.5f;
    Sweep({{radius, h, {1, 0}}, {radius, -h, {1, 0}}}, segments, positions, normals, indices);
    Cap(radius, h, true, segments, positions, normals, indices);
    Cap(radius, -h, false, segments, positions, normals, indices);
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

Mesh Mesh::Cone(float radius, float height, int segments)
{
    segments = AtLeast(segments, 3);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    const float h = height * 0.5f;
    const glm::vec2 slant = glm::normalize(glm::vec2(height, radius));
    Sweep({{0.0f, h, slant}, {radius, -h, slant}}, segments, positions, normals, indices);
    Cap(radius, -h, false, segments, positions, normals, indices);
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

Mesh Mesh::Sphere(float radius, int segments, int rings)
{
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 2);
    std::vector<ProfilePoint> profile;
    AppendArc(profile, radius, 0.0f, 0.0f, Pi, rings);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    Sweep(profile, segments, positions, normals, indices);
    FixPoleNormals(positions, normals);
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

Mesh Mesh::Capsule(float radius, float height, int segments, int rings)
{
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 2);
    const float halfBody = std::max(0.0f, height * 0.5f - radius);
    const int half = AtLeast(rings / 2, 1);
    std::vector<ProfilePoint> profile;
    // The top hemisphere above the straight body, then the bottom one below it.
    AppendArc(profile, radius, halfBody, 0.0f, 0.5f * Pi, half);
    AppendArc(profile, radius, -halfBody, 0.5f * Pi, 0.5f * Pi, half);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    Sweep(profile, segments, positions, normals, indices);
    FixPoleNormals(positions, normals);
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

Mesh Mesh::Combine(std::span<const Part> parts)
{
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    for (const Part& part : parts) {
        if (part.mesh == nullptr) {
            continue;
        }
        const auto base = Index(positions.size());
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (std::size_t i = 0; i < part.mesh->positions.size(); ++i) {
            positions.push_back(glm::vec3(part.transform * glm::vec4(part.mesh->positions[i], 1.0f)));
            normals.push_back(glm::normalize(normalMatrix * part.mesh->normals[i]));
        }
        for (const std::uint32_t index : part.mesh->indices) {
            indices.push_back(base + index);
        }
    }
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

} // namespace platform

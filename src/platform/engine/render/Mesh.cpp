/*
 * Builds triangle meshes on the CPU and guards the rules that keep their arrays consistent. A
 * builder fills parallel lists of positions, normals and texture coordinates plus an index list:
 * round shapes hand a profile to Sweep and close open ends with Cap, while the boxes walk
 * BoxFaces. The lists then pass through the Mesh constructor, where SetData checks them, and
 * WithUvs attaches the coordinates last because SetData clears them. Copies, moves and assignments
 * handle id and version so that no two meshes share an id and replaced data shows up as a new
 * version.
 */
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

// The six faces of a box, shared by Box and RoundedBox. Each face: normal n, and two axes u, v
// with u x v = n so the corners run counter-clockwise.
const glm::vec3 BoxFaces[6][3] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

// Narrows a vertex number to the 32 bits an index holds, so a mesh has to stay below 2^32
// vertices.
std::uint32_t Index(std::size_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Appends a ring-and-segment surface of revolution: profile points (radius, y, normal in the
// radial plane) swept around the y axis.
struct ProfilePoint {
    // Distance from the y axis; 0 collapses the whole ring to one point.
    float radius;
    float y;
    glm::vec2 normal; // (radial, y)
};

// Writes one row of segments + 1 vertices per profile point and joins neighbouring rows with two
// triangles per segment. segments divides the turn, so it must be at least 1; the builders raise
// it to 3 first. Output is appended, so several sweeps and caps can share the same lists. A
// profile of fewer than two points adds no triangles.
void Sweep(std::vector<ProfilePoint> const& profile, int segments, std::vector<glm::vec3>& positions,
    std::vector<glm::vec3>& normals, std::vector<std::uint32_t>& indices, std::vector<glm::vec2>& uvs)
{
    const auto base = positions.size();
    // The last column stands in the same place as the first, because the seam needs two texture
    // coordinates: u is 0.75 on one side and -0.25 on the other.
    const auto columns = static_cast<std::size_t>(segments) + 1;
    float lowest = profile.empty() ? 0.0f : profile.front().y;
    float highest = lowest;
    for (const ProfilePoint& point : profile) {
        lowest = std::min(lowest, point.y);
        highest = std::max(highest, point.y);
    }
    // A profile that lies at one height would divide by zero below; with a span of 1 its v is
    // simply 0.
    const float span = highest - lowest > 1e-6f ? highest - lowest : 1.0f;
    for (const ProfilePoint& point : profile) {
        for (std::size_t s = 0; s < columns; ++s) {
            // A quarter turn points at +z, and there u is 0.75 - 0.25 = 0.5, the middle of the
            // picture.
            const float turn = static_cast<float>(s) / static_cast<float>(segments);
            const float angle = 2.0f * Pi * turn;
            const float c = std::cos(angle);
            const float sn = std::sin(angle);
            positions.emplace_back(point.radius * c, point.y, point.radius * sn);
            normals.push_back(
                glm::normalize(glm::vec3(point.normal.x * c, point.normal.y, point.normal.x * sn)));
            // A picture wrapped around the shape shows its middle towards the player (+z), the
            // right way round, with its top row at the top.
            uvs.emplace_back(0.75f - turn, (highest - point.y) / span);
        }
    }
    for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::size_t s = 0; s < static_cast<std::size_t>(segments); ++s) {
            // a lies in row r and b straight below it in row r + 1. Where one of the rows has zero
            // radius, one triangle of the pair has no area and the other closes the tip.
            const auto a = base + r * columns + s;
            const auto b = a + columns;
            // Counter-clockwise seen from outside when the profile runs from top to bottom.
            indices.insert(
                indices.end(), {Index(a), Index(a + 1), Index(b), Index(a + 1), Index(b + 1), Index(b)});
        }
    }
}

// Closes a swept end with a fan around a centre vertex. It writes its own rim instead of reusing
// the sweep's, since the rim needs the cap's vertical normal and other texture coordinates;
// sharing vertices would shade the edge as if it were round.
void Cap(float radius, float y, bool up, int segments, std::vector<glm::vec3>& positions,
    std::vector<glm::vec3>& normals, std::vector<std::uint32_t>& indices, std::vector<glm::vec2>& uvs)
{
    const auto centre = positions.size();
    const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    positions.emplace_back(0.0f, y, 0.0f);
    normals.push_back(normal);
    uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float angle = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(angle);
        const float sn = std::sin(angle);
        positions.emplace_back(radius * c, y, radius * sn);
        normals.push_back(normal);
        // Seen from above: the picture's top row at the back.
        uvs.emplace_back(0.5f + 0.5f * c, 0.5f + 0.5f * sn);
    }
    for (std::size_t s = 0; s < static_cast<std::size_t>(segments); ++s) {
        const auto a = centre + 1 + s;
        // The rim runs from +x towards +z, which is clockwise seen from above, so the upward cap
        // swaps its two rim vertices to stay counter-clockwise from its own side.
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
    // Both ends are included, so steps must be at least 1. A unit circle at height 0, swept from 0
    // over half a turn in 2 steps, gives about (0, 1), (1, 0) and (0, -1).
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
        // Looks at the distance from the axis only. The sign of y then tells the poles apart,
        // which holds for shapes centred on the origin, with one pole above it and one below.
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
    // Starting from a real position keeps the box tight; starting from zero would stretch it to
    // the origin for a mesh that lies to one side.
    glm::vec3 result = positions.front();
    for (const glm::vec3& p : positions) {
        result = pick(result, p);
    }
    return result;
}

// Returning the parameter moves it, so the mesh keeps its id. SetUvs takes a freshly built mesh
// from version 1 to 2.
Mesh WithUvs(Mesh mesh, std::vector<glm::vec2> uvs)
{
    mesh.SetUvs(std::move(uvs));
    return mesh;
}

} // namespace

std::uint64_t Mesh::NextId() noexcept
{
    // One counter serves the whole process, and being atomic it gives distinct ids to meshes built
    // on different threads. The first id is 1.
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
    // SetData has already raised the version to 2; this puts a new mesh back to 1, as the default
    // constructor leaves it.
    version = 1;
}

// The data is duplicated under a new id with the version back at 1, so changing either mesh later
// can't be mistaken for a change to the other.
Mesh::Mesh(const Mesh& other)
    : id(NextId())
    , positions(other.positions)
    , normals(other.normals)
    , indices(other.indices)
    , uvs(other.uvs)
{
}

// The target keeps its own id and raises its version, which tells a cache keyed on both that its
// buffers are stale. Assigning a mesh to itself changes nothing.
Mesh& Mesh::operator=(const Mesh& other)
{
    if (this != &other) {
        positions = other.positions;
        normals = other.normals;
        indices = other.indices;
        uvs = other.uvs;
        ++version;
    }
    return *this;
}

// The id and version travel with the data, so buffers cached for the source remain valid for the
// new mesh.
Mesh::Mesh(Mesh&& other) noexcept
    : id(other.id)
    , version(other.version)
    , positions(std::move(other.positions))
    , normals(std::move(other.normals))
    , indices(std::move(other.indices))
    , uvs(std::move(other.uvs))
{
    // The emptied source may still be used, so it needs an id of its own; keeping the old one
    // would give two meshes the same cache key.
    other.id = NextId();
    other.version = 1;
}

// Unlike move construction, this leaves both ids where they are: each mesh's contents change, so
// each version goes up.
Mesh& Mesh::operator=(Mesh&& other) noexcept
{
    if (this != &other) {
        positions = std::move(other.positions);
        normals = std::move(other.normals);
        indices = std::move(other.indices);
        uvs = std::move(other.uvs);
        ++version;
        // A vector that was moved from by assignment has unspecified contents, so the source is
        // emptied explicitly to keep its arrays consistent.
        other.positions.clear();
        other.normals.clear();
        other.indices.clear();
        other.uvs.clear();
        ++other.version;
    }
    return *this;
}

// All checks run before the first member is touched, so a throw leaves the mesh as it was. Code
// elsewhere relies on them: Combine reads a normal for every position without testing again. Three
// empty lists are accepted and make an empty mesh.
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
    // The old coordinates belong to the old positions and might not even match in number, so
    // SetUvs has to be called after SetData, not before.
    uvs.clear();
    ++version;
}

void Mesh::SetUvs(std::vector<glm::vec2> newUvs)
{
    // An empty list is allowed and removes the coordinates.
    if (!newUvs.empty() && newUvs.size() != positions.size()) {
        throw ArgumentError("A mesh needs none or one texture coordinate per position.");
    }
    uvs = std::move(newUvs);
    ++version;
}

// The bounds aren't stored: each call walks all positions, so a caller that needs them often
// should keep the result.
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
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    for (const auto& face : BoxFaces) {
        const glm::vec3 n = face[0];
        const glm::vec3 u = face[1];
        const glm::vec3 v = face[2];
        // Each face gets four vertices of its own, 24 in all, because a corner shared by three
        // faces would need three normals.
        const auto base = Index(positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners) {
            // The sum is a corner of the cube from -1 to 1, scaled per axis by the half size. On
            // the +x face, corner (-1, -1) gives (1, -1, 1) times h, with texture coordinate (0,
            // 1), the picture's bottom left.
            positions.push_back((n + u * corner[0] + v * corner[1]) * h);
            normals.push_back(n);
            uvs.emplace_back(0.5f + 0.5f * corner[0], 0.5f - 0.5f * corner[1]);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

Mesh Mesh::Cylinder(float radius, float height, int segments)
{
    segments = AtLeast(segments, 3);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    const float h = height * 0.5f;
    std::vector<glm::vec2> uvs;
    // Both points carry the same horizontal normal, so the side shades as a smooth curve up to the
    // caps' sharp edges.
    Sweep({{radius, h, {1, 0}}, {radius, -h, {1, 0}}}, segments, positions, normals, indices, uvs);
    Cap(radius, h, true, segments, positions, normals, indices, uvs);
    Cap(radius, -h, false, segments, positions, normals, indices, uvs);
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

Mesh Mesh::Cone(float radius, float height, int segments)
{
    segments = AtLeast(segments, 3);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    const float h = height * 0.5f;
    // The side runs down along (radius, -height), and (height, radius) is perpendicular to that,
    // pointing outwards. For radius 0.5 and height 1 this is about (0.894, 0.447). The tip keeps
    // these slanted normals, one per column, so FixPoleNormals isn't called here.
    const glm::vec2 slant = glm::normalize(glm::vec2(height, radius));
    std::vector<glm::vec2> uvs;
    Sweep({{0.0f, h, slant}, {radius, -h, slant}}, segments, positions, normals, indices, uvs);
    Cap(radius, -h, false, segments, positions, normals, indices, uvs);
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

Mesh Mesh::Sphere(float radius, int segments, int rings)
{
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 2);
    std::vector<ProfilePoint> profile;
    // Half a turn from straight up to straight down, giving rings + 1 rows with a pole at each
    // end.
    AppendArc(profile, radius, 0.0f, 0.0f, Pi, rings);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> uvs;
    Sweep(profile, segments, positions, normals, indices, uvs);
    FixPoleNormals(positions, normals);
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

Mesh Mesh::Capsule(float radius, float height, int segments, int rings)
{
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 2);
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5, so the arcs reach
    // from -1 to 1; a height under twice the radius gives 0, and the shape becomes a sphere of
    // that radius.
    const float halfBody = std::max(0.0f, height * 0.5f - radius);
    const int half = AtLeast(rings / 2, 1);
    std::vector<ProfilePoint> profile;
    // The top hemisphere above the straight body, then the bottom one below it.
    AppendArc(profile, radius, halfBody, 0.0f, 0.5f * Pi, half);
    // Both arcs contain their equator point, and the sweep's band between those two rows forms the
    // straight body.
    AppendArc(profile, radius, -halfBody, 0.5f * Pi, 0.5f * Pi, half);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> uvs;
    Sweep(profile, segments, positions, normals, indices, uvs);
    FixPoleNormals(positions, normals);
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

Mesh Mesh::RoundedBox(glm::vec3 size, float radius, int bevelSteps)
{
    // The tiny minimum keeps halfU and halfV above zero, as the texture coordinates divide by
    // them.
    const glm::vec3 h = glm::max(size * 0.5f, glm::vec3(1e-4f));
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    bevelSteps = std::clamp(bevelSteps, 1, 16);
    // Grid lines across a face, from -1 to 1 in face units: the flat middle, then each rounded
    // edge split into bevelSteps equal turns so the curve keeps its shape.
    const auto lines = [&](float half) {
        std::vector<float> at;
        // With half 0.5, r 0.1 and two bevel steps the lines are -0.5, -0.471, -0.4, 0.4, 0.471
        // and 0.5: always 2 * bevelSteps + 2 of them, in rising order.
        const float inner = half - r;
        for (int k = bevelSteps; k >= 1; --k) {
            at.push_back(
                -(inner + r * std::sin(0.5f * Pi * static_cast<float>(k) / static_cast<float>(bevelSteps))));
        }
        at.push_back(-inner);
        at.push_back(inner);
        for (int k = 1; k <= bevelSteps; ++k) {
            at.push_back(
                inner + r * std::sin(0.5f * Pi * static_cast<float>(k) / static_cast<float>(bevelSteps)));
        }
        return at;
    };
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> uvs;
    const glm::vec3 inner = h - glm::vec3(r);
    for (const auto& face : BoxFaces) {
        const glm::vec3 n = face[0];
        const glm::vec3 u = face[1];
        const glm::vec3 v = face[2];
        // The face axes are unit vectors along x, y or z, some of them negative, so this picks the
        // half size along that axis.
        const float halfU = glm::dot(glm::abs(u), h);
        const float halfV = glm::dot(glm::abs(v), h);
        const float halfN = glm::dot(glm::abs(n), h);
        const std::vector<float> us = lines(halfU);
        const std::vector<float> vs = lines(halfV);
        const auto base = Index(positions.size());
        for (const float b : vs) {
            for (const float a : us) {
                const glm::vec3 onBox = n * halfN + u * a + v * b;
                // Each grid point on the sharp box is pulled to distance r from the inner box.
                // With half sizes 0.5 and r 0.1, (0.5, 0.4, 0.5) has core (0.4, 0.4, 0.4) and
                // lands near (0.471, 0.4, 0.471). The neighbouring face reaches the same point
                // with the same normal, so the rounded edge closes without a visible seam.
                const glm::vec3 core = glm::clamp(onBox, -inner, inner);
                const glm::vec3 out = onBox - core;
                // With r at 0 the core is the point itself and gives no direction, so the face
                // normal is used and the box stays sharp.
                const glm::vec3 normal = glm::length(out) > 1e-7f ? glm::normalize(out) : n;
                positions.push_back(core + normal * r);
                normals.push_back(normal);
                uvs.emplace_back(0.5f + 0.5f * a / halfU, 0.5f - 0.5f * b / halfV);
            }
        }
        const auto width = us.size();
        for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
            for (std::size_t i = 0; i + 1 < width; ++i) {
                const auto a = base + Index(j * width + i);
                const auto b = a + Index(width);
                indices.insert(indices.end(), {a, a + 1, b + 1, a, b + 1, b});
            }
        }
    }
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

Mesh Mesh::Torus(float radius, float tube, int segments, int rings)
{
    segments = AtLeast(segments, 3);
    rings = AtLeast(rings, 3);
    std::vector<ProfilePoint> profile;
    // Around the tube from its top, outwards and down, so the sweep faces outwards.
    for (int k = 0; k <= rings; ++k) {
        // The first and last points coincide and close the tube. Since v follows height, it runs
        // from 0 to 1 down the outside and back to 0 up the inside.
        const float phi = 0.5f * Pi - 2.0f * Pi * static_cast<float>(k) / static_cast<float>(rings);
        const glm::vec2 n(std::cos(phi), std::sin(phi));
        profile.push_back({radius + tube * n.x, tube * n.y, n});
    }
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> uvs;
    Sweep(profile, segments, positions, normals, indices, uvs);
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

Mesh Mesh::Lathe(std::span<const glm::vec2> points, int segments)
{
    segments = AtLeast(segments, 3);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> uvs;
    if (points.size() < 2) {
        // Fewer than two points make no surface; the result is an empty mesh, not an error.
        return Mesh();
    }
    // The sweep wants the profile from top to bottom.
    std::vector<glm::vec2> top(points.rbegin(), points.rend());
    for (glm::vec2& p : top) {
        p.x = std::max(p.x, 0.0f);
    }
    // Outward normal of each segment in the radial plane.
    std::vector<glm::vec2> faceNormal;
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
        const glm::vec2 along = top[i + 1] - top[i];
        const glm::vec2 n(-along.y, along.x);
        // Going straight down, along is (0, -1) and n is (1, 0), away from the axis. Two equal
        // points have no direction and fall back to (1, 0), which avoids normalizing a zero
        // vector.
        faceNormal.push_back(glm::length(n) > 1e-7f ? glm::normalize(n) : glm::vec2(1, 0));
    }
    // About 0.643. A right-angled corner has a dot product of 0 and is split, while a bend of 30
    // degrees has 0.866 and is smoothed.
    const float crease = std::cos(50.0f * Pi / 180.0f);
    std::vector<ProfilePoint> profile;
    for (std::size_t i = 0; i < top.size(); ++i) {
        const bool hasBefore = i > 0;
        const bool hasAfter = i < faceNormal.size();
        // An end point has a segment on one side only and uses its normal for both, so it is never
        // split as a corner.
        const glm::vec2 before = hasBefore ? faceNormal[i - 1] : faceNormal[i];
        const glm::vec2 after = hasAfter ? faceNormal[i] : faceNormal[i - 1];
        if (top[i].x <= 1e-6f) {
            // On the axis the shape closes to a point, facing straight up or down.
            profile.push_back({0.0f, top[i].y, {0.0f, before.y + after.y >= 0.0f ? 1.0f : -1.0f}});
        } else if (glm::dot(before, after) < crease) {
            // A crisp corner: the point twice, once with each side's normal.
            profile.push_back({top[i].x, top[i].y, before});
            // The sweep also joins the two copies, but that band has no area and doesn't show.
            profile.push_back({top[i].x, top[i].y, after});
        } else {
            // The sum can't be zero here, because normals that differ by more than 50 degrees took
            // the branch above.
            profile.push_back({top[i].x, top[i].y, glm::normalize(before + after)});
        }
    }
    Sweep(profile, segments, positions, normals, indices, uvs);
    // The same limit as the axis test above: an end that closed to a point needs no cap.
    if (top.front().x > 1e-6f) {
        Cap(top.front().x, top.front().y, true, segments, positions, normals, indices, uvs);
    }
    if (top.back().x > 1e-6f) {
        Cap(top.back().x, top.back().y, false, segments, positions, normals, indices, uvs);
    }
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

// Bakes each part's transform into one vertex list. Parts without a mesh are skipped, and if
// nothing is left the result is an empty mesh.
Mesh Mesh::Combine(std::span<const Part> parts)
{
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> uvs;
    for (const Part& part : parts) {
        if (part.mesh == nullptr) {
            continue;
        }
        const auto base = Index(positions.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by
        // 2 turns the direction (1, 1, 0) into (0.5, 1, 0) before it is normalized. The transform
        // must therefore be invertible.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // Coordinates must cover every position or none, so a part without them is filled with (0,
        // 0) to keep the joined list in step.
        const bool textured = part.mesh->uvs.size() == part.mesh->positions.size();
        for (std::size_t i = 0; i < part.mesh->positions.size(); ++i) {
            positions.push_back(glm::vec3(part.transform * glm::vec4(part.mesh->positions[i], 1.0f)));
            normals.push_back(glm::normalize(normalMatrix * part.mesh->normals[i]));
            uvs.push_back(textured ? part.mesh->uvs[i] : glm::vec2(0.0f));
        }
        for (const std::uint32_t index : part.mesh->indices) {
            // A part's indices count from its own first vertex, so they are shifted by the number
            // of vertices already joined. Their order is kept, so the faces stay counter-clockwise
            // as long as the transform doesn't mirror.
            indices.push_back(base + index);
        }
    }
    return WithUvs(Mesh(std::move(positions), std::move(normals), std::move(indices)), std::move(uvs));
}

} // namespace platform

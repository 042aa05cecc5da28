/*
 * Turns a JSON description into a mesh, either one shape or a list of parts merged into one.
 * BuildMesh picks between the two; BuildShape reads the dimensions of a single shape and calls the
 * matching Mesh builder. Each part gets its own location text, so a fault points at the exact
 * entry, and any fault throws before a mesh is returned.
 */
#include "platform/engine/assets/MeshDescription.h"

#include "platform/engine/Transform.h"
#include "platform/engine/assets/PropertyReader.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace {

// Keeps builders away from absurd sizes that a typo in a template would ask for.
constexpr int MaxSegments = 256;

// A lathe's outline: two to 64 [radius, y] pairs, radii not negative.
std::vector<glm::vec2> LatheProfile(const PropertyReader& shape)
{
    const Json* points = shape.Raw("profile");
    // The array test comes first, as the size only means a number of points once the value is
    // known to be a list.
    if (points == nullptr || !points->is_array() || points->size() < 2 || points->size() > 64) {
        shape.Fail("profile", "a lathe needs 2 to 64 [radius, y] points");
    }
    std::vector<glm::vec2> profile;
    for (const Json& point : *points) {
        if (!point.is_array() || point.size() != 2 || !PropertyReader::IsNumber(point[0])
            || !PropertyReader::IsNumber(point[1])) {
            shape.Fail("profile", "each point is [radius, y]");
        }
        const glm::vec2 p(static_cast<float>(PropertyReader::NumberOf(point[0])),
            static_cast<float>(PropertyReader::NumberOf(point[1])));
        // Zero is allowed, so an outline can meet the axis.
        if (p.x < 0.0f) {
            shape.Fail("profile", "a radius may not be negative");
        }
        profile.push_back(p);
    }
    return profile;
}

Mesh BuildShape(const Json& description, const PropertyReader& where, const std::string& location)
{
    const PropertyReader shape(description, where.File(), location, where.GetNode(), where.GetNode());
    const std::string kind = shape.String("shape");
    const int segments = shape.Int("segments", 24);
    const int rings = shape.Int("rings", 12);
    // Checked for every shape, even one that uses neither value: a Box with segments 2 is refused.
    if (segments < 3 || segments > MaxSegments || rings < 2 || rings > MaxSegments) {
        shape.Fail("segments", "segments must be 3 to 256 and rings 2 to 256");
    }
    if (kind == "Box") {
        return Mesh::Box(shape.Vec3("size", glm::vec3(1.0f)));
    }
    if (kind == "Cylinder") {
        return Mesh::Cylinder(shape.Float("radius", 0.5f), shape.Float("height", 1.0f), segments);
    }
    if (kind == "Cone") {
        return Mesh::Cone(shape.Float("radius", 0.5f), shape.Float("height", 1.0f), segments);
    }
    if (kind == "Sphere") {
        return Mesh::Sphere(shape.Float("radius", 0.5f), segments, rings);
    }
    if (kind == "Capsule") {
        return Mesh::Capsule(shape.Float("radius", 0.5f), shape.Float("height", 2.0f), segments, rings);
    }
    if (kind == "RoundedBox") {
        // Rings is read again because the default here is 3, not 12. A given value has passed the
        // check above and is then capped: 40 becomes 16, while 2 stays 2.
        return Mesh::RoundedBox(shape.Vec3("size", glm::vec3(1.0f)), shape.Float("radius", 0.05f),
            std::min(shape.Int("rings", 3), 16));
    }
    if (kind == "Torus") {
        return Mesh::Torus(shape.Float("radius", 0.4f), shape.Float("tube", 0.1f), segments, rings);
    }
    if (kind == "Lathe") {
        return Mesh::Lathe(LatheProfile(shape), segments);
    }
    // Also reached when the shape is missing, since kind is then empty. Fail never returns, so no
    // mesh is needed after it.
    shape.Fail("shape",
        "unknown shape \"" + kind + "\" (Box, Cylinder, Cone, Sphere, Capsule, RoundedBox, Torus, Lathe)");
}

} // namespace

Mesh BuildMesh(const Json& description, const PropertyReader& where)
{
    const std::string location = where.Location() + ".mesh";
    if (!description.is_object()) {
        where.Fail("mesh", "expected an object");
    }
    const auto parts = description.find("parts");
    // With a parts list present, a shape beside it is ignored.
    if (parts == description.end()) {
        return BuildShape(description, where, location);
    }
    if (!parts->is_array() || parts->empty()) {
        where.Fail("mesh.parts", "expected a list of shapes");
    }
    std::vector<Mesh> built;
    std::vector<glm::mat4> transforms;
    built.reserve(parts->size());
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const std::string partLocation = location + ".parts[" + std::to_string(i) + "]";
        const auto& part = (*parts)[i];
        if (!part.is_object()) {
            where.Fail("mesh.parts[" + std::to_string(i) + "]", "expected an object");
        }
        const PropertyReader reader(part, where.File(), partLocation, where.GetNode(), where.GetNode());
        // Parts go to BuildShape, not back to BuildMesh, so a parts list inside a part is not
        // expanded.
        built.push_back(BuildShape(part, where, partLocation));
        const glm::vec3 position = reader.Vec3("position", glm::vec3(0.0f));
        const glm::vec3 rotation = reader.Vec3("rotation", glm::vec3(0.0f));
        const glm::vec3 scale = reader.Vec3("scale", glm::vec3(1.0f));
        // Applied to a point from right to left: scale, then rotation, then position. With scale
        // 2, no rotation and position [0, 3, 0], the point (1, 0, 0) lands on (2, 3, 0). Another
        // order would scale or turn the offset as well.
        transforms.push_back(glm::scale(
            glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(Transform::EulerToQuat(rotation)),
            scale));
    }
    // The pieces point into built, so they are gathered only once it has stopped growing, and
    // built must stay alive until Combine returns.
    std::vector<Mesh::Part> pieces;
    for (std::size_t i = 0; i < built.size(); ++i) {
        pieces.push_back(Mesh::Part{&built[i], transforms[i]});
    }
    return Mesh::Combine(pieces);
}

} // namespace platform

/*
 * Keeps the layer names and a list of box colliders, and finds the nearest box along a ray. Boxes
 * add and remove themselves; the list does not own them. CastRay is a linear scan that tests each
 * eligible box in the box's own space and tightens the accepted distance with every hit.
 */
#include "platform/engine/physics/Physics.h"

#include "platform/Errors.h"
#include "platform/engine/Node.h"
#include "platform/engine/physics/BoxShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

Physics::Physics()
{
    layerNames[0] = "Default";
}

void Physics::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= LayerCount) {
        throw ArgumentError("A layer is a number from 0 to 31.");
    }
    layerNames[static_cast<std::size_t>(layer)] = std::move(name);
}

const std::string& Physics::LayerName(int layer) const
{
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    if (layer < 0 || layer >= LayerCount) {
        return none;
    }
    return layerNames[static_cast<std::size_t>(layer)];
}

int Physics::LayerFromName(std::string_view name) const noexcept
{
    // Without this check an empty name would match the first unnamed layer. When two layers share
    // a name, the lower index wins.
    if (name.empty()) {
        return -1;
    }
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (layerNames[static_cast<std::size_t>(layer)] == name) {
            return layer;
        }
    }
    return -1;
}

std::uint32_t Physics::Mask(std::initializer_list<std::string_view> names) const noexcept
{
    std::uint32_t mask = 0;
    for (const std::string_view name : names) {
        mask |= MaskOf(LayerFromName(name));
    }
    return mask;
}

std::uint32_t Physics::MaskOf(int layer) noexcept
{
    // The range check also guards the shift, which is undefined for a negative count or one of 32
    // and above. Layer 3 gives 8.
    return layer >= 0 && layer < LayerCount ? (1u << static_cast<unsigned>(layer)) : 0u;
}

void Physics::Add(BoxShape& box)
{
    boxes.push_back(&box);
}

void Physics::Remove(const BoxShape& box) noexcept
{
    std::erase(boxes, &box);
}

std::optional<RayHit> Physics::CastRay(const Ray& ray, float maxDistance, std::uint32_t layerMask) const
{
    std::optional<RayHit> nearest;
    float best = maxDistance;
    for (BoxShape* box : boxes) {
        if (!box->Enabled() || box->IsRemoving()) {
            continue;
        }
        Node& node = box->GetNode();
        if (!node.ActiveInTree() || (MaskOf(node.Layer()) & layerMask) == 0) {
            continue;
        }
        // In the box's own space it is axis-aligned; an affine map keeps the ray parameter, so
        // the entry parameter found there is the world distance along the unit direction.
        const glm::mat4& toLocal = box->WorldToLocal();
        // w = 1 applies the translation to the origin, w = 0 keeps it out of the direction. The
        // local direction is not normalized, as that would change the ray parameter.
        const glm::vec3 origin(toLocal * glm::vec4(ray.origin, 1.0f));
        const glm::vec3 direction(toLocal * glm::vec4(ray.direction, 0.0f));
        const glm::vec3 low = box->Center() - box->Size() * 0.5f;
        const glm::vec3 high = box->Center() + box->Size() * 0.5f;
        float enter = -std::numeric_limits<float>::infinity();
        float leave = std::numeric_limits<float>::infinity();
        int enterAxis = 0;
        bool missed = false;
        // Intersects the ray's spans between each pair of faces. For a box of size 2 at the world
        // origin and a ray from z = 5 along -z, the z faces give 6 and 4, swapped to 4 and 6: the
        // ray enters at 4 and leaves at 6.
        for (int axis = 0; axis < 3; ++axis) {
            // Parallel to these faces: the ray is between them along its whole length or misses
            // the box, and dividing is avoided.
            if (std::abs(direction[axis]) < 1e-12f) {
                if (origin[axis] < low[axis] || origin[axis] > high[axis]) {
                    missed = true;
                    break;
                }
                continue;
            }
            const float inverse = 1.0f / direction[axis];
            float near = (low[axis] - origin[axis]) * inverse;
            float far = (high[axis] - origin[axis]) * inverse;
            if (near > far) {
                std::swap(near, far);
            }
            if (near > enter) {
                enter = near;
                enterAxis = axis;
            }
            leave = std::min(leave, far);
            if (enter > leave) {
                missed = true;
                break;
            }
        }
        // A negative entry means the ray starts inside the box or the box lies behind it. At equal
        // distance the box later in the list replaces the earlier one.
        if (missed || enter < 0.0f || enter > best) {
            continue;
        }
        best = enter;
        glm::vec3 localNormal(0.0f);
        localNormal[enterAxis] = direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
        // The transposed world-to-local matrix is the inverse transpose of local-to-world, which
        // keeps the normal perpendicular to its face under uneven scale.
        const glm::mat3 normalMatrix = glm::transpose(glm::mat3(toLocal));
        nearest = RayHit{.point = ray.origin + ray.direction * enter,
            .normal = glm::normalize(normalMatrix * localNormal),
            .distance = enter,
            .node = &node,
            .box = box};
    }
    return nearest;
}

} // namespace platform

/*
 * Keeps a node's position, rotation and scale relative to its parent and derives world values on
 * demand. Setters change the local values and mark the subtree dirty; the next WorldMatrix call
 * recomputes from the parent down and caches the result under a new version number. World-space
 * setters convert into the parent's space and end in the local setters. SetParent relinks the
 * tree, can keep the world placement, and then refreshes the node's active state.
 */
#include "platform/engine/Transform.h"

#include "platform/Errors.h"
#include "platform/engine/Node.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

std::uint64_t NextVersion() noexcept
{
    // Main thread only, like the rest of the scene.
    static std::uint64_t counter = 0;
    // One counter serves all transforms, so two recomputes never share a version, even on
    // different nodes.
    return ++counter;
}

float SafeDivide(float value, float by) noexcept
{
    return std::abs(by) > 1e-12f ? value / by : 0.0f;
}

} // namespace

glm::quat Transform::EulerToQuat(glm::vec3 degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    // Acts on a vector from right to left: roll about z, then pitch about x, then yaw about y.
    // QuatToEuler extracts in the same order, so the two must change together.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0))
        * glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::QuatToEuler(glm::quat rotation)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    glm::extractEulerAngleYXZ(glm::mat4_cast(rotation), yaw, pitch, roll);
    return glm::degrees(glm::vec3(pitch, yaw, roll));
}

void Transform::MarkDirty() noexcept
{
    // A dirty node's subtree is dirty already: a child is only recomputed after its parent.
    if (dirty) {
        return;
    }
    dirty = true;
    for (Transform* child : children) {
        child->MarkDirty();
    }
}

void Transform::SetLocalPosition(glm::vec3 position)
{
    localPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(glm::quat rotation)
{
    localRotation = glm::normalize(rotation);
    // The hint holds the angles last set as Euler, which no longer describe this rotation.
    eulerHint.reset();
    MarkDirty();
}

glm::vec3 Transform::LocalEuler() const
{
    // A quaternion does not remember the angles it came from: after SetLocalEuler with 370 about y
    // this returns 370, where the conversion would give about 10.
    return eulerHint.has_value() ? *eulerHint : QuatToEuler(localRotation);
}

void Transform::SetLocalEuler(glm::vec3 degrees)
{
    localRotation = EulerToQuat(degrees);
    eulerHint = degrees;
    MarkDirty();
}

void Transform::SetLocalScale(glm::vec3 scale)
{
    localScale = scale;
    MarkDirty();
}

void Transform::CopyLocal(const Transform& other)
{
    localPosition = other.localPosition;
    localRotation = other.localRotation;
    eulerHint = other.eulerHint;
    localScale = other.localScale;
    MarkDirty();
}

const glm::mat4& Transform::WorldMatrix() const
{
    if (dirty) {
        const glm::mat4 local = LocalMatrix();
        // The parent is brought up to date before this node's flag is cleared, which is the order
        // MarkDirty's early return relies on.
        world = parent != nullptr ? parent->WorldMatrix() * local : local;
        version = NextVersion();
        dirty = false;
    }
    return world;
}

// Recomputes first when dirty, so a version equal to a saved one means the matrix has not been
// recomputed since.
std::uint64_t Transform::WorldVersion() const
{
    (void)WorldMatrix();
    return version;
}

glm::mat4 Transform::LocalMatrix() const
{
    // Points are scaled, then rotated, then moved: with scale 2, 90 degrees about y and position
    // (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
    return glm::scale(
        glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation), localScale);
}

glm::vec3 Transform::Position() const
{
    return glm::vec3(WorldMatrix()[3]);
}

void Transform::SetPosition(glm::vec3 position)
{
    if (parent == nullptr) {
        SetLocalPosition(position);
        return;
    }
    SetLocalPosition(glm::vec3(glm::inverse(parent->WorldMatrix()) * glm::vec4(position, 1.0f)));
}

glm::quat Transform::Rotation() const
{
    // Built from the rotations alone, since the world matrix also carries scale; normalizing stops
    // rounding from piling up along the chain.
    return parent != nullptr ? glm::normalize(parent->Rotation() * localRotation) : localRotation;
}

void Transform::SetRotation(glm::quat rotation)
{
    if (parent == nullptr) {
        SetLocalRotation(rotation);
        return;
    }
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
}

glm::vec3 Transform::Euler() const
{
    return parent == nullptr ? LocalEuler() : QuatToEuler(Rotation());
}

void Transform::SetEuler(glm::vec3 degrees)
{
    if (parent == nullptr) {
        SetLocalEuler(degrees);
        return;
    }
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::LossyScale() const
{
    // A product per axis that leaves rotation out, so a turned child of an unevenly scaled parent
    // gets only an approximate world scale.
    return parent != nullptr ? parent->LossyScale() * localScale : localScale;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const
{
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 worldPoint) const
{
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const
{
    // Rotation only, so the length is kept whatever the scale.
    return Rotation() * local;
}

glm::vec3 Transform::Forward() const
{
    return Rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
}

glm::vec3 Transform::Up() const
{
    return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 Transform::Right() const
{
    return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}

void Transform::Translate(glm::vec3 localOffset)
{
    // The offset is turned by the node's own rotation but not scaled by it, because localPosition
    // is in the parent's space.
    SetLocalPosition(localPosition + localRotation * localOffset);
}

void Transform::Rotate(glm::vec3 localEulerDegrees)
{
    SetLocalRotation(localRotation * EulerToQuat(localEulerDegrees));
}

void Transform::LookAt(glm::vec3 worldTarget, glm::vec3 worldUp)
{
    const glm::vec3 eye = Position();
    const glm::vec3 direction = worldTarget - eye;
    // With the target at the eye there is no direction to normalize, so the rotation stays as it
    // is.
    if (glm::length(direction) < 1e-6f) {
        return;
    }
    // Looking straight along the up vector leaves the roll undefined; any other up will do.
    glm::vec3 up = worldUp;
    if (glm::length(glm::cross(glm::normalize(direction), glm::normalize(up))) < 1e-4f) {
        // For a direction of (0, 5, 0) with y as up, 5 exceeds 2.5 and -z becomes the up vector; a
        // mostly level direction takes y.
        up = std::abs(direction.y) > 0.5f * glm::length(direction) ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    }
    const glm::mat4 view = glm::lookAt(eye, worldTarget, up);
    // The view turns world into eye space, so its conjugate gives the node's rotation; lookAt aims
    // -z at the target, matching Forward.
    SetRotation(glm::conjugate(glm::quat_cast(view)));
}

bool Transform::IsChildOf(const Transform& ancestor) const noexcept
{
    for (const Transform* step = parent; step != nullptr; step = step->parent) {
        if (step == &ancestor) {
            return true;
        }
    }
    return false;
}

std::size_t Transform::SiblingIndex() const noexcept
{
    if (parent == nullptr) {
        return 0;
    }
    const auto found = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<std::size_t>(found - parent->children.begin());
}

void Transform::SetSiblingIndex(std::size_t index)
{
    if (parent == nullptr) {
        return;
    }
    auto& siblings = parent->children;
    // The index counts places after this node is taken out: moving A to 1 in A, B, C gives B, A,
    // C. Too large an index means the end.
    std::erase(siblings, this);
    const auto at = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// Only unlinks; the cached world values still reflect the old parent until the caller marks them
// dirty.
void Transform::DetachFromParent() noexcept
{
    if (parent != nullptr) {
        std::erase(parent->children, this);
        parent = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool keepWorld)
{
    if (newParent == parent) {
        return;
    }
    // Checked before anything changes, so a refused move leaves the tree intact. A loop would
    // leave IsChildOf and WorldMatrix without a root to stop at.
    if (newParent == this || (newParent != nullptr && newParent->IsChildOf(*this))) {
        throw ArgumentError("A node cannot become a child of itself or of its own subtree.");
    }
    // Read while the old parent is still linked, since these values depend on it.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    DetachFromParent();
    parent = newParent;
    if (parent != nullptr) {
        parent->children.push_back(this);
    }
    // Force the recompute even if this node was already dirty relative to the old parent.
    dirty = false;
    MarkDirty();

    if (keepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // A world scale of 2 under a parent scale of 4 becomes 0.5 locally; an axis where the
        // parent's scale is 0 gets 0.
        const glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        SetLocalScale({SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
            SafeDivide(worldScale.z, parentScale.z)});
    }
    // Comes last because it may run hooks, which should find the node in its final place.
    node->RefreshActive();
}

} // namespace platform

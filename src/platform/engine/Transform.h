#pragma once

// Position, rotation and scale of a node relative to its parent, and the parent/children links.
// World values are derived and cached; a change marks the node and its subtree for a lazy
// recompute. Euler angles are degrees, applied as Z, then X, then Y (roll, pitch, yaw); the
// angles last set are kept, so a rotation of 720 degrees reads back as 720.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

class Node;

class Transform {
public:
    explicit Transform(Node& owner) noexcept
        : node(&owner)
    {
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] Node& GetNode() const noexcept { return *node; }

    // Local (relative to the parent)
    [[nodiscard]] glm::vec3 LocalPosition() const noexcept { return localPosition; }
    void SetLocalPosition(glm::vec3 position);
    [[nodiscard]] glm::quat LocalRotation() const noexcept { return localRotation; }
    void SetLocalRotation(glm::quat rotation);
    [[nodiscard]] glm::vec3 LocalEuler() const;
    void SetLocalEuler(glm::vec3 degrees);
    [[nodiscard]] glm::vec3 LocalScale() const noexcept { return localScale; }
    void SetLocalScale(glm::vec3 scale);
    // Position, rotation (with the Euler angles it was given) and scale of another transform,
    // bit for bit.
    void CopyLocal(const Transform& other);

    // World
    [[nodiscard]] glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    [[nodiscard]] glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    [[nodiscard]] glm::vec3 Euler() const;
    void SetEuler(glm::vec3 degrees);
    // Scale as seen in the world (exact only without skew).
    [[nodiscard]] glm::vec3 LossyScale() const;

    [[nodiscard]] const glm::mat4& WorldMatrix() const;
    [[nodiscard]] glm::mat4 LocalMatrix() const;
    // Changes every time the world matrix changes; caches keyed on it stay valid until then.
    [[nodiscard]] std::uint64_t WorldVersion() const;

    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 local) const;
    [[nodiscard]] glm::vec3 Forward() const; // world -z of this node
    [[nodiscard]] glm::vec3 Up() const;
    [[nodiscard]] glm::vec3 Right() const;

    // Moves in the node's own axes.
    void Translate(glm::vec3 localOffset);
    void Rotate(glm::vec3 localEulerDegrees);
    // Turns the node so that its forward (-z) points at the world point, its up as close to
    // worldUp as the view allows.
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = glm::vec3(0.0f, 1.0f, 0.0f));

    // Hierarchy. keepWorld keeps the world position, rotation and scale across the change.
    [[nodiscard]] Transform* Parent() const noexcept { return parent; }
    void SetParent(Transform* newParent, bool keepWorld = true);
    [[nodiscard]] std::size_t ChildCount() const noexcept { return children.size(); }
    [[nodiscard]] Transform& Child(std::size_t index) const { return *children.at(index); }
    [[nodiscard]] const std::vector<Transform*>& Children() const noexcept { return children; }
    [[nodiscard]] std::size_t SiblingIndex() const noexcept;
    void SetSiblingIndex(std::size_t index);
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const noexcept;

    [[nodiscard]] static glm::quat EulerToQuat(glm::vec3 degrees);
    [[nodiscard]] static glm::vec3 QuatToEuler(glm::quat rotation);

private:
    friend class Engine;
    friend class Node;
    void MarkDirty() noexcept;
    void DetachFromParent() noexcept;

    Node* node;
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    std::optional<glm::vec3> eulerHint;

    mutable glm::mat4 world{1.0f};
    mutable std::uint64_t version = 0;
    mutable bool dirty = true;
};

} // namespace platform

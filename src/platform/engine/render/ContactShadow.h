#pragma once

// The soft dark patch under a standing object, where it meets the surface it stands on: an
// ellipse of the given size at the node's origin, flat in its parent's XZ plane. It shows only
// while the MeshVisual on the same node draws, so an object hidden by its renderer leaves no
// patch behind. Lift (0 resting, 1 held up high) fades and widens it for an object taken off its
// surface.

#include "platform/engine/Component.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace platform {

struct ContactShadowDraw;

class ContactShadow final : public Component {
public:
    ContactShadow() = default;
    ContactShadow(glm::vec2 patchSize, float darkness)
        : size(patchSize)
        , strength(darkness)
    {
    }

    [[nodiscard]] glm::vec2 Size() const noexcept { return size; }
    [[nodiscard]] float Strength() const noexcept { return strength; }
    [[nodiscard]] float Lift() const noexcept { return lift; }
    void SetLift(float amount) noexcept { lift = amount; }

    // Size, strength and lift.
    [[nodiscard]] std::unique_ptr<Component> MakeCopy() const override;

    // Appends this frame's patch when the node's renderer draws.
    void AppendDraw(std::vector<ContactShadowDraw>& out) const;

private:
    void OnCreate() override;
    void OnRemove() override;

    glm::vec2 size{0.5f, 0.5f};
    float strength = 0.55f;
    float lift = 0.0f;
};

} // namespace platform

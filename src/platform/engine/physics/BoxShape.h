#pragma once

// A box collider: center and size in the node's local space, so the node's world transform
// (rotation and scale included) orients it. It takes part in ray casts on its node's layer
// while enabled and active.

#include "platform/engine/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace platform {

class BoxShape final : public Component {
public:
    BoxShape() = default;
    explicit BoxShape(glm::vec3 boxSize, glm::vec3 boxCenter = glm::vec3(0.0f))
        : center(boxCenter)
        , size(boxSize)
    {
    }

    [[nodiscard]] glm::vec3 Center() const noexcept { return center; }
    void SetCenter(glm::vec3 localCenter) noexcept { center = localCenter; }
    [[nodiscard]] glm::vec3 Size() const noexcept { return size; }
    void SetSize(glm::vec3 localSize) noexcept { size = localSize; }
    [[nodiscard]] bool Enabled() const noexcept { return enabled; }
    void SetEnabled(bool on) noexcept { enabled = on; }

    // Centre, size and enable.
    [[nodiscard]] std::unique_ptr<Component> MakeCopy() const override;

    // The world-to-local matrix, recomputed only when the node has moved.
    [[nodiscard]] const glm::mat4& WorldToLocal() const;

private:
    void OnCreate() override;
    void OnRemove() override;

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool enabled = true;
    mutable glm::mat4 worldToLocal{1.0f};
    mutable std::uint64_t cachedVersion = 0;
};

} // namespace platform

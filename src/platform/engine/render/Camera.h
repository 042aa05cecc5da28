#pragma once

// A perspective camera at its node, looking along the node's -z (with no rotation: world -z,
// so +z is towards the player). The aspect comes from the Display. Screen points are pixels of
// the Display, origin top-left, y down; a screen depth is the distance in front of the camera
// along its view axis.

#include "platform/engine/Component.h"
#include "platform/engine/physics/PhysicsTypes.h"

#include <glm/glm.hpp>

namespace platform {

class Camera final : public Component {
public:
    Camera() = default;

    [[nodiscard]] float FieldOfView() const noexcept { return fieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) noexcept { fieldOfView = degrees; }
    [[nodiscard]] float NearClip() const noexcept { return nearClip; }
    void SetNearClip(float distance) noexcept { nearClip = distance; }
    [[nodiscard]] float FarClip() const noexcept { return farClip; }
    void SetFarClip(float distance) noexcept { farClip = distance; }
    // The main camera is the first active camera marked main.
    [[nodiscard]] bool IsMain() const noexcept { return isMain; }
    void SetMain(bool main) noexcept { isMain = main; }

    [[nodiscard]] float Aspect() const noexcept;
    [[nodiscard]] glm::mat4 View() const;
    [[nodiscard]] glm::mat4 Projection() const;

    // x, y in pixels; z the depth in front of the camera (negative behind it).
    [[nodiscard]] glm::vec3 WorldToScreen(glm::vec3 world) const;
    [[nodiscard]] glm::vec3 ScreenToWorld(glm::vec3 screen) const;
    // From the near plane through the screen point.
    [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screen) const;

private:
    [[nodiscard]] glm::mat4 CameraToWorld() const;
    [[nodiscard]] glm::vec2 ScreenSize() const noexcept;

    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool isMain = true;
};

} // namespace platform

/*
 * Converts between world space and display pixels for a perspective camera. CameraToWorld supplies
 * the pose that View inverts; WorldToScreen and ScreenToWorld are inverse mappings built on the
 * same field of view, aspect and display size, so a change to one needs its mirror in the other.
 */
#include "platform/engine/render/Camera.h"

#include "platform/engine/Display.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace platform {

glm::vec2 Camera::ScreenSize() const noexcept
{
    const Display& display = GetEngine().GetDisplay();
    return {static_cast<float>(display.Width()), static_cast<float>(display.Height())};
}

float Camera::Aspect() const noexcept
{
    return GetEngine().GetDisplay().Aspect();
}

// The camera's own frame without its scale, so a scaled parent never skews the view.
glm::mat4 Camera::CameraToWorld() const
{
    const Transform& transform = GetNode().GetTransform();
    return glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
}

glm::mat4 Camera::View() const
{
    return glm::inverse(CameraToWorld());
}

glm::mat4 Camera::Projection() const
{
    return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

glm::vec3 Camera::WorldToScreen(glm::vec3 world) const
{
    const glm::vec3 view(View() * glm::vec4(world, 1.0f));
    // The camera looks along -z, so negating gives a positive depth in front.
    const float depth = -view.z;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec2 size = ScreenSize();
    // A point in the camera's own plane has no projection; it gets the screen centre and depth 0
    // instead of a division by zero.
    if (std::abs(depth) < 1e-12f) {
        return {size.x * 0.5f, size.y * 0.5f, 0.0f};
    }
    const float ndcX = view.x / (depth * tanHalf * Aspect());
    const float ndcY = view.y / (depth * tanHalf);
    // Maps -1..1 to pixels and flips y: ndcY = 1 is row 0, ndcY = 0 the middle of the height.
    return {(ndcX + 1.0f) * 0.5f * size.x, (1.0f - ndcY) * 0.5f * size.y, depth};
}

glm::vec3 Camera::ScreenToWorld(glm::vec3 screen) const
{
    const glm::vec2 size = ScreenSize();
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float ndcX = screen.x / size.x * 2.0f - 1.0f;
    const float ndcY = 1.0f - screen.y / size.y * 2.0f;
    const float depth = screen.z;
    const glm::vec4 view(ndcX * depth * tanHalf * Aspect(), ndcY * depth * tanHalf, -depth, 1.0f);
    return glm::vec3(CameraToWorld() * view);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const
{
    const glm::vec3 nearPoint = ScreenToWorld({screen.x, screen.y, nearClip});
    // Any second depth on the same pixel lies on the same line; one unit further keeps the
    // difference from being zero. Hit distances along this ray count from the near plane, not from
    // the camera.
    const glm::vec3 farPoint = ScreenToWorld({screen.x, screen.y, nearClip + 1.0f});
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

} // namespace platform

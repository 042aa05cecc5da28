#pragma once

// A screen marker that keeps over a world object: whenever the primary pointer goes down, the
// marker's rectangle moves to the screen point of the object, seen by the main camera.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <glm/glm.hpp>

namespace platform {
class Camera;
class Node;
class UiCanvas;
class UiRect;
} // namespace platform

namespace tarvo {

class Star final : public platform::Component {
public:
    platform::Ref<platform::UiCanvas> currentCanvas;
    platform::Ref<platform::UiRect> starTransform;
    platform::Ref<platform::Node> refTransform;

    // The point, in the canvas's pixels (y up), over which position shows on the screen. Our
    // canvases are screen overlays, so the rectangle's own camera plays no part.
    [[nodiscard]] static glm::vec2 WorldToCanvasPosition(const platform::UiCanvas* canvas,
        const platform::UiRect& canvasRect, const platform::Camera& camera, glm::vec3 position);

private:
    void Tick(float dt) override;
};

} // namespace tarvo

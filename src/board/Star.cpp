#include "board/Star.h"

#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiRect.h"

namespace tarvo {

glm::vec2 Star::WorldToCanvasPosition(const platform::UiCanvas* /*canvas*/,
    const platform::UiRect& canvasRect, const platform::Camera& camera, glm::vec3 position)
{
    // A screen-overlay canvas's world space is the screen itself (pixels, y up), so the local
    // point of the rectangle, taken back out through the canvas, is the screen point.
    const glm::vec3 screen = camera.WorldToScreen(position);
    const float height = static_cast<float>(canvasRect.GetEngine().GetDisplay().Height());
    const platform::UiFrame frame = canvasRect.Frame();
    return frame.ToWorld(frame.ToLocal({screen.x, height - screen.y}));
}

void Star::Tick(float /*dt*/)
{
    if (!GetEngine().GetInput().PointerPressedThisFrame() || !starTransform || !refTransform) {
        return;
    }
    const platform::Camera* camera = GetEngine().MainCamera();
    if (camera == nullptr) {
        return;
    }
    platform::UiRect& rect = *starTransform;
    const glm::vec2 target
        = WorldToCanvasPosition(currentCanvas.Get(), rect, *camera, refTransform->GetTransform().Position());
    // Move the rectangle by the distance between its pivot and the target, in its parent's units.
    const platform::UiFrame frame = rect.Frame();
    const glm::vec2 pivot = frame.ToWorld({0.0f, 0.0f});
    const glm::vec2 shift = (target - pivot) / frame.scale;
    rect.SetPivotPosition(rect.PivotPosition() + shift);
}

} // namespace tarvo

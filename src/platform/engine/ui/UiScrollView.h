#pragma once

// Scrolls a content rectangle inside a viewport (the scroll view's own rectangle unless set). The
// viewport clips the content, for drawing and for taps. Dragging the pointer from anywhere inside
// moves the content along the allowed axes; a press that turns into a drag is taken from the button
// under it. Clamped movement keeps the content covering the viewport (a content shorter than the
// viewport sits at its top-left); on release the content glides on and slows down unless stopped.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <glm/vec2.hpp>

namespace platform {

class UiRect;

class UiScrollView final : public Component {
public:
    [[nodiscard]] UiRect* Content() const { return content.Get(); }
    void SetContent(UiRect* rect);
    [[nodiscard]] UiRect& Viewport() const;
    // Null: the scroll view's own rectangle. The viewport is made to clip its children.
    void SetViewport(UiRect* rect);

    [[nodiscard]] bool Vertical() const noexcept { return vertical; }
    void SetVertical(bool value) noexcept { vertical = value; }
    [[nodiscard]] bool Horizontal() const noexcept { return horizontal; }
    void SetHorizontal(bool value) noexcept { horizontal = value; }
    // Clamped (the default): the content never leaves a gap inside the viewport.
    [[nodiscard]] bool Clamped() const noexcept { return clamped; }
    void SetClamped(bool value) noexcept { clamped = value; }
    [[nodiscard]] bool Glides() const noexcept { return glides; }
    void SetGlides(bool value) noexcept { glides = value; }
    // After a release the content glides on, keeping this share of its speed per second.
    void SetGlideDecay(float value) noexcept { glideDecay = value; }

    // Content units per second; Stop ends a glide.
    [[nodiscard]] glm::vec2 Velocity() const noexcept { return velocity; }
    void Stop() noexcept { velocity = glm::vec2(0.0f); }
    [[nodiscard]] bool IsDragging() const noexcept { return dragging; }

    // 1 at the top, 0 at the bottom (1 when the content fits).
    [[nodiscard]] float VerticalScroll() const;
    void SetVerticalScroll(float value);
    // 0 at the left, 1 at the right (0 when the content fits).
    [[nodiscard]] float HorizontalScroll() const;
    void SetHorizontalScroll(float value);
    // 1 at the top: where a freshly filled list starts.
    void ScrollToTop() { SetVerticalScroll(1.0f); }
    // Brings a clamped content back inside now (also done after every frame).
    void Clamp();

    // The tap router drives drags; points are screen pixels, y down.
    void BeginDrag(glm::vec2 screenPoint);
    void Drag(glm::vec2 screenPoint);
    void EndDrag();

protected:
    void OnCreate() override;
    void OnRemove() override;
    void OnDeactivate() override;
    void Tick(float dt) override;
    void LateTick(float dt) override;

private:
    // Layout pixels the content must move to be inside the viewport (clamped movement).
    [[nodiscard]] glm::vec2 OutOfBounds() const;
    [[nodiscard]] glm::vec2 PixelsPerContentUnit() const;
    void MoveContentPixels(glm::vec2 pixels);

    UiRect* rect = nullptr;
    Ref<UiRect> content;
    Ref<UiRect> viewport;
    glm::vec2 velocity{0.0f};
    glm::vec2 dragStartPointer{0.0f};
    glm::vec2 dragStartPosition{0.0f};
    glm::vec2 lastPointer{0.0f};
    double lastPointerTime = 0;
    float glideDecay = 0.135f;
    bool vertical = true;
    bool horizontal = false;
    bool glides = true;
    bool clamped = true;
    bool dragging = false;
};

} // namespace platform

#pragma once

// The UI of one engine: it produces the UI part of each frame's draw list and routes pointer,
// key and text input. A press goes to the top-most graphic that catches taps (canvas sorting
// order, then tree order; groups that do not block taps let it through to what is behind), and
// from there to the nearest button or text field at or above it. A press that moves further than
// the drag threshold inside a scroll view becomes a drag of that scroll view and the button's
// press is cancelled. Typed text and Return and Escape go to the focused text field.
//
// Made by whoever makes the engine (the game, the tests), right after it, and gone before it.
// Making it also registers the UI components for templates.

#include "platform/engine/Ref.h"
#include "platform/engine/input/InputTypes.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/UiTree.h"

#include <glm/vec2.hpp>

namespace platform {

class Engine;
class UiRect;
class UiScrollView;
class UiTextField;

class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The system installed on the engine, or null.
    [[nodiscard]] static UiSystem* For(const Engine& engine);
    [[nodiscard]] Engine& GetEngine() const noexcept { return *engine; }

    // Appends the UI draw commands for the current state (the engine's collector calls this).
    void Collect(FrameDrawList& frame);
    // The rectangle of the top-most graphic that would take a press at the point (screen
    // pixels, y down), or null.
    [[nodiscard]] UiRect* HitTest(glm::vec2 screenPoint);
    // The input hook: true when the UI takes the event.
    bool HandleEvent(const InputEvent& event);

    [[nodiscard]] UiTextField* Focused() const noexcept { return focused.Get(); }
    // The previous field ends editing.
    void SetFocus(UiTextField* field);

    // Screen pixels a press must move before a scroll view takes it as a drag.
    [[nodiscard]] float DragThreshold() const noexcept { return dragThreshold; }
    void SetDragThreshold(float pixels) noexcept { dragThreshold = pixels; }
    // What the current press landed on (null when none is down).
    [[nodiscard]] UiRect* PressedRect() const noexcept { return pressedRect.Get(); }

private:
    bool PointerDown(glm::vec2 point);
    bool PointerMove(glm::vec2 point);
    bool PointerUp(glm::vec2 point);
    void CancelPress();
    [[nodiscard]] static UiRect* TargetAbove(UiRect* rect);
    [[nodiscard]] static UiScrollView* ScrollAbove(UiRect* rect);

    Engine* engine;
    UiTree tree;
    Ref<UiRect> pressedRect;
    Ref<UiRect> targetRect;
    Ref<UiScrollView> scroll;
    Ref<UiTextField> focused;
    glm::vec2 pressPoint{0.0f};
    float dragThreshold = 10.0f;
    bool pressing = false;
    bool dragging = false;
};

} // namespace platform

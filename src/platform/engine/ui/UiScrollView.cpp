/*
 * Scrolls by rewriting the content's pivot position, whether the move comes from a drag, a glide
 * or a scroll setter. Pivot positions and velocity are in the units of the content's parent, while
 * bounds are compared in layout pixels, and PixelsPerContentUnit converts between the two. The
 * calls of a drag go BeginDrag, Drag, EndDrag; Drag leaves a smoothed velocity behind, which Tick
 * then spends as a glide.
 */
#include "platform/engine/ui/UiScrollView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Speeds under this many content units per second stop the glide.
constexpr float restingSpeed = 1.0f;

} // namespace

void UiScrollView::OnCreate()
{
    rect = &UiRect::On(GetNode());
    rect->MutableParts().scrollView = this;
    rect->SetClipsChildren(true);
}

void UiScrollView::OnRemove()
{
    if (rect != nullptr && rect->Parts().scrollView == this) {
        rect->MutableParts().scrollView = nullptr;
    }
}

// Forgets a drag in progress, so later Drag calls do nothing until BeginDrag runs again.
void UiScrollView::OnDeactivate()
{
    dragging = false;
    Stop();
}

void UiScrollView::SetContent(UiRect* value)
{
    content = Ref<UiRect>(value);
}

UiRect& UiScrollView::Viewport() const
{
    if (UiRect* chosen = viewport.Get()) {
        return *chosen;
    }
    return *rect;
}

void UiScrollView::SetViewport(UiRect* value)
{
    viewport = Ref<UiRect>(value);
    // Viewport() turns a null choice into the scroll view's own rectangle, so the flag lands on
    // whichever one is in use.
    Viewport().SetClipsChildren(true);
}

// The scale is the parent's, because a pivot position is measured in the parent's units and the
// content's own scale does not affect it. Zero components become 1, since callers divide by the
// result.
glm::vec2 UiScrollView::PixelsPerContentUnit() const
{
    const UiRect* item = content.Get();
    const UiRect* parent = item != nullptr ? item->ParentRect() : nullptr;
    const glm::vec2 scale = parent != nullptr ? parent->Frame().scale : glm::vec2(1.0f);
    return {scale.x != 0 ? scale.x : 1.0f, scale.y != 0 ? scale.y : 1.0f};
}

void UiScrollView::MoveContentPixels(glm::vec2 pixels)
{
    if (UiRect* item = content.Get()) {
        item->SetPivotPosition(item->PivotPosition() + pixels / PixelsPerContentUnit());
    }
}

glm::vec2 UiScrollView::OutOfBounds() const
{
    const UiRect* item = content.Get();
    if (item == nullptr) {
        return glm::vec2(0.0f);
    }
    const UiArea view = Viewport().WorldArea();
    const UiArea area = item->WorldArea();
    // The shift is in layout pixels, y up. For a view from 0 to 100 and a content from 50 to 350,
    // the bottom edge leaves a gap of 50, so shift.y is -50. Content that fits takes the first
    // branch on its axis and is pinned to the leading edge.
    glm::vec2 shift{0.0f};
    // Horizontally the content's left edge leads, vertically its top edge.
    if (area.Width() <= view.Width() || area.min.x > view.min.x) {
        shift.x = view.min.x - area.min.x;
    } else if (area.max.x < view.max.x) {
        shift.x = view.max.x - area.max.x;
    }
    if (area.Height() <= view.Height() || area.max.y < view.max.y) {
        shift.y = view.max.y - area.max.y;
    } else if (area.min.y > view.min.y) {
        shift.y = view.min.y - area.min.y;
    }
    return shift;
}

void UiScrollView::Clamp()
{
    if (!clamped) {
        return;
    }
    const glm::vec2 shift = OutOfBounds();
    if (shift.x != 0 || shift.y != 0) {
        MoveContentPixels(shift);
        // Speed is dropped just on the axis that hit its bound, so a glide along the other one
        // goes on.
        if (shift.x != 0) {
            velocity.x = 0;
        }
        if (shift.y != 0) {
            velocity.y = 0;
        }
    }
}

float UiScrollView::VerticalScroll() const
{
    const UiRect* item = content.Get();
    if (item == nullptr) {
        return 1.0f;
    }
    const UiArea view = Viewport().WorldArea();
    const UiArea area = item->WorldArea();
    const float range = area.Height() - view.Height();
    if (range <= 0) {
        return 1.0f;
    }
    // With a content 300 high in a view of 100 the range is 200; a content top 50 above the view's
    // top gives 1 - 50 / 200 = 0.75.
    return 1.0f - (area.max.y - view.max.y) / range;
}

// Places the content's top edge above the view's top by the scrolled part of the range; when the
// content fits, the range is 0 and the tops line up. Velocity is left alone, so a running glide
// carries on from the new place.
void UiScrollView::SetVerticalScroll(float value)
{
    const UiRect* item = content.Get();
    if (item == nullptr) {
        return;
    }
    const UiArea view = Viewport().WorldArea();
    const UiArea area = item->WorldArea();
    const float range = std::max(area.Height() - view.Height(), 0.0f);
    const float top = view.max.y + (1.0f - std::clamp(value, 0.0f, 1.0f)) * range;
    MoveContentPixels({0, top - area.max.y});
}

float UiScrollView::HorizontalScroll() const
{
    const UiRect* item = content.Get();
    if (item == nullptr) {
        return 0.0f;
    }
    const UiArea view = Viewport().WorldArea();
    const UiArea area = item->WorldArea();
    const float range = area.Width() - view.Width();
    if (range <= 0) {
        return 0.0f;
    }
    return (view.min.x - area.min.x) / range;
}

void UiScrollView::SetHorizontalScroll(float value)
{
    const UiRect* item = content.Get();
    if (item == nullptr) {
        return;
    }
    const UiArea view = Viewport().WorldArea();
    const UiArea area = item->WorldArea();
    const float range = std::max(area.Width() - view.Width(), 0.0f);
    // Value 0.5 with a content 500 wide in a view of 300 puts the left edge 100 pixels left of the
    // view's.
    const float left = view.min.x - std::clamp(value, 0.0f, 1.0f) * range;
    MoveContentPixels({left - area.min.x, 0});
}

void UiScrollView::BeginDrag(glm::vec2 screenPoint)
{
    const UiRect* item = content.Get();
    if (item == nullptr) {
        return;
    }
    dragging = true;
    // Catching a gliding content halts it at once.
    velocity = glm::vec2(0.0f);
    dragStartPointer = screenPoint;
    dragStartPosition = item->PivotPosition();
    lastPointer = screenPoint;
    lastPointerTime = GetEngine().GetClock().RealTime();
}

// The position is worked out from the start of the drag and not from the last event, so errors do
// not add up. A pointer pulled 50 pixels past a bound has to come 50 back before the content moves
// again.
void UiScrollView::Drag(glm::vec2 screenPoint)
{
    UiRect* item = content.Get();
    if (!dragging || item == nullptr) {
        return;
    }
    // Screen y grows downwards, layout y upwards.
    const glm::vec2 moved{screenPoint.x - dragStartPointer.x, dragStartPointer.y - screenPoint.y};
    glm::vec2 delta = moved / PixelsPerContentUnit();
    if (!horizontal) {
        delta.x = 0;
    }
    if (!vertical) {
        delta.y = 0;
    }
    const glm::vec2 before = item->PivotPosition();
    item->SetPivotPosition(dragStartPosition + delta);
    Clamp();

    const double now = GetEngine().GetClock().RealTime();
    const auto elapsed = static_cast<float>(now - lastPointerTime);
    // Two events at the same time leave the velocity as it was and avoid a division by zero. Speed
    // is measured after clamping, so pushing against a bound adds none. The new speed weighs ten
    // times the elapsed seconds: 0.16 after 16 ms, and 1 from 0.1 s on.
    if (elapsed > 0) {
        const glm::vec2 speed = (item->PivotPosition() - before) / elapsed;
        // Smoothed, so one jittery event does not decide the glide.
        velocity = glm::mix(velocity, speed, std::min(elapsed * 10.0f, 1.0f));
    }
    lastPointer = screenPoint;
    lastPointerTime = now;
}

void UiScrollView::EndDrag()
{
    dragging = false;
    if (!glides) {
        Stop();
    }
}

void UiScrollView::Tick(float /*dt*/)
{
    UiRect* item = content.Get();
    if (dragging || !glides || item == nullptr) {
        return;
    }
    // Both axes must be slow before the glide ends.
    if (std::abs(velocity.x) < restingSpeed && std::abs(velocity.y) < restingSpeed) {
        velocity = glm::vec2(0.0f);
        return;
    }
    // Scrolling is UI: it runs on real time, so it glides while the game is paused too.
    const float dt = GetEngine().GetClock().UnscaledDeltaTime();
    // Raising the decay to the frame time makes the slowdown independent of the frame rate: at
    // 0.135, a speed of 1000 is 135 after one second, however many frames that took.
    velocity *= std::pow(glideDecay, dt);
    item->SetPivotPosition(item->PivotPosition() + velocity * dt);
    Clamp();
}

// Catches content or a viewport that was resized or moved outside the scroll view's own methods.
// During a drag, Drag does the clamping.
void UiScrollView::LateTick(float /*dt*/)
{
    if (!dragging) {
        Clamp();
    }
}

} // namespace platform

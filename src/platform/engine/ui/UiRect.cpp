/*
 * Holds a node's anchors, offsets and pivot and solves them into a frame on demand. Frame recurses
 * through the parent rectangles until a root canvas or the bare screen supplies the base, and the
 * size, the areas and the point check are derived from its result. No solved value is stored, so a
 * change shows in the next call, at the cost of a walk to the root.
 */
#include "platform/engine/ui/UiRect.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiLayout.h"

namespace platform {

UiRect& UiRect::On(Node& node)
{
    if (auto* existing = node.GetComponent<UiRect>()) {
        return *existing;
    }
    return node.AddComponent<UiRect>();
}

UiRect* UiRect::Nearest(const Node& node)
{
    for (const Node* at = &node; at != nullptr; at = at->Parent()) {
        if (auto* rect = at->GetComponent<UiRect>()) {
            return rect;
        }
    }
    return nullptr;
}

void UiRect::OnCreate()
{
    // The newer rectangle's placement replaces the first one's, while clipping stays on if either
    // of them had it.
    for (UiRect* other : GetNode().GetComponents<UiRect>()) {
        if (other != this) {
            other->anchoring = anchoring;
            other->clipsChildren = other->clipsChildren || clipsChildren;
            Remove();
            return;
        }
    }
}

void UiRect::SetAnchors(glm::vec2 lower, glm::vec2 upper) noexcept
{
    anchoring.lowerAnchor = lower;
    anchoring.upperAnchor = upper;
}

void UiRect::SetOffsets(glm::vec2 lower, glm::vec2 upper) noexcept
{
    anchoring.lowerOffset = lower;
    anchoring.upperOffset = upper;
}

glm::vec2 UiRect::ExtraSize() const noexcept
{
    return anchoring.upperOffset - anchoring.lowerOffset;
}

// The position has to be read before the offsets change, since it is computed from them. With
// offsets -50 and 50 and pivot 0.5 the position is 0, so a size of 200 gives offsets -100 and 100.
void UiRect::SetExtraSize(glm::vec2 value) noexcept
{
    const glm::vec2 position = PivotPosition();
    anchoring.lowerOffset = position - value * anchoring.pivot;
    anchoring.upperOffset = anchoring.lowerOffset + value;
}

glm::vec2 UiRect::PivotPosition() const noexcept
{
    // Where the pivot lands, measured from the point the anchors put the pivot at.
    return anchoring.lowerOffset + ExtraSize() * anchoring.pivot;
}

// Both offsets move by the same amount, which keeps their difference, the size. Offsets 10 and 110
// with pivot 0.5 put the pivot at 60; setting it to 0 shifts them to -50 and 50.
void UiRect::SetPivotPosition(glm::vec2 value) noexcept
{
    const glm::vec2 shift = value - PivotPosition();
    anchoring.lowerOffset += shift;
    anchoring.upperOffset += shift;
}

glm::vec2 UiRect::LocalScale() const
{
    const glm::vec3 scale = GetTransform().LocalScale();
    return {scale.x, scale.y};
}

void UiRect::SetLocalScale(glm::vec2 value)
{
    // The current scale is read first so that z goes back unchanged.
    const glm::vec3 scale = GetTransform().LocalScale();
    GetTransform().SetLocalScale({value.x, value.y, scale.z});
}

// The upper offset is negated so that a positive inset shrinks the rectangle: 10 inside a parent
// 100 wide leaves 80.
void UiRect::Stretch(float inset) noexcept
{
    anchoring.lowerAnchor = glm::vec2(0.0f);
    anchoring.upperAnchor = glm::vec2(1.0f);
    anchoring.lowerOffset = glm::vec2(inset);
    anchoring.upperOffset = glm::vec2(-inset);
}

// Scale and displacement come from the Transform and overwrite those two fields of the stored
// record, so values kept there have no effect on the layout.
UiAnchoring UiRect::Anchoring() const
{
    UiAnchoring result = anchoring;
    result.localScale = LocalScale();
    const glm::vec3 position = GetTransform().LocalPosition();
    result.displacement = {position.x, position.y};
    return result;
}

UiFrame UiRect::Frame() const
{
    // Ends the recursion. A root canvas ignores its own anchoring, while a canvas that is not the
    // root is solved against its parent like other rectangles.
    if (parts.canvas != nullptr && parts.canvas->IsRoot()) {
        return parts.canvas->RootFrame();
    }
    if (const UiRect* parent = ParentRect()) {
        return UiLayout::Solve(parent->Frame(), Anchoring());
    }
    // Outside any canvas: laid out against the bare screen, one pixel per unit.
    const Display& display = GetEngine().GetDisplay();
    return UiLayout::Solve(
        UiLayout::CanvasFrame(
            {static_cast<float>(display.Width()), static_cast<float>(display.Height())}, 1.0f),
        Anchoring());
}

glm::vec2 UiRect::Size() const
{
    return Frame().local.Size();
}

UiArea UiRect::WorldArea() const
{
    return Frame().World();
}

ScreenRect UiRect::ScreenArea() const
{
    const UiArea flipped
        = UiLayout::FlipY(WorldArea(), static_cast<float>(GetEngine().GetDisplay().Height()));
    return {flipped.min.x, flipped.min.y, flipped.Width(), flipped.Height()};
}

// The point is brought into y-up layout space instead of flipping the area. Points on the edge
// count as inside, and clipping by parents is not considered here.
bool UiRect::ContainsScreenPoint(glm::vec2 screenPoint) const
{
    const float height = static_cast<float>(GetEngine().GetDisplay().Height());
    return WorldArea().Contains(UiLayout::FlipY(screenPoint, height));
}

UiRect* UiRect::ParentRect() const
{
    const Node* parent = GetNode().Parent();
    return parent != nullptr ? Nearest(*parent) : nullptr;
}

UiCanvas* UiRect::Canvas() const
{
    for (const UiRect* at = this; at != nullptr; at = at->ParentRect()) {
        if (at->parts.canvas != nullptr) {
            return at->parts.canvas;
        }
    }
    return nullptr;
}

} // namespace platform

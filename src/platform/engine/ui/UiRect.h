#pragma once

// The rectangle of a UI node: where it sits in its parent rectangle (anchors, offsets, pivot)
// and its local scale (the node Transform's x and y scale, so scale tweens work on UI too). The
// Transform's local x and y position moves the rectangle on top of its layout, in the parent's
// units, so local and relative move tweens slide UI elements; layout never writes it, and the
// Transform's rotation and z are not used by the UI.
// Solving walks up to the canvas, so a rectangle always reads its current place; nothing needs a
// layout pass first. Every UI component on a node reaches the others through its UiRect, and a
// node has one: a second rectangle added to a node (a template that lists it after an image)
// hands its placement to the first and goes.

#include "platform/engine/Component.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/UiLayoutTypes.h"

namespace platform {

class Node;
class OpacityGroup;
class UiCanvas;
class UiGraphic;
class UiPointerTarget;
class UiScaler;
class UiScrollView;

// The UI components of one node, kept by its rectangle (the engine finds components by exact
// type, and a graphic may be any type derived from UiGraphic).
struct UiParts {
    UiCanvas* canvas = nullptr;
    UiScaler* scaler = nullptr;
    OpacityGroup* group = nullptr;
    UiGraphic* graphic = nullptr;
    UiPointerTarget* target = nullptr;
    UiScrollView* scrollView = nullptr;
};

class UiRect final : public Component {
public:
    // The node's rectangle, added when it has none.
    static UiRect& On(Node& node);
    // The rectangle of the node or of its nearest ancestor that has one.
    [[nodiscard]] static UiRect* Nearest(const Node& node);

    // Placement. The lower anchor and offset place the bottom-left corner, the upper ones the
    // top-right. Defaults: anchored and pivoted at the parent's centre, 100 x 100 units.
    [[nodiscard]] glm::vec2 LowerAnchor() const noexcept { return anchoring.lowerAnchor; }
    [[nodiscard]] glm::vec2 UpperAnchor() const noexcept { return anchoring.upperAnchor; }
    void SetLowerAnchor(glm::vec2 value) noexcept { anchoring.lowerAnchor = value; }
    void SetUpperAnchor(glm::vec2 value) noexcept { anchoring.upperAnchor = value; }
    void SetAnchors(glm::vec2 lower, glm::vec2 upper) noexcept;
    [[nodiscard]] glm::vec2 Pivot() const noexcept { return anchoring.pivot; }
    void SetPivot(glm::vec2 value) noexcept { anchoring.pivot = value; }
    [[nodiscard]] glm::vec2 LowerOffset() const noexcept { return anchoring.lowerOffset; }
    [[nodiscard]] glm::vec2 UpperOffset() const noexcept { return anchoring.upperOffset; }
    void SetLowerOffset(glm::vec2 value) noexcept { anchoring.lowerOffset = value; }
    void SetUpperOffset(glm::vec2 value) noexcept { anchoring.upperOffset = value; }
    void SetOffsets(glm::vec2 lower, glm::vec2 upper) noexcept;
    // Upper offset minus lower offset: the size beyond what the anchors span. Setting it keeps
    // the pivot position.
    [[nodiscard]] glm::vec2 ExtraSize() const noexcept;
    void SetExtraSize(glm::vec2 value) noexcept;
    // Where the pivot sits, measured from the point the anchors give it. Setting it keeps the
    // size.
    [[nodiscard]] glm::vec2 PivotPosition() const noexcept;
    void SetPivotPosition(glm::vec2 value) noexcept;
    [[nodiscard]] glm::vec2 LocalScale() const;
    void SetLocalScale(glm::vec2 value);
    // Anchors (0,0)-(1,1) with the given inset on every side.
    void Stretch(float inset = 0) noexcept;
    [[nodiscard]] UiAnchoring Anchoring() const;

    // Solved placement.
    [[nodiscard]] UiFrame Frame() const;
    // Width and height in the rectangle's own units.
    [[nodiscard]] glm::vec2 Size() const;
    // Pixels, y up from the bottom of the screen.
    [[nodiscard]] UiArea WorldArea() const;
    // Pixels, y down from the top: what draw commands and pointer events use.
    [[nodiscard]] ScreenRect ScreenArea() const;
    [[nodiscard]] bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // Tree
    [[nodiscard]] UiRect* ParentRect() const;
    // The canvas on this node or the nearest above it.
    [[nodiscard]] UiCanvas* Canvas() const;

    // Children are drawn and tapped only inside this rectangle (a scroll view's viewport).
    [[nodiscard]] bool ClipsChildren() const noexcept { return clipsChildren; }
    void SetClipsChildren(bool clips) noexcept { clipsChildren = clips; }

    // The node's other UI components; they register themselves here.
    [[nodiscard]] const UiParts& Parts() const noexcept { return parts; }
    [[nodiscard]] UiParts& MutableParts() noexcept { return parts; }

protected:
    void OnCreate() override;

private:
    UiAnchoring anchoring;
    UiParts parts;
    bool clipsChildren = false;
};

} // namespace platform

/*
 * Creates the interface's nodes, sets up their components and hands back a reference to the main
 * one. Image, Panel, Icon and Label are all placed through Rect, so the meaning of anchor, pos and
 * size is settled there once. Button is a Panel with a click component and, when it has a caption,
 * a Label inside. Caption finds that label again by its node name, and PlaceOf and SetPlace work
 * on the same pivot position that Rect sets up.
 */
#include "session/Theme.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"

namespace tarvo {

platform::UiCanvas& Theme::Canvas(platform::Engine& engine, const CanvasOptions& options)
{
    platform::Node& node = engine.CreateNode(options.name);
    auto& canvas = node.AddComponent<platform::UiCanvas>();
    canvas.SetSortingOrder(options.sortingOrder);
    node.AddComponent<platform::UiScaler>();
    return canvas;
}

// Both anchors are the same point, so the offsets alone fix the size, whatever the size of the
// parent. For pos {0, -70} and size {100, 40} they run from {-50, -90} to {50, -50}; with the
// pivot in the middle, its position is pos itself.
platform::UiRect& Theme::Rect(platform::Node& parent, const RectOptions& options)
{
    platform::Node& node = parent.GetEngine().CreateNode(options.name, &parent);
    platform::UiRect& rect = platform::UiRect::On(node);
    rect.SetAnchors(options.anchor, options.anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetOffsets(options.pos - options.size * 0.5f, options.pos + options.size * 0.5f);
    return rect;
}

// Unlike Rect, the size comes from the parent, less the inset.
platform::UiRect& Theme::Fill(platform::Node& parent, const FillOptions& options)
{
    platform::Node& node = parent.GetEngine().CreateNode(options.name, &parent);
    platform::UiRect& rect = platform::UiRect::On(node);
    rect.Stretch(options.inset);
    return rect;
}

platform::UiImage& Theme::Image(platform::Node& parent, const ImageOptions& options)
{
    platform::UiRect& rect = Rect(
        parent, {.name = options.name, .anchor = options.anchor, .pos = options.pos, .size = options.size});
    auto& image = rect.GetNode().AddComponent<platform::UiImage>();
    image.SetColor(options.color);
    image.SetTapTarget(options.catchesTaps);
    if (!options.sprite.empty()) {
        image.SetSprite(options.sprite);
    }
    return image;
}

RoundedBox& Theme::Panel(platform::Node& parent, const PanelOptions& options)
{
    platform::UiRect& rect = Rect(
        parent, {.name = options.name, .anchor = options.anchor, .pos = options.pos, .size = options.size});
    auto& box = rect.GetNode().AddComponent<RoundedBox>();
    box.SetColor(options.color);
    box.SetTapTarget(options.catchesTaps);
    box.SetRadius(options.radius);
    return box;
}

IconGraphic& Theme::Icon(platform::Node& parent, const IconOptions& options)
{
    platform::UiRect& rect = Rect(
        parent, {.name = options.name, .anchor = options.anchor, .pos = options.pos, .size = options.size});
    auto& icon = rect.GetNode().AddComponent<IconGraphic>();
    icon.SetColor(options.color);
    icon.SetShape(options.shape);
    icon.SetTapTarget(false);
    return icon;
}

platform::UiLabel& Theme::Label(platform::Node& parent, const LabelOptions& options)
{
    platform::UiRect& rect = Rect(
        parent, {.name = options.name, .anchor = options.anchor, .pos = options.pos, .size = options.size});
    auto& label = rect.GetNode().AddComponent<platform::UiLabel>();
    label.SetText(options.text);
    label.SetFontSize(options.fontSize);
    label.SetColor(options.color);
    label.SetAlign(options.align);
    label.SetVerticalAlign(platform::UiVerticalAlign::Middle);
    label.SetFace(options.face);
    // Because shrinking is on for every label, fontSize is the size asked for, not necessarily the
    // size drawn.
    label.SetShrinkToFit(true, 12.0f);
    return label;
}

platform::UiButton& Theme::Button(platform::Node& parent, const ButtonOptions& options)
{
    RoundedBox& face = Panel(parent,
        {.name = options.name,
            .anchor = options.anchor,
            .pos = options.pos,
            .size = options.size,
            .color = options.color,
            .catchesTaps = true,
            .radius = ButtonRadius});
    auto& button = face.GetNode().AddComponent<platform::UiButton>();
    if (!options.caption.empty()) {
        // The name must stay the one Caption looks for. The label is a little smaller than the
        // face: a 360 x 100 button gets a 344 x 92 caption, leaving 8 units at each side and 4
        // above and below.
        Label(face.GetNode(),
            {.name = "Caption",
                .size = options.size - glm::vec2(16.0f, 8.0f),
                .text = options.caption,
                .fontSize = options.fontSize});
    }
    if (options.clicked) {
        button.AddClickListener(options.clicked);
    }
    return button;
}

// Null when the button was made with an empty caption, since Button then adds no label; callers
// have to check.
platform::UiLabel* Theme::Caption(const platform::UiButton& button)
{
    platform::Node* caption = button.GetNode().FindChild("Caption");
    return caption != nullptr ? caption->GetComponent<platform::UiLabel>() : nullptr;
}

// The place counts from the element's own anchor point, so two places can be compared directly
// only when both elements share a parent and an anchor.
glm::vec3 Theme::PlaceOf(const platform::Ref<platform::Node>& node)
{
    const platform::UiRect* rect = node ? node->GetComponent<platform::UiRect>() : nullptr;
    const glm::vec2 at = rect != nullptr ? rect->PivotPosition() : glm::vec2(0.0f);
    return {at.x, at.y, 0.0f};
}

// Ignores z, and does nothing for an empty reference or a node without a rectangle.
void Theme::SetPlace(const platform::Ref<platform::Node>& node, glm::vec3 place)
{
    if (platform::UiRect* rect = node ? node->GetComponent<platform::UiRect>() : nullptr) {
        rect->SetPivotPosition({place.x, place.y});
    }
}

} // namespace tarvo

/*
 * Builds elements in layers: Rect creates the node, Panel adds an image to it, and Button adds a
 * listener and a Label to a panel. Callers then position the result with Place or Stretch. Label
 * reads the game font once, while it is being built, so a font source installed later does not
 * change labels that exist already.
 */
#include "services/ui/UiFactory.h"

#include <exception>
#include <utility>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"

namespace TarvoIntegration {

namespace {

UiFactory::FontSource& Source()
{
    static UiFactory::FontSource source;
    return source;
}

} // namespace

void UiFactory::SetGameFont(FontSource source)
{
    Source() = std::move(source);
}

platform::FontFace UiFactory::GameFont()
{
    // Calling an empty std::function throws, so without this check each label built before a
    // source is installed would log a warning.
    if (!Source()) {
        return platform::FontFace::Regular;
    }
    try {
        // An empty answer means the font is not known yet and is no error, so it falls back
        // without a log entry.
        return Source()().value_or(platform::FontFace::Regular);
    } catch (const std::exception& error) {
        // A half-built home screen must not keep the gate or a toast from showing its text.
        platform::Log::Warning("Game font lookup failed: {}", platform::ErrorTypeName(error));
        return platform::FontFace::Regular;
    }
}

platform::UiRect& UiFactory::Rect(platform::Node& parent, const RectOptions& options)
{
    platform::Node& node = parent.GetEngine().CreateNode(options.name, &parent);
    return platform::UiRect::On(node);
}

platform::UiRect& UiFactory::Panel(platform::Node& parent, const PanelOptions& options)
{
    platform::UiRect& rect = Rect(parent, {.name = options.name});
    auto& image = rect.GetNode().AddComponent<platform::UiImage>();
    image.SetColor(options.color);
    image.SetTapTarget(true);
    return rect;
}

void UiFactory::Place(platform::UiRect& rect, const Anchors& anchors)
{
    // With zero offsets the corners sit on the anchors: xMin 0.1 and xMax 0.8 in a parent 1000
    // wide span 100 to 800, and follow when it is resized.
    rect.SetAnchors({anchors.xMin, anchors.yMin}, {anchors.xMax, anchors.yMax});
    rect.SetOffsets({0, 0}, {0, 0});
}

void UiFactory::Stretch(platform::UiRect& rect, float inset)
{
    rect.SetAnchors({0, 0}, {1, 1});
    // The maximum corner moves inwards by a negative offset: an inset of 5 in a 200 by 50 parent
    // leaves 190 by 40.
    rect.SetOffsets({inset, inset}, {-inset, -inset});
}

platform::UiLabel& UiFactory::Label(platform::Node& parent, const LabelOptions& options)
{
    platform::UiRect& rect = Rect(parent, {.name = options.name});
    auto& label = rect.GetNode().AddComponent<platform::UiLabel>();
    label.SetText(options.text);
    label.SetFontSize(options.size);
    label.SetColor(options.color);
    label.SetAlign(platform::UiTextAlign::Center);
    label.SetVerticalAlign(platform::UiVerticalAlign::Middle);
    label.SetWrap(true);
    label.SetOverflow(platform::UiTextOverflow::Truncate);
    label.SetTapTarget(false);
    label.SetFace(GameFont());
    return label;
}

platform::UiButton& UiFactory::Button(platform::Node& parent, const ButtonOptions& options)
{
    platform::UiRect& rect = Panel(parent, {.name = options.name, .color = {0.2f, 0.55f, 0.87f, 1.0f}});
    auto& button = rect.GetNode().AddComponent<platform::UiButton>();
    // Panel has just added this image, so the lookup finds it.
    button.SetTargetGraphic(rect.GetNode().GetComponent<platform::UiImage>());
    if (options.clicked) {
        button.AddClickListener(options.clicked);
    }
    // The caption covers most of the button, but Label turns its tap target off, which leaves taps
    // to the panel's image.
    platform::UiLabel& label = Label(rect.GetNode(), {.name = "Label", .text = options.caption, .size = 26});
    Stretch(label.Rect(), 5);
    return button;
}

} // namespace TarvoIntegration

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

platform::UiCanvas& Theme::Canvas(platform::Engine& engine, const std::string& name, int sortingOrder)
{
    platform::Node& node = engine.CreateNode(name);
    auto& canvas = node.AddComponent<platform::UiCanvas>();
    canvas.SetSortingOrder(sortingOrder);
    node.AddComponent<platform::UiScaler>();
    return canvas;
}

platform::UiRect& Theme::Rect(platform::Engine& engine, platform::Node& parent, const std::string& name,
    glm::vec2 anchor, glm::vec2 position, glm::vec2 size)
{
    platform::Node& node = engine.CreateNode(name, &parent);
    platform::UiRect& rect = platform::UiRect::On(node);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetOffsets(position - size * 0.5f, position + size * 0.5f);
    return rect;
}

platform::UiRect& Theme::Fill(platform::Engine& engine, platform::Node& parent, const std::string& name)
{
    platform::Node& node = engine.CreateNode(name, &parent);
    platform::UiRect& rect = platform::UiRect::On(node);
    rect.Stretch(0.0f);
    return rect;
}

platform::UiImage& Theme::Image(platform::Engine& engine, platform::Node& parent, const std::string& name,
    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, platform::Color color, bool catchesTaps)
{
    platform::UiRect& rect = Rect(engine, parent, name, anchor, position, size);
    auto& image = rect.GetNode().AddComponent<platform::UiImage>();
    image.SetColor(color);
    image.SetTapTarget(catchesTaps);
    return image;
}

RoundedBox& Theme::Panel(platform::Engine& engine, platform::Node& parent, const std::string& name,
    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, platform::Color color, bool catchesTaps,
    float radius)
{
    platform::UiRect& rect = Rect(engine, parent, name, anchor, position, size);
    auto& box = rect.GetNode().AddComponent<RoundedBox>();
    box.SetColor(color);
    box.SetTapTarget(catchesTaps);
    box.SetRadius(radius);
    return box;
}

IconGraphic& Theme::Icon(platform::Engine& engine, platform::Node& parent, const std::string& name,
    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, IconShape shape, platform::Color color)
{
    platform::UiRect& rect = Rect(engine, parent, name, anchor, position, size);
    auto& icon = rect.GetNode().AddComponent<IconGraphic>();
    icon.SetColor(color);
    icon.SetShape(shape);
    icon.SetTapTarget(false);
    return icon;
}

platform::UiLabel& Theme::Label(platform::Engine& engine, platform::Node& parent, const std::string& name,
    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const std::string& text, float fontSize,
    platform::Color color, platform::UiTextAlign align, platform::FontFace face)
{
    platform::UiRect& rect = Rect(engine, parent, name, anchor, position, size);
    auto& label = rect.GetNode().AddComponent<platform::UiLabel>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlign(align);
    label.SetVerticalAlign(platform::UiVerticalAlign::Middle);
    label.SetFace(face);
    label.SetShrinkToFit(true, 12.0f);
    return label;
}

platform::UiButton& Theme::Button(platform::Engine& engine, platform::Node& parent, const std::string& name,
    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, platform::Color color, const std::string& caption,
    float fontSize)
{
    RoundedBox& face = Panel(engine, parent, name, anchor, position, size, color, true, ButtonRadius);
    auto& button = face.GetNode().AddComponent<platform::UiButton>();
    if (!caption.empty()) {
        Label(engine, face.GetNode(), "Caption", Center, {0.0f, 0.0f}, size - glm::vec2(16.0f, 8.0f), caption,
            fontSize);
    }
    return button;
}

platform::UiLabel* Theme::Caption(const platform::UiButton& button)
{
    platform::Node* caption = button.GetNode().FindChild("Caption");
    return caption != nullptr ? caption->GetComponent<platform::UiLabel>() : nullptr;
}

} // namespace tarvo

#include "session/Theme.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"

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
                                glm::vec2 anchor, glm::vec2 position, glm::vec2 size, platform::Color color,
                                bool catchesTaps)
{
    platform::UiRect& rect = Rect(engine, parent, name, anchor, position, size);
    auto& image = rect.GetNode().AddComponent<platform::UiImage>();
    image.SetColor(color);
    image.SetTapTarget(catchesTaps);
    return image;
}

platform::UiLabel& Theme::Label(platform::Engine& engine, platform::Node& parent, const std::string& name,
                                glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const std::string& text,
                                float fontSize, platform::Color color, platform::UiTextAlign align,
                                platform::FontFace face)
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
                                  glm::vec2 anchor, glm::vec2 position, glm::vec2 size, platform::Color color,
                                  const std::string& caption, float fontSize)
{
    platform::UiImage& image = Image(engine, parent, name, anchor, position, size, color, true);
    auto& button = image.GetNode().AddComponent<platform::UiButton>();
    if (!caption.empty()) {
        Label(engine, image.GetNode(), "Caption", Center, {0.0f, 0.0f}, size - glm::vec2(16.0f, 8.0f), caption,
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

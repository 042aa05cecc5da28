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
    if (!Source()) {
        return platform::FontFace::Regular;
    }
    try {
        return Source()().value_or(platform::FontFace::Regular);
    } catch (const std::exception& error) {
        // A half-built home screen must not keep the gate or a toast from showing its text.
        platform::Log::Warning("Game font lookup failed: {}", platform::ErrorTypeName(error));
        return platform::FontFace::Regular;
    }
}

platform::UiRect& UiFactory::Rect(std::string name, platform::Node& parent)
{
    platform::Node& node = parent.GetEngine().CreateNode(std::move(name), &parent);
    return platform::UiRect::On(node);
}

platform::UiRect& UiFactory::Panel(
    std::string name, platform::Node& parent, float r, float g, float b, float a)
{
    platform::UiRect& rect = Rect(std::move(name), parent);
    auto& image = rect.GetNode().AddComponent<platform::UiImage>();
    image.SetColor(platform::Color{r, g, b, a});
    image.SetTapTarget(true);
    return rect;
}

void UiFactory::Place(platform::UiRect& rect, float xMin, float yMin, float xMax, float yMax)
{
    rect.SetAnchors({xMin, yMin}, {xMax, yMax});
    rect.SetOffsets({0, 0}, {0, 0});
}

void UiFactory::Stretch(platform::UiRect& rect, float inset)
{
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsets({inset, inset}, {-inset, -inset});
}

platform::UiLabel& UiFactory::Label(std::string name, platform::Node& parent, std::string_view text,
    float size, float r, float g, float b, float a)
{
    platform::UiRect& rect = Rect(std::move(name), parent);
    auto& label = rect.GetNode().AddComponent<platform::UiLabel>();
    label.SetText(std::string(text));
    label.SetFontSize(size);
    label.SetColor(platform::Color{r, g, b, a});
    label.SetAlign(platform::UiTextAlign::Center);
    label.SetVerticalAlign(platform::UiVerticalAlign::Middle);
    label.SetWrap(true);
    label.SetOverflow(platform::UiTextOverflow::Truncate);
    label.SetTapTarget(false);
    label.SetFace(GameFont());
    return label;
}

platform::UiButton& UiFactory::Button(
    std::string name, platform::Node& parent, std::string_view caption, std::function<void()> clicked)
{
    platform::UiRect& rect = Panel(std::move(name), parent, 0.2f, 0.55f, 0.87f, 1.0f);
    auto& button = rect.GetNode().AddComponent<platform::UiButton>();
    button.SetTargetGraphic(rect.GetNode().GetComponent<platform::UiImage>());
    if (clicked) {
        button.AddClickListener(std::move(clicked));
    }
    platform::UiLabel& label = Label("Label", rect.GetNode(), caption, 26, 1, 1, 1, 1);
    Stretch(label.Rect(), 5);
    return button;
}

} // namespace TarvoIntegration

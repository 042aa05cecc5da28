#pragma once

// Plain UI elements built in code, without templates: the start-up gate, the store panel and the
// toast and dialog presenter are made of these. Holds no state of its own beyond the game-font
// source that the game installs once. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/ui/FontTypes.h"

namespace platform {
class Node;
class UiButton;
class UiLabel;
class UiRect;
} // namespace platform

namespace TarvoIntegration {

class UiFactory {
public:
    UiFactory() = delete;

    // The game's font, or none while the screen that defines it does not exist yet (the gate at
    // start-up): then labels take the engine's default face.
    using FontSource = std::function<std::optional<platform::FontFace>()>;
    static void SetGameFont(FontSource source);

    // A new node with a rectangle under parent, in the parent's space.
    static platform::UiRect& Rect(std::string name, platform::Node& parent);
    // A rectangle with a solid image of that colour; the image catches taps, so a panel (even an
    // invisible one) stops taps from reaching what lies behind it.
    static platform::UiRect& Panel(
        std::string name, platform::Node& parent, float r, float g, float b, float a);
    // Anchors at those fractions of the parent, all offsets zero.
    static void Place(platform::UiRect& rect, float xMin, float yMin, float xMax, float yMax);
    // Over the whole parent, inset by inset units on every side.
    static void Stretch(platform::UiRect& rect, float inset);
    // Centred text that wraps horizontally and is cut vertically; catches no taps.
    static platform::UiLabel& Label(std::string name, platform::Node& parent, std::string_view text,
        float size, float r, float g, float b, float a);
    // A blue panel whose tap runs clicked (when set), with a white caption "Label" of size 26.
    static platform::UiButton& Button(
        std::string name, platform::Node& parent, std::string_view caption, std::function<void()> clicked);

    // The face Label uses now.
    [[nodiscard]] static platform::FontFace GameFont();
};

} // namespace TarvoIntegration

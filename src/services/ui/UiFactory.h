#pragma once

// Plain UI elements built in code, without templates: the start-up gate, the store panel and the
// toast and dialog presenter are made of these. Holds no state of its own beyond the game-font
// source that the game installs once. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/render/RenderTypes.h"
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

    // What each builder takes: one small record with named members, written with designated
    // initialisers, the same way the play session's Theme builders are called:
    // UiFactory::Panel(parent, {.name = "Card", .color = {0.96f, 0.96f, 1, 1}}).
    struct RectOptions {
        std::string name{};
    };
    struct PanelOptions {
        std::string name{};
        // Red, green, blue, opacity, 0 to 1.
        platform::Color color{1, 1, 1, 1};
    };
    // Fractions of the parent rectangle: the minimum corner (xMin, yMin), the maximum (xMax, yMax).
    struct Anchors {
        float xMin = 0;
        float yMin = 0;
        float xMax = 1;
        float yMax = 1;
    };
    struct LabelOptions {
        std::string name{};
        std::string text{};
        // Font size, canvas units.
        float size = 26;
        platform::Color color{1, 1, 1, 1};
    };
    struct ButtonOptions {
        std::string name{};
        std::string caption{};
        // Runs on a tap, when set.
        std::function<void()> clicked{};
    };

    // A new node with a rectangle under parent, in the parent's space.
    static platform::UiRect& Rect(platform::Node& parent, const RectOptions& options);
    // A rectangle with a solid image of that colour; the image catches taps, so a panel (even an
    // invisible one) stops taps from reaching what lies behind it.
    static platform::UiRect& Panel(platform::Node& parent, const PanelOptions& options);
    // Anchors at those fractions of the parent, all offsets zero.
    static void Place(platform::UiRect& rect, const Anchors& anchors);
    // Over the whole parent, inset by inset units on every side.
    static void Stretch(platform::UiRect& rect, float inset);
    // Centred text that wraps horizontally and is cut vertically; catches no taps.
    static platform::UiLabel& Label(platform::Node& parent, const LabelOptions& options);
    // A blue panel whose tap runs clicked (when set), with a white caption "Label" of size 26.
    static platform::UiButton& Button(platform::Node& parent, const ButtonOptions& options);

    // The face Label uses now.
    [[nodiscard]] static platform::FontFace GameFont();
};

} // namespace TarvoIntegration

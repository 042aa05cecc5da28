#pragma once

// The one look of the play session's screens, laid out in code at the 720 x 1280 reference:
// colours, type sizes, and builders for the plain elements (canvases, panels, labels, buttons).
// Positions are the centre of an element relative to an anchor point of its parent, in
// reference units, y up.

#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/FontTypes.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <string>

namespace platform {
class Engine;
class Node;
class UiButton;
class UiCanvas;
class UiImage;
class UiLabel;
class UiRect;
} // namespace platform

namespace tarvo {

class IconGraphic;
class RoundedBox;
enum class IconShape;

class Theme {
public:
    Theme() = delete;

    // Palette
    static constexpr platform::Color Backdrop{0.05f, 0.04f, 0.10f, 0.72f};
    static constexpr platform::Color Card{0.99f, 0.95f, 0.88f, 1.0f};
    static constexpr platform::Color CardEdge{0.55f, 0.33f, 0.18f, 1.0f};
    static constexpr platform::Color Bar{0.30f, 0.19f, 0.12f, 0.85f};
    static constexpr platform::Color BarTrack{0.15f, 0.10f, 0.08f, 0.6f};
    static constexpr platform::Color Progress{0.45f, 0.82f, 0.33f, 1.0f};
    static constexpr platform::Color Gold{1.0f, 0.80f, 0.20f, 1.0f};
    static constexpr platform::Color Rank{0.42f, 0.62f, 1.0f, 1.0f};
    static constexpr platform::Color ButtonColor{0.22f, 0.62f, 0.30f, 1.0f};
    static constexpr platform::Color ButtonAlt{0.90f, 0.48f, 0.16f, 1.0f};
    static constexpr platform::Color ButtonQuiet{0.50f, 0.45f, 0.42f, 1.0f};
    static constexpr platform::Color Booster{0.30f, 0.50f, 0.85f, 1.0f};
    static constexpr platform::Color Lock{0.25f, 0.25f, 0.28f, 1.0f};
    static constexpr platform::Color Badge{0.86f, 0.18f, 0.22f, 1.0f};
    static constexpr platform::Color Frost{0.70f, 0.88f, 1.0f, 0.35f};
    static constexpr platform::Color Curtain{0.36f, 0.20f, 0.12f, 1.0f};
    static constexpr platform::Color TextLight{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr platform::Color TextDark{0.25f, 0.15f, 0.10f, 1.0f};
    static constexpr platform::Color Clear{1.0f, 1.0f, 1.0f, 0.0f};
    static constexpr platform::Color Coin{1.0f, 0.78f, 0.18f, 1.0f};
    static constexpr platform::Color Heart{0.90f, 0.20f, 0.26f, 1.0f};

    // Corner radii of buttons and cards.
    static constexpr float ButtonRadius = 18.0f;
    static constexpr float CardRadius = 28.0f;

    // Type sizes (reference units)
    static constexpr float TitleSize = 52.0f;
    static constexpr float HeadingSize = 34.0f;
    static constexpr float BodySize = 26.0f;
    static constexpr float SmallSize = 20.0f;

    // The in-level screen's bars: the shelf scenes are framed so that every front row sits
    // between the top bar (with the rank bar under it) and the booster dock.
    static constexpr float TopBarHeight = 150.0f;
    static constexpr float DockHeight = 175.0f;
    static constexpr float BoosterSize = 132.0f;

    // Sorting orders of the session's canvases.
    static constexpr int GameOrder = 10;
    static constexpr int HomeOrder = 5;
    static constexpr int PopupOrder = 40;
    static constexpr int CurtainOrder = 90;

    // A root canvas scaling from the reference, with its own opacity group.
    static platform::UiCanvas& Canvas(platform::Engine& engine, const std::string& name, int sortingOrder);
    // A rectangle whose centre sits at position from the anchor point of its parent.
    static platform::UiRect& Rect(platform::Engine& engine, platform::Node& parent, const std::string& name,
        glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // A rectangle covering its parent.
    static platform::UiRect& Fill(platform::Engine& engine, platform::Node& parent, const std::string& name);
    static platform::UiImage& Image(platform::Engine& engine, platform::Node& parent, const std::string& name,
        glm::vec2 anchor, glm::vec2 position, glm::vec2 size, platform::Color color,
        bool catchesTaps = false);
    static platform::UiLabel& Label(platform::Engine& engine, platform::Node& parent, const std::string& name,
        glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const std::string& text, float fontSize,
        platform::Color color = TextLight, platform::UiTextAlign align = platform::UiTextAlign::Center,
        platform::FontFace face = platform::FontFace::Bold);
    // A box with rounded corners, for cards and panels.
    static RoundedBox& Panel(platform::Engine& engine, platform::Node& parent, const std::string& name,
        glm::vec2 anchor, glm::vec2 position, glm::vec2 size, platform::Color color, bool catchesTaps = false,
        float radius = CardRadius);
    // A coin, star or heart picture in the given face colour; never catches taps.
    static IconGraphic& Icon(platform::Engine& engine, platform::Node& parent, const std::string& name,
        glm::vec2 anchor, glm::vec2 position, glm::vec2 size, IconShape shape, platform::Color color);
    // A coloured button with rounded corners and a centred caption.
    static platform::UiButton& Button(platform::Engine& engine, platform::Node& parent,
        const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, platform::Color color,
        const std::string& caption, float fontSize = BodySize);
    // The caption label of a button made by Button.
    static platform::UiLabel* Caption(const platform::UiButton& button);

    // Anchor points.
    static constexpr glm::vec2 Center{0.5f, 0.5f};
    static constexpr glm::vec2 Top{0.5f, 1.0f};
    static constexpr glm::vec2 Bottom{0.5f, 0.0f};
    static constexpr glm::vec2 TopLeft{0.0f, 1.0f};
    static constexpr glm::vec2 TopRight{1.0f, 1.0f};
};

} // namespace tarvo

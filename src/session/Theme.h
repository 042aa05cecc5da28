#pragma once

// The one look of the play session's screens, laid out in code at the 720 x 1280 reference:
// colours, type sizes, and builders for the plain elements (canvases, panels, labels, buttons).
// Positions are the centre of an element relative to an anchor point of its parent, in
// reference units, y up.

#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/FontTypes.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <functional>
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
    // The screens over the home and the level: the album, the reward views (over the win view
    // too), and the coin counter over those.
    static constexpr int AlbumOrder = 45;
    static constexpr int RewardOrder = 50;
    static constexpr int CoinOrder = 55;
    static constexpr int CurtainOrder = 90;

    // Anchor points.
    static constexpr glm::vec2 Center{0.5f, 0.5f};
    static constexpr glm::vec2 Top{0.5f, 1.0f};
    static constexpr glm::vec2 Bottom{0.5f, 0.0f};
    static constexpr glm::vec2 TopLeft{0.0f, 1.0f};
    static constexpr glm::vec2 TopRight{1.0f, 1.0f};
    static constexpr glm::vec2 Left{0.0f, 0.5f};
    static constexpr glm::vec2 Right{1.0f, 0.5f};
    static constexpr glm::vec2 BottomLeft{0.0f, 0.0f};
    static constexpr glm::vec2 BottomRight{1.0f, 0.0f};

    // What each builder takes: one small record, named members with defaults, written with
    // designated initialisers: Theme::Label(parent, {.name = "Timer", .pos = {0, -70}, .text = "00:00"}).
    // Every placed element has a name and sits with its centre at pos from the anchor point of its
    // parent, size wide and high.
    struct CanvasOptions {
        std::string name{};
        int sortingOrder = 0;
    };
    struct RectOptions {
        std::string name{};
        glm::vec2 anchor = Center;
        glm::vec2 pos{0.0f};
        glm::vec2 size{100.0f};
    };
    struct FillOptions {
        std::string name{};
        float inset = 0.0f;
    };
    struct ImageOptions {
        std::string name{};
        glm::vec2 anchor = Center;
        glm::vec2 pos{0.0f};
        glm::vec2 size{100.0f};
        platform::Color color = TextLight;
        bool catchesTaps = false;
        // A picture from the assets ("albums/1/1.png"); none draws a solid colour.
        std::string sprite{};
    };
    struct LabelOptions {
        std::string name{};
        glm::vec2 anchor = Center;
        glm::vec2 pos{0.0f};
        glm::vec2 size{100.0f};
        std::string text{};
        float fontSize = BodySize;
        platform::Color color = TextLight;
        platform::UiTextAlign align = platform::UiTextAlign::Center;
        platform::FontFace face = platform::FontFace::Bold;
    };
    struct PanelOptions {
        std::string name{};
        glm::vec2 anchor = Center;
        glm::vec2 pos{0.0f};
        glm::vec2 size{100.0f};
        platform::Color color = Card;
        bool catchesTaps = false;
        float radius = CardRadius;
    };
    struct IconOptions {
        std::string name{};
        glm::vec2 anchor = Center;
        glm::vec2 pos{0.0f};
        glm::vec2 size{100.0f};
        IconShape shape{};
        platform::Color color = Gold;
    };
    struct ButtonOptions {
        std::string name{};
        glm::vec2 anchor = Center;
        glm::vec2 pos{0.0f};
        glm::vec2 size{100.0f};
        platform::Color color = ButtonColor;
        std::string caption{};
        float fontSize = BodySize;
        // Runs on a tap, when set.
        std::function<void()> clicked{};
    };

    // A root canvas scaling from the reference, with its own opacity group.
    static platform::UiCanvas& Canvas(platform::Engine& engine, const CanvasOptions& options);
    static platform::UiRect& Rect(platform::Node& parent, const RectOptions& options);
    // A rectangle covering its parent, inset on every side.
    static platform::UiRect& Fill(platform::Node& parent, const FillOptions& options);
    static platform::UiImage& Image(platform::Node& parent, const ImageOptions& options);
    static platform::UiLabel& Label(platform::Node& parent, const LabelOptions& options);
    // A box with rounded corners, for cards and panels.
    static RoundedBox& Panel(platform::Node& parent, const PanelOptions& options);
    // A coin, star or heart picture in the given face colour; never catches taps.
    static IconGraphic& Icon(platform::Node& parent, const IconOptions& options);
    // A coloured button with rounded corners and a centred caption.
    static platform::UiButton& Button(platform::Node& parent, const ButtonOptions& options);
    // The caption label of a button made by Button.
    static platform::UiLabel* Caption(const platform::UiButton& button);
    // Where an element sits among its siblings: the position of its pivot (0 without a
    // rectangle), and moving it there; for effects that fly elements across a view.
    static glm::vec3 PlaceOf(const platform::Ref<platform::Node>& node);
    static void SetPlace(const platform::Ref<platform::Node>& node, glm::vec3 place);
};

} // namespace tarvo

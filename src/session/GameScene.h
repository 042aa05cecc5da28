#pragma once

// The game scene, built in code: the sound manager, the board (generator and input) with its
// tuning and product sets, the shared effects, the in-level, popup, home and curtain canvases
// with their views, the view registry and the game manager, wired together. Screens of higher
// layers join through the decorator (the flying stars), the start-up through the game manager's
// start-up hook.

#include <functional>
#include <string_view>

namespace platform {
class Engine;
class Node;
class UiRect;
} // namespace platform

namespace tarvo {

class GameManager;
class UIManager;

class GameScene {
public:
    GameScene() = delete;

    static constexpr std::string_view Name = "Game";

    // Runs once per build after the session's own parts: gameCanvas is the in-level canvas,
    // starTarget the level's star counter.
    using Decorator = std::function<void(platform::Engine& engine, GameManager& manager,
        platform::Node& gameCanvas, platform::UiRect* starTarget)>;
    static void SetDecorator(Decorator decorator);
    // Builds the home screen (and the screens that go with it) on the home canvas in place of the
    // session's plain stand-in, when a higher layer installs one.
    using HomeBuilder
        = std::function<void(platform::Engine& engine, platform::Node& homeCanvas, UIManager& ui)>;
    static void SetHomeBuilder(HomeBuilder builder);

    // Registers the scene with the engine (and the board's component types).
    static void Register(platform::Engine& engine);
    // Builds it into the engine now.
    static GameManager& Build(platform::Engine& engine);

private:
    static inline Decorator decorator;
    static inline HomeBuilder homeBuilder;
};

} // namespace tarvo

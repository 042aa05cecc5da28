#pragma once

// The scene the desktop build starts with until the game's own scenes take over: a shelf plank
// with the primitive shapes the wares are built from, a header panel with text in three sizes,
// a progress bar, a timer ring and a button that counts taps. It exercises every kind of
// drawing the front end offers, so a screenshot shows at a glance whether one broke.

#include <string>

namespace platform {
class Engine;
}

namespace tarvo {

// Registers the scene on the engine and returns its name (the start scene).
std::string RegisterDemoScene(platform::Engine& engine);

// Where the header panel sits, as fractions of the screen from the bottom-left (the end-to-end
// test looks for its colour there).
struct DemoLayout {
    static constexpr float headerLeft = 0.05f, headerBottom = 0.80f, headerRight = 0.95f, headerTop = 0.96f;
    static constexpr float headerRed = 0.16f, headerGreen = 0.33f, headerBlue = 0.55f;
};

} // namespace tarvo

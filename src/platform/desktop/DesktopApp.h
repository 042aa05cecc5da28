#pragma once

// The desktop game program: reads the command line, makes the window (or the offscreen
// surface, or nothing when headless), the renderer, the sound and the engine with its UI, lets
// the game register its scenes, and runs the frame loop until the window closes, the game
// quits or the asked number of frames has run. The loop reads as: events, frame, show, pace.
//
// Windowed, a frame's time is the real time since the last one (capped, so a stall does not
// fling tweens to their end). Offscreen and headless, every frame is 1/60 s (or the game's
// target rate), so the same flags give the same pictures.

#include "platform/desktop/DesktopOptions.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Display;
class Engine;

// Registers the game's scenes on the engine and names the one to start with.
using SceneSetup = std::function<std::string(Engine& engine)>;

class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Runs until the end; the process's exit code. Failures are logged, not thrown.
    [[nodiscard]] int Run(const SceneSetup& setup);

    // The whole program: parse, run, report. What main() calls.
    [[nodiscard]] static int Main(int argc, const char* const* argv, const SceneSetup& setup);

    // Every frame is the fixed step even in a window (still paced to real time), so a replay
    // watched in a window plays as it was recorded.
    static void SetFixedStep(bool fixed);

    // The assets folder to use when none was given: share/tarvo beside the installed program's
    // bin folder, else the source tree's next to the build folder the program sits in, else
    // "assets" in the working directory.
    [[nodiscard]] static std::filesystem::path FindAssets();

    // The safe area that --safe-area's TOP,BOTTOM insets leave on the display's current size (a
    // notch above, a home bar below): insets past the display are cut to it, and the area keeps
    // at least one row.
    static void ApplyInsets(Display& display, glm::ivec2 insets);

private:
    struct Parts;

    void Start(const SceneSetup& setup);
    void Loop();
    [[nodiscard]] bool PumpEvents();
    void ApplyWindowSize();
    void ApplySafeArea();
    [[nodiscard]] double NextFrameSeconds();
    void Pace(double frameStartSeconds) const;
    [[nodiscard]] bool WriteScreenshot() const;

    DesktopOptions options;
    std::unique_ptr<Parts> parts;
};

} // namespace platform

/*
 * Builds the window, sound, engine, UI and renderer, drives them frame by frame, and tears them
 * down in a fixed order. Main checks the options and the assets folder, then Run calls Start, Loop
 * and WriteScreenshot in turn. These share their state through Parts, which exists from Start
 * until Run resets it. An exception from Start or Loop is logged and turned into exit code 1. The
 * run mode decides which parts exist: headless has no window, audio or renderer, so code that
 * touches those checks for them first.
 */
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/AddressLauncher.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/SdlAudioDevice.h"
#include "platform/desktop/ToneSynth.h"
#include "platform/engine/Display.h"
#include "platform/engine/Engine.h"
#include "platform/engine/app/AppInfo.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <thread>

namespace platform {

// Everything that lives for one run. Members may be null after a failed Start, which the
// destructor allows for, since resetting an empty pointer does nothing.
struct DesktopApp::Parts {
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<SdlAudioDevice> audio;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<UiSystem> ui;
    std::unique_ptr<GlRenderer> renderer;
    DesktopInput input;
    ViewportLayout layout = ViewportLayout::Fit({720, 1280}, {720, 1280});
    std::uint64_t framesRun = 0;
    // Performance counter at the last real-time frame; 0 means there is no earlier frame to
    // measure from.
    std::uint64_t lastCounter = 0;
    bool quit = false;
    bool sdlStarted = false;
    bool realTime = false; // a window someone watches: real frame times and pacing

    ~Parts()
    {
        // The engine's components may hold sounds and meshes: it goes before the devices, and
        // the GL objects before their context.
        ui.reset();
        engine.reset();
        renderer.reset();
        audio.reset();
        window.reset();
        // SDL shuts down last, once the window and audio device that use it are gone.
        if (sdlStarted) {
            SDL_Quit();
        }
    }
};

DesktopApp::DesktopApp(DesktopOptions appOptions)
    : options(std::move(appOptions))
{
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete Parts
// type.
DesktopApp::~DesktopApp() = default;

std::filesystem::path DesktopApp::FindAssets()
{
    // The error_code overloads make an unreadable candidate count as absent instead of throwing.
    std::error_code error;
    // Looked up from the program's own folder first, so an installed game never picks up an
    // unrelated "assets" folder from wherever it was started.
    if (char* base = SDL_GetBasePath(); base != nullptr) {
        const std::filesystem::path programDir(base);
        SDL_free(base);
        // Installed: <prefix>/bin/tarvo reads <prefix>/share/tarvo. In the build tree,
        // build/<preset>/tarvo sits two folders below the source tree.
        for (const std::filesystem::path& candidate :
            {programDir / ".." / "share" / "tarvo", programDir / ".." / ".." / "assets"}) {
            if (std::filesystem::is_directory(candidate, error)) {
                return std::filesystem::weakly_canonical(candidate, error);
            }
        }
    }
    if (std::filesystem::is_directory("assets", error)) {
        return std::filesystem::absolute("assets", error);
    }
    // Nothing was found; the plain name is returned so that the caller's check can report it.
    return "assets";
}

int DesktopApp::Main(int argc, const char* const* argv, const SceneSetup& setup)
{
    const DesktopOptionsResult parsed = DesktopOptionsParser::Parse(argc, argv);
    // No options means the program ends here, with the parser's own text and exit code.
    if (!parsed.options) {
        std::cout << parsed.output;
        std::cerr << parsed.errors;
        return parsed.exitCode;
    }
    // The folder found next to the program is checked like one given with --assets-dir: a game
    // without its assets would only show a home screen whose every level fails.
    if (parsed.options->assetsDir.empty()) {
        const std::filesystem::path found = FindAssets();
        if (const std::optional<std::string> problem = DesktopOptionsParser::AssetsFolderProblem(found)) {
            std::cerr << "tarvo: " << *problem << " (give it with --assets-dir)\n";
            return 2;
        }
    }
    DesktopApp app(*parsed.options);
    return app.Run(setup);
}

int DesktopApp::Run(const SceneSetup& setup)
{
    try {
        Start(setup);
        Loop();
    } catch (const std::exception& error) {
        Log::Error("The game stopped: {}: {}", ErrorTypeName(error), error.what());
        // Frees the engine and devices before returning, after the error has been logged.
        parts.reset();
        return 1;
    }
    // The screenshot and the exit code both need live parts, so they are taken before the reset. A
    // failed screenshot overrides the game's exit code with 1.
    const bool written = WriteScreenshot();
    const int exitCode = parts->engine->GetApp().ExitCode();
    parts.reset();
    return written ? exitCode : 1;
}

void DesktopApp::Start(const SceneSetup& setup)
{
    parts = std::make_unique<Parts>();
    // Seeded before the engine and the scenes are created, so random numbers drawn while they are
    // set up follow the seed too.
    if (options.seed) {
        Random::Seed(*options.seed);
    }
    const std::filesystem::path assets = options.assetsDir.empty() ? FindAssets() : options.assetsDir;

    if (options.mode != RunMode::Headless) {
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // Set before the window is made: if its constructor throws, the Parts destructor still
        // calls SDL_Quit.
        parts->sdlStarted = true;
        WindowSettings settings;
        settings.size = options.size;
        settings.mode = options.mode == RunMode::Offscreen ? WindowMode::Offscreen : WindowMode::Windowed;
        settings.gles = options.gles;
        parts->window = std::make_unique<DesktopWindow>(settings);
        // Asks the window which mode it has instead of relying on the requested one.
        parts->realTime = parts->window->Mode() == WindowMode::Windowed;
        // Sound is optional: a device that cannot be opened, or clips that fail to register, leave
        // audio null and the game runs on.
        try {
            parts->audio = std::make_unique<SdlAudioDevice>(assets);
            parts->audio->RegisterSynthesised(ToneSynth::GameClips());
        } catch (const std::exception& error) {
            Log::Warning("No sound: {}", error.what());
            parts->audio.reset();
        }
    }

    EngineOptions engineOptions;
    // Null when headless or when the sound failed to start.
    engineOptions.audio = parts->audio.get();
    engineOptions.assetsRoot = assets;
    engineOptions.dataPath = options.dataDir;
    parts->engine = std::make_unique<Engine>(engineOptions);
    Engine& engine = *parts->engine;
    // The launcher is moved into the closure by value, so it lives as long as the engine's opener
    // does.
    engine.GetApp().SetAddressOpener(
        [launcher
            = AddressLauncher(options.opener.empty() ? AddressLauncher::DefaultProgram : options.opener)](
            std::string_view address) { return launcher.Open(address); });
    parts->ui = std::make_unique<UiSystem>(engine);

    if (parts->window) {
        GlRendererSettings settings;
        // Lets the renderer fetch pictures through the engine's assets; a picture that does not
        // load becomes nullopt.
        settings.pictures = [&engine](const std::string& path) -> std::optional<RgbaImage> {
            const auto picture = engine.GetAssets().LoadPicture(path);
            if (!picture) {
                return std::nullopt;
            }
            return RgbaImage{picture->width, picture->height, picture->rgba};
        };
        parts->renderer = std::make_unique<GlRenderer>(std::move(settings));
        engine.SetRenderer(parts->renderer.get());
        // Needs the engine and renderer in place, since it hands the layout to both.
        ApplyWindowSize();
    } else {
        engine.GetDisplay().SetSize(options.size.x, options.size.y);
        ApplySafeArea();
    }

    // The display already has its size and safe area here, so scenes can be registered and loaded
    // against the real dimensions.
    const std::string startScene = setup(engine);
    engine.LoadScene(startScene);
    Log::Info(
        "Started scene {} at {}x{}", startScene, engine.GetDisplay().Width(), engine.GetDisplay().Height());
}

// Refits the layout after a size change. Input, renderer and display must get the same layout, or
// clicks would land away from what is drawn. The safe area comes last because it is computed from
// the new display size.
void DesktopApp::ApplyWindowSize()
{
    parts->layout = ViewportLayout::Fit(parts->window->WindowSize(), parts->window->DrawableSize());
    parts->input.SetLayout(parts->layout);
    parts->renderer->SetLayout(parts->layout);
    const glm::ivec2 size = parts->layout.DisplaySize();
    parts->engine->GetDisplay().SetSize(size.x, size.y);
    ApplySafeArea();
}

void DesktopApp::ApplySafeArea()
{
    if (options.safeInsets) {
        ApplyInsets(parts->engine->GetDisplay(), *options.safeInsets);
    }
}

void DesktopApp::ApplyInsets(Display& display, glm::ivec2 insets)
{
    // insets.x is the top and insets.y the bottom. On a 1280-high display, insets of 100 and 50
    // leave an area 1130 high starting at 100; insets of 1000 and 500 would leave -220, which
    // becomes 1.
    const auto top = static_cast<float>(std::min(insets.x, display.Height()));
    const auto bottom = static_cast<float>(std::min(insets.y, display.Height()));
    display.SetSafeArea({0.0f, top, static_cast<float>(display.Width()),
        std::max(1.0f, static_cast<float>(display.Height()) - top - bottom)});
}

// Empties the event queue before the frame, so the frame sees the input gathered so far. Returns
// false once a quit was asked for; without a window it has nothing to poll.
bool DesktopApp::PumpEvents()
{
    if (!parts->window) {
        return true;
    }
    Engine& engine = *parts->engine;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT:
            parts->quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine.SetAppPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine.SetAppPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                ApplyWindowSize();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                engine.SetAppPaused(true);
                break;
            // Coming back from minimised also refits the layout, as the size may have changed
            // meanwhile.
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                engine.SetAppPaused(false);
                ApplyWindowSize();
                break;
            default:
                break;
            }
            break;
        default:
            // Events that mean nothing to the game translate to nullopt and are dropped.
            if (auto input = parts->input.Translate(event)) {
                engine.GetInput().Push(std::move(*input));
            }
            break;
        }
    }
    return !parts->quit;
}

namespace {
// Shared by the whole process, because SetFixedStep is static and can be called before an app
// exists.
bool fixedStepInWindow = false;
} // namespace

void DesktopApp::SetFixedStep(bool fixed)
{
    fixedStepInWindow = fixed;
}

double DesktopApp::NextFrameSeconds()
{
    const int target = parts->engine->GetClock().TargetFrameRate();
    // A target of 0 or less means none was set, and 60 is used: a target of 30 gives 1/30 s, no
    // target 1/60 s.
    const double fixed = 1.0 / (target > 0 ? target : 60);
    if (!parts->realTime || fixedStepInWindow) {
        return fixed;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // The first frame, and the first after a pause, has no earlier reading and takes the fixed
    // step.
    const double seconds = parts->lastCounter == 0
        ? fixed
        : static_cast<double>(now - parts->lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    parts->lastCounter = now;
    // A stall of two seconds advances the game by only a quarter of a second.
    return std::clamp(seconds, 0.0, 0.25);
}

void DesktopApp::Pace(double frameStartSeconds) const
{
    if (!parts->realTime) {
        return;
    }
    // With vsync the swap already waits; pace by hand only for a lower target or no vsync.
    const int target = parts->engine->GetClock().TargetFrameRate();
    const bool vsync = parts->window->VsyncOn();
    // With a target set, the sleep below still applies under vsync, since the target may be lower
    // than the display's rate.
    if (vsync && target <= 0) {
        return;
    }
    const double budget = 1.0 / (target > 0 ? target : 60);
    const double now = static_cast<double>(SDL_GetPerformanceCounter())
        / static_cast<double>(SDL_GetPerformanceFrequency());
    // The start was taken before events were pumped, so events, drawing and the swap all count
    // against the budget. At a target of 30, a frame that took 10 ms sleeps about 23 ms.
    const double left = budget - (now - frameStartSeconds);
    // Remainders of a millisecond or less are skipped, as a sleep that short tends to overrun.
    if (left > 0.001) {
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
}

void DesktopApp::Loop()
{
    Engine& engine = *parts->engine;
    while (true) {
        const double frameStart = parts->window ? static_cast<double>(SDL_GetPerformanceCounter())
                / static_cast<double>(SDL_GetPerformanceFrequency())
                                                : 0.0;
        if (!PumpEvents()) {
            break;
        }
        if (engine.AppPaused()) {
            // Minimised: nothing to draw; wait for the window to come back.
            SDL_WaitEventTimeout(nullptr, 100);
            // Makes the next frame start from the fixed step, so the time spent paused is not fed
            // to the game.
            parts->lastCounter = 0;
            continue;
        }
        engine.Frame(NextFrameSeconds());
        if (parts->window) {
            parts->window->Swap();
        }
        ++parts->framesRun;
        // Checked after the swap, so the last frame has been shown and counted before the loop
        // ends.
        if ((options.frames && parts->framesRun >= *options.frames) || engine.GetApp().QuitRequested()) {
            break;
        }
        if (parts->window) {
            Pace(frameStart);
        }
    }
    Log::Info("Stopped after {} frames", parts->framesRun);
}

bool DesktopApp::WriteScreenshot() const
{
    // Without a renderer, as in a headless run, there is no picture to write and that counts as
    // success.
    if (!options.screenshot || !parts || !parts->renderer) {
        return true;
    }
    if (parts->renderer->FramesRendered() == 0) {
        Log::Error("No frame was drawn, so there is no screenshot for {}", options.screenshot->string());
        return false;
    }
    // Caught here because Run calls this outside its own try block.
    try {
        PngWriter::Write(*options.screenshot, parts->renderer->ReadFrame());
        Log::Info("Screenshot written to {}", options.screenshot->string());
        return true;
    } catch (const std::exception& error) {
        Log::Error("The screenshot failed: {}", error.what());
        return false;
    }
}

} // namespace platform

// The frame loop of the game program, run in-process with small scenes: frame limits, the
// game's own quit, failures at start, pause and restore, closing the window, and SDL's own
// mouse events reaching a button through the loop.

#include "platform/desktop/DesktopApp.h"

#include "platform/engine/Engine.h"
#include "platform/engine/app/AppInfo.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Records what the loop did to it, and runs a step of the test's choosing on given frames.
class Probe final : public Component {
public:
    // Borrowed from the fixture, which sets it straight after AddComponent. Tick and OnAppPause
    // use it unchecked, so it has to be set before the first frame.
    std::vector<std::string>* log = nullptr;
    std::function<void(int frame, Engine& engine)> onFrame;

private:
    void Tick(float) override
    {
        // Counted up before it is logged, so the first frame is 1 and the log, onFrame and the
        // frame limits in the tests all use the same numbering.
        ++frame;
        log->push_back("tick " + std::to_string(frame));
        if (onFrame) {
            // Runs inside the frame, after its tick is logged: a step that quits on frame 3 still
            // leaves "tick 3" in the log.
            onFrame(frame, GetNode().GetEngine());
        }
    }
    void OnAppPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }

    int frame = 0;
};

class DesktopAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The test name and process id keep test programs running side by side out of each other's
        // folders. A process id can come round again, so SetUp also clears whatever an earlier run
        // left there.
        scratch = fs::temp_directory_path()
            / ("tarvo-desktop-app-"
                + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
                + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    DesktopOptions Options(RunMode mode, std::uint64_t frames)
    {
        DesktopOptions options;
        options.mode = mode;
        options.frames = frames;
        // SetUp makes only the scratch folder itself, so neither of these two folders exists yet
        // when the options are built.
        options.dataDir = scratch / "data";
        options.assetsDir = scratch / "assets";
        return options;
    }

    // A scene with the probe; `extra` adds more to it.
    SceneSetup Scene(std::function<void(int, Engine&)> onFrame = {}, std::function<void(Engine&)> extra = {})
    {
        // The setup is called after Scene has returned, so it holds its own copies of onFrame and
        // extra. It holds only a pointer to the fixture, whose log the probe writes to, so the
        // fixture has to outlive Run.
        return [this, onFrame, extra](Engine& engine) {
            engine.RegisterScene("Probe", [this, onFrame, extra](Engine& scene) {
                auto& probe = scene.CreateNode("Probe").AddComponent<Probe>();
                probe.log = &log;
                probe.onFrame = onFrame;
                if (extra) {
                    extra(scene);
                }
            });
            return std::string("Probe");
        };
    }

    std::size_t Ticks() const
    {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test: "tick 12" counts, "pause" and "resume" do not.
        return static_cast<std::size_t>(std::count_if(
            log.begin(), log.end(), [](const std::string& line) { return line.rfind("tick", 0) == 0; }));
    }

    fs::path scratch;
    std::vector<std::string> log;
};

TEST_F(DesktopAppTest, HeadlessRunsExactlyTheFramesAsked)
{
    DesktopApp app(Options(RunMode::Headless, 5));
    EXPECT_EQ(app.Run(Scene()), 0);
    EXPECT_EQ(Ticks(), 5u);
}

TEST_F(DesktopAppTest, TheGameCanQuitBeforeTheLimit)
{
    DesktopApp app(Options(RunMode::Headless, 100));
    // The quit comes during frame 3, after its tick is logged, and no fourth tick may follow.
    // Leaving this way, 97 frames short of the limit, is still a success.
    EXPECT_EQ(app.Run(Scene([](int frame, Engine& engine) {
        if (frame == 3) {
            engine.GetApp().Quit();
        }
    })),
        0);
    EXPECT_EQ(Ticks(), 3u);
}

TEST_F(DesktopAppTest, AFailingStartIsAnErrorExit)
{
    DesktopApp app(Options(RunMode::Headless, 5));
    // The setup throws before it can name a scene. Run has to turn that into an exit code; an
    // exception that escaped it would fail the test.
    EXPECT_EQ(app.Run([](Engine&) -> std::string { throw std::runtime_error("no scenes"); }), 1);
}

TEST_F(DesktopAppTest, OffscreenWritesTheScreenshotOfTheLastFrame)
{
    DesktopOptions options = Options(RunMode::Offscreen, 3);
    options.size = {360, 640};
    options.screenshot = scratch / "shot.png";
    DesktopApp app(options);
    EXPECT_EQ(app.Run(Scene()), 0);
    EXPECT_TRUE(fs::exists(*options.screenshot));
    // Existing is not enough: an empty file fails here, and so does a PNG with only its signature,
    // header and end chunk, which comes to 45 bytes.
    EXPECT_GT(fs::file_size(*options.screenshot), 100u);

    DesktopOptions unwritable = options;
    // Same run as above except that the folders on the way to the file do not exist. A picture
    // that cannot be saved turns the whole run into an error exit, even though the frames
    // themselves are fine.
    unwritable.screenshot = scratch / "no" / "such" / "folder" / "shot.png";
    DesktopApp failing(unwritable);
    EXPECT_EQ(failing.Run(Scene()), 1);
}

TEST_F(DesktopAppTest, MinimiseAndRestorePauseTheGameAndClosingQuits)
{
    DesktopApp app(Options(RunMode::Offscreen, 50));
    const auto windowEvent = [](SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        // SDL keeps the window event's id in a single byte, hence the cast. SDL_PushEvent copies
        // the event into its queue, so the local one may go out of scope.
        event.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&event);
    };
    EXPECT_EQ(app.Run(Scene([&](int frame, Engine&) {
        // Both events are queued during frame 2, so the loop meets them after "tick 2" and has to
        // handle them in the order they were pushed, before "tick 3".
        if (frame == 2) {
            windowEvent(SDL_WINDOWEVENT_MINIMIZED);
            windowEvent(SDL_WINDOWEVENT_RESTORED);
        }
        // The limit is 50 frames, so only this event can end the run at tick 4.
        if (frame == 4) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    })),
        0);
    // The whole log is compared, order included: a pause reported twice, or a tick between pause
    // and resume, fails as well.
    const std::vector<std::string> expected{"tick 1", "tick 2", "pause", "resume", "tick 3", "tick 4"};
    EXPECT_EQ(log, expected);
}

TEST_F(DesktopAppTest, MouseEventsFromSdlReachTheButtonUnderThem)
{
    int clicks = 0;
    // The second click is pushed on frame 3, which leaves three more frames in which a wrongly
    // routed click would still be counted.
    DesktopOptions options = Options(RunMode::Offscreen, 6);
    options.size = {360, 640}; // half the reference: the canvas scales by one half
    DesktopApp app(options);
    const auto mouse = [](Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    };
    EXPECT_EQ(app.Run(Scene(
                  [&](int frame, Engine&) {
                      if (frame == 1) {
                          // Window coordinates run down from the top, so y 600 of 640 is near the
                          // bottom edge. The button covers x 0 to 180 and y 480 to 640 of this
                          // window, so the point is inside it. Press and release arrive together
                          // and must still make one click.
                          mouse(SDL_MOUSEBUTTONDOWN, 90, 600);
                          mouse(SDL_MOUSEBUTTONUP, 90, 600);
                      }
                      if (frame == 3) {
                          mouse(SDL_MOUSEBUTTONDOWN, 270, 100); // nowhere near it
                          mouse(SDL_MOUSEBUTTONUP, 270, 100);
                      }
                  },
                  [&clicks](Engine& scene) {
                      Node& canvas = scene.CreateNode("Canvas");
                      canvas.AddComponent<UiCanvas>();
                      canvas.AddComponent<UiScaler>();
                      Node& buttonNode = scene.CreateNode("Button", &canvas);
                      UiRect& rect = UiRect::On(buttonNode);
                      // Anchors are fractions of the parent counted from its bottom-left corner.
                      // With zero offsets the button fills exactly that part: the left half,
                      // lowest quarter.
                      rect.SetAnchors({0.0f, 0.0f}, {0.5f, 0.25f});
                      rect.SetOffsets({0, 0}, {0, 0});
                      buttonNode.AddComponent<UiImage>();
                      buttonNode.AddComponent<UiButton>().AddClickListener([&clicks] { ++clicks; });
                  })),
        0);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace platform

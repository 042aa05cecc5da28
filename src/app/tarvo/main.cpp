// The game's desktop entry point. The front end owns the window and the loop; the game hands it
// its scenes through the setup function: the game scene, opened through the online session, with the
// flying stars and, when asked, the autoplay bot (or, with --demo, the renderer's check scene).
#include "app/tarvo/BoardPreview.h"
#include "app/tarvo/DemoScene.h"
#include "app/tarvo/FeedbackBinding.h"
#include "app/tarvo/GameFlags.h"
#include "app/tarvo/HintDriver.h"
#include "app/tarvo/OnlineSession.h"
#include "app/tarvo/RunRecording.h"
#include "app/tarvo/StoreBinding.h"
#include "app/tarvo/StoreFlags.h"
#include "bot/AutoPlay.h"
#include "bot/InputRecorder.h"
#include "bot/ReplayPlayer.h"
#include "bot/ScreenTour.h"
#include "platform/Errors.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/engine/Engine.h"
#include "profile/PlayerProfile.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/home/HomeScreens.h"
#include "ui/stars/FlyingStarRoot.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Parses the command line in stages, runs the front end and turns what happened into an exit code.
// Bad flags, a bad account name or a recording that cannot be prepared end the run with 2 before a
// window opens, and a board preview returns before the online session is touched. Otherwise
// DesktopApp::Main calls the setup function, whose decorator attaches the bots, recorder and tour
// to the built game. Those report back through shared values created here, which are read once the
// loop has returned. The order of the closing checks decides which failure sets the exit code.
int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    platform::DesktopOptionsParser::SetHelpFooter(
        tarvo::GameFlags::HelpText() + tarvo::SessionFlags::HelpText() + tarvo::StoreFlags::HelpText());
    tarvo::GameFlags flags;
    tarvo::SessionFlags session;
    tarvo::StoreFlags store;
    // The store flags see the argument list here as it was typed, before the Extract calls are
    // handed it.
    store.NoteCommandLine(arguments);
    std::string error;
    // The chain stops at the first parser that fails, so error holds that parser's message.
    if (!tarvo::GameFlags::Extract(arguments, flags, error)
        || !tarvo::SessionFlags::Extract(arguments, session, error)
        || !tarvo::StoreFlags::Extract(arguments, store, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    // Called only for the exception it raises on a bad name; the result is dropped.
    try {
        // The owner id is the account name, so it must be a valid identifier.
        TarvoIntegration::PlayerProfile::Identity(flags.account);
    } catch (const platform::Error& bad) {
        std::cerr << "--account: " << bad.what() << "\n";
        return 2;
    }
    // Lives in main's own frame because the callbacks below hold it by reference and its record is
    // written after the loop has ended.
    tarvo::RunRecording recording;
    if (!recording.Prepare(flags, arguments, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    if (recording.Replay() && !session.terms) {
        // The recording starts once the account is open; the terms come before it.
        session.terms = "accept";
    }
    // Recording and playback both use the fixed step, so that a frame number stands for the same
    // game time in each.
    platform::DesktopApp::SetFixedStep(recording.Replay().has_value() || recording.Recording());
    // With --screen, --frames counts from the last press (or from when the screen is up): the
    // tour quits then, so a slow start never cuts the look short.
    std::optional<std::uint64_t> tourFrames;
    if (flags.screen) {
        bool screenshot = false;
        // Index 0 is the program name. If --frames is given more than once, the last valid count
        // wins.
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            screenshot = screenshot || arguments[i] == "--screenshot";
            std::uint64_t count = 0;
            if (arguments[i] == "--frames" && i + 1 < arguments.size()) {
                const std::string& text = arguments[i + 1];
                const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), count);
                // The whole text must be a number: "60" is taken, while "60x" stops short of the
                // end and stays in the list for the front end to judge.
                if (failure == std::errc() && end == text.data() + text.size()) {
                    tourFrames = count;
                    // The flag and its value both go, so the front end does not count the same
                    // frames from the start of the run. With "--frames 60 --screenshot" at indexes
                    // 1 to 3, --screenshot moves down to index 1.
                    arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i + 2));
                    // Steps back so that the loop's increment lands on the argument that moved
                    // into this place. i is at least 1 here, so it cannot wrap below zero.
                    --i;
                }
            }
        }
        // A screenshot without a usable count gets 30 frames; with neither, tourFrames stays empty
        // and the tour is given no count.
        if (!tourFrames && screenshot) {
            tourFrames = 30;
        }
    }
    // These pointers lead into the strings of arguments, so the list must not change from here
    // until DesktopApp::Main has returned. That is why --frames is taken out first.
    std::vector<const char*> rest;
    for (const std::string& argument : arguments) {
        rest.push_back(argument.c_str());
    }

    if (flags.board) {
        // The parser is given the arguments without the program name.
        const std::vector<std::string> frontEnd(arguments.begin() + 1, arguments.end());
        const platform::DesktopOptionsResult parsed = platform::DesktopOptionsParser::Parse(frontEnd);
        // Without options there is nothing to preview: the parser's own text goes to both streams
        // and its exit code is passed on.
        if (!parsed.options) {
            std::cout << parsed.output;
            std::cerr << parsed.errors;
            return parsed.exitCode;
        }
        return tarvo::RunBoardPreview(
            *parsed.options, *flags.board, parsed.options->seed.value_or(0), flags.hintAt);
    }

    // Paired with Shutdown below; the two calls enclose the whole run of the front end.
    tarvo::OnlineSession::ColdStart();
    // Starts as true, so a run without a store script passes the last check. This and the next
    // three are shared pointers because components write to them during the run and main reads
    // them afterwards.
    const auto scripted = std::make_shared<bool>(true);
    const auto tour = std::make_shared<tarvo::ScreenTour::Outcome>();
    const auto levelWriteFailed = std::make_shared<bool>(false);
    const auto replayed = std::make_shared<tarvo::ReplayPlayer::Progress>();
    const int exitCode = platform::DesktopApp::Main(static_cast<int>(rest.size()), rest.data(),
        [&flags, &session, &store, &recording, scripted, tour, tourFrames, levelWriteFailed, replayed](
            platform::Engine& engine) {
            // The demo scene returns before the session, the decorator and the game scene are set
            // up, so the flags used there have no effect on it.
            if (flags.demo) {
                return tarvo::RegisterDemoScene(engine);
            }
            recording.Install(engine);
            tarvo::OnlineSession::Install(engine, session, flags, store);
            // The decorator outlives this setup call. Its references still hold, because they lead
            // to main's own variables and not to this function's captures; the shared results are
            // copied in. It can run again when the session is rebuilt.
            tarvo::GameScene::SetDecorator(
                [&flags, &store, &recording, scripted, tour, tourFrames, levelWriteFailed, replayed](
                    platform::Engine& built, tarvo::GameManager& manager, platform::Node& gameCanvas,
                    platform::UiRect* starTarget) {
                    tarvo::FlyingStarRoot::Attach(built, manager, gameCanvas, starTarget);
                    tarvo::FeedbackBinding::Attach(built, manager);
                    tarvo::StoreBinding::Attach(built, manager, store, scripted);
                    // std::endl flushes each line, so a reader of the output sees progress while
                    // the game is still running.
                    const auto print = [](const std::string& line) { std::cout << line << std::endl; };
                    if (recording.Recording()) {
                        built.CreateNode("Recorder").AddComponent<tarvo::InputRecorder>(recording.Record());
                    }
                    // A replay takes precedence: with a recording to play back, the autoplay bot
                    // is not created even if its flags are set, so the two never both feed input.
                    if (recording.Replay()) {
                        built.CreateNode("Replay").AddComponent<tarvo::ReplayPlayer>(*recording.Replay(),
                            tarvo::LevelObserver::Options{
                                .report = print, .stats = flags.stats, .levelEnded = {}},
                            replayed);
                    } else if (flags.autoplay || flags.play) {
                        tarvo::AutoPlay::Options options;
                        // The level count applies to autoplay alone; with only flags.play set, the
                        // bot is given 0.
                        options.levels = flags.autoplay ? flags.levels : 0;
                        options.pace = flags.pace;
                        options.boosters = flags.boosters;
                        options.stats = flags.stats;
                        options.collect = flags.collect;
                        options.keepSpin = flags.keepSpin;
                        options.report = print;
                        // Without a directory levelEnded stays empty and no recordings are written
                        // per level.
                        if (!flags.recordDir.empty()) {
                            options.levelEnded = [&recording, &flags, levelWriteFailed](std::int32_t level) {
                                try {
                                    recording.WriteLevel(flags.recordDir, level);
                                } catch (const std::exception& failure) {
                                    // The run goes on, but it ends as a failure.
                                    std::cerr << failure.what() << std::endl;
                                    *levelWriteFailed = true;
                                }
                            };
                        }
                        built.CreateNode("AutoPlay").AddComponent<tarvo::AutoPlay>(options);
                    }
                    if (flags.hintAt) {
                        built.CreateNode("HintDriver").AddComponent<tarvo::HintDriver>(*flags.hintAt);
                    }
                    if (flags.screen && built.FindComponent<tarvo::ScreenTour>(true) == nullptr) {
                        // Made once: it stays across a session rebuilt by a sign-out.
                        auto& screenTour = built.CreateNode("ScreenTour")
                                               .AddComponent<tarvo::ScreenTour>(*flags.screen,
                                                   *tarvo::ScreenTour::Parse(*flags.screen), tour);
                        screenTour.SetPresses(flags.presses, tourFrames);
                        screenTour.SetReport(print);
                    }
                    if (flags.screen) {
                        // A scripted store run prints its toasts itself, so this observer is left
                        // out there.
                        if (!store.Scripted()) {
                            // What the player is told on the screen, one line per toast.
                            tarvo::GameFeedback::SetObserver(
                                {.toast =
                                        [](const tarvo::GameFeedback::QueuedToast& toast) {
                                            std::cout << "toast: " << toast.Display() << std::endl;
                                        },
                                    .dialog = {}});
                        }
                    }
                });
            tarvo::HomeScreens::Install();
            tarvo::GameScene::Register(engine);
            // The returned name tells the front end which of the registered scenes to open.
            return std::string(tarvo::GameScene::Name);
        });
    tarvo::OnlineSession::Shutdown();
    // Written whatever the run's end: a run that failed is the one most worth playing back.
    bool recordWritten = true;
    if (!flags.record.empty()) {
        try {
            recording.Record().Write(flags.record);
        } catch (const std::exception& failure) {
            std::cerr << failure.what() << "\n";
            // Remembered and not returned at once, so that the tour's summary and reason are still
            // printed.
            recordWritten = false;
        }
    }
    // For a screen that was shown, a reason means that something went wrong later: the run ends
    // with 1 whatever code the loop gave.
    if (flags.screen && tour->shown) {
        if (!tour->summary.empty()) {
            std::cout << tour->summary << std::endl;
        }
        if (!tour->reason.empty()) {
            std::cout << tour->reason << std::endl;
            return 1;
        }
    }
    if (!recordWritten) {
        return 1;
    }
    // Checked only when the loop ended well; otherwise the loop's own code says more and is kept
    // for the end.
    if (flags.screen && exitCode == 0 && !tour->shown) {
        // A screen that did not open leaves no picture that could pass for it.
        std::cout << "screen: " << *flags.screen << " not shown: "
                  << (tour->reason.empty() ? "it did not open within the frames run" : tour->reason)
                  << std::endl;
        // The list still holds --screenshot and its path, since only --frames was taken out. The
        // bound leaves out a flag that has no value after it.
        for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == "--screenshot") {
                std::error_code ignored;
                // This overload reports through the error code and does not throw, so a picture
                // that was never written is no problem.
                std::filesystem::remove(arguments[i + 1], ignored);
            }
        }
        // A 2 from the tour is kept; any other value, 0 included, becomes 1, because a screen that
        // was not shown must not pass.
        return tour->exitCode == 2 ? 2 : 1;
    }
    // Catches a run that stopped early, for example at frame 400 of a recording whose last frame
    // is 600.
    if (recording.Replay() && exitCode == 0 && !replayed->finished) {
        std::cerr << "--replay: the run ended at frame " << replayed->frame
                  << " before the recording's last frame " << replayed->lastFrame << "\n";
        return 1;
    }
    if (*levelWriteFailed) {
        std::cerr << "--record-dir: a level's recording was not written\n";
        // An earlier failure code is kept; only 0 is turned into 1.
        return exitCode == 0 ? 1 : exitCode;
    }
    // A scripted store run fails when one of its actions did not end in time.
    return exitCode == 0 && !*scripted ? 1 : exitCode;
}

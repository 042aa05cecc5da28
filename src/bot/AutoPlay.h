#pragma once

// The autoplay bot: plays levels as a player would, through the real input path only. It taps
// the home view's play button, drags wares with pointer presses, moves and releases at the
// screen positions of wares and shelves (through the main camera), taps booster buttons, the win
// view's next button and the fail view's give-up button. It decides from what a player can see
// (BoardReader: the front rows and the darkened rows behind them, the in-level progress, clock
// and buttons); BotPlanner picks the moves. One line per level goes to the report:
// "level N: won|lost moves M time T", and "won W of N" when it is done.
//
// A run that cannot go on ends at once instead of waiting: the "Level unavailable" dialog, a
// save that failed (the profile stopped taking changes, or a win whose settlement was refused)
// and no lives left each report "level N: unavailable|save failed|no lives". Such a run, or any
// run that played fewer levels than asked, ends the app with exit code 1. Any other dialog is
// reported ("dialog: TITLE") and answered.

#include "bot/BoardReader.h"
#include "bot/LevelObserver.h"
#include "bot/ScreenTaps.h"
#include "bot/planner/BotPlanner.h"
#include "platform/engine/Component.h"
#include "platform/engine/input/InputSimulator.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace platform {
class UiRect;
} // namespace platform

namespace tarvo {

class GameManager;
class UIManager;

class AutoPlay final : public platform::Component {
public:
    struct Options {
        // Levels to play; 0 only presses play once the home view is up.
        int levels = 0;
        std::function<void(const std::string& line)> report;
        // Ask the app to quit after the last level.
        bool quitWhenDone = true;
        // At least this many game seconds between the end of one move and the next press.
        double pace = 0.0;
        // Boosters may be pressed when stuck or short of time.
        bool boosters = true;
        // After each level's line, one more with what the level report reads:
        // "stats level N: clock C sets-left L boosters B".
        bool stats = false;
        // At every visit home, take everything it holds (chest, full stamps, milestones); after
        // the last level go home to do so, then report "claims C drops D pending P".
        bool collect = false;
        // Close the lucky wheel unspun.
        bool keepSpin = false;
        // Called after each level's lines (the recorder keeps a file per level).
        std::function<void(std::int32_t level)> levelEnded;
    };

    explicit AutoPlay(Options options);

    [[nodiscard]] bool Finished() const noexcept { return finished; }
    [[nodiscard]] int Won() const noexcept { return observer != nullptr ? observer->Won() : 0; }
    [[nodiscard]] int Played() const noexcept { return observer != nullptr ? observer->Played() : 0; }

private:
    void OnCreate() override;
    void Tick(float dt) override;
    void TapRect(const platform::UiRect& rect);
    void Drag(glm::vec2 from, glm::vec2 to);

    // One handler per screen the bot meets; each returns after queueing its input.
    void OnHome(GameManager& manager, UIManager& ui, double now);
    void OnLevel(GameManager& manager, UIManager& ui, double now);
    void OnWin(GameManager& manager, UIManager& ui, double now);
    void OnFail(GameManager& manager, UIManager& ui, double now);
    // With collect, after the last level: pause, then home.
    void GoHome(UIManager& ui, double now);
    // Plans and queues one step on the board; false when there is nothing to do.
    bool PlayStep(GameManager& manager, UIManager& ui, double now);
    // The run cannot go on: reports why and finishes with a failure.
    void Stop(std::int32_t level, const char* why);
    // True while the account does not take changes: the bot then waits, and ends the run when
    // the profile stopped saving or never became usable.
    [[nodiscard]] bool StopIfNotSaving(const GameManager& manager);
    // A dialog on screen: "Level unavailable" ends the run, any other is reported and answered
    // with its OK button. True while one was handled.
    bool AnswerDialog(const GameManager& manager, double now);
    // A toast that says progress was read from the backup is reported, and fails the run.
    void ReadToasts();
    void Finish();

    Options options;
    BotPlanner planner;
    BoardReader reader;
    ScreenTaps screens;
    std::unique_ptr<platform::InputSimulator> input;
    // One queued input step runs per frame.
    std::deque<std::function<void()>> steps;
    // The spectator that writes the level lines; on this node.
    LevelObserver* observer = nullptr;
    double waitUntil = 0.0;
    // A move was released and the board has not come to rest since.
    bool moveInFlight = false;
    bool inLevel = false;
    bool pressedPlay = false;
    bool finished = false;
    bool failed = false;
    bool everReady = false;
    bool backupToastSeen = false;
    std::chrono::steady_clock::time_point startedAt{};
};

} // namespace tarvo

#pragma once

// The rules of the level being played, apart from the screens that show them: the clock and the
// freeze, the combo and its countdown, the count of cleared wares, the stars earned, and whether
// the level is won or has run out of time. The game manager owns one, steps it every frame and
// hands it each match; the in-level view only shows what it holds. It knows no engine, view or
// profile, so it runs in a test with plain numbers.

#include "session/GameState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

class LevelRules {
public:
    enum class ComboState : std::int32_t { HIDE = 0, SHOWING = 1, MOVING_FORWARD = 2, MOVING_BACK = 3 };
    // How the level stands: in play, won by its last clear, or out of time (until a paid resume).
    enum class Outcome : std::int32_t { PLAYING = 0, WON = 1, TIMED_OUT = 2 };

    static constexpr float kDefaultTime = 200.0f;
    static constexpr float kResumeTime = 60.0f;
    static constexpr float kComboSeconds = 7.5f;
    static constexpr float kComboProgressMax = 100.0f;
    static constexpr float kFreezeSeconds = 10.0f;
    // One match in twenty may drop an album item (random(0, 20) is 10).
    static constexpr std::int32_t kStampDraws = 20;
    static constexpr std::int32_t kStampHit = 10;

    std::int32_t currentCollectWares = 0;
    std::int32_t collectWaresMax = 0;
    std::int32_t collectStars = 0;
    std::int32_t comboCount = 0;
    std::int32_t timerMax = 0;
    float currentTime = 0.0f;
    ComboState currentComboState = ComboState::HIDE;
    float currentComboProgress = 0.0f;
    float currentComboProgressMax = kComboProgressMax;
    bool InFreeze = false;
    // Stars collected in the level (landed combo stars).
    std::int32_t inGameStar = 0;
    // Clears that landed after the clock ran out: they count only if play resumes.
    std::int32_t heldMatches = 0;

    // A new level: nothing cleared of 3 x totalProductCount wares, the clock at its time (200 s
    // when it is -1), no combo, no freeze, no stars. The epoch moves on.
    void Begin(std::int32_t totalProductCount, std::int32_t levelTime);
    // The level is left (home, replay, next): the epoch moves on, so what it started ends.
    void End() noexcept
    {
        ++epoch;
        begun = false;
    }
    // Changes whenever a level begins or is left. A wait, a flight or a late callback
    // remembers it and does nothing once it has changed: what it was for has ended.
    [[nodiscard]] std::uint64_t Epoch() const noexcept { return epoch; }
    [[nodiscard]] Outcome Result() const noexcept { return outcome; }

    // One frame of game time. The clock runs only for a level begun and not left, in IN_GAME, not
    // during a freeze and not once the level is decided; the combo countdown and the freezes run
    // regardless.
    struct Step {
        bool clockRan = false; // the clock took the frame's time off
        bool timedOut = false; // the clock ran out now: TIME_OUT and the fail view follow
        bool comboEnded = false; // the countdown reached its end: the combo is gone
        bool freezeEnded = false; // a freeze ended: the clock runs again
    };
    Step Tick(float dt, GAME_STATE state);

    // Whether a match that just landed counts now, waits for a paid resume, or counts never.
    enum class MatchVerdict : std::int32_t { COUNT = 0, HOLD = 1, DROP = 2 };
    [[nodiscard]] MatchVerdict Judge(GAME_STATE state) const noexcept;
    void HoldMatch() noexcept { ++heldMatches; }

    // A recorded match: three more wares, the stamp draw, the rank step, the combo, the win.
    struct Counted {
        bool stampDraw = false; // one album item may drop
        bool rankStep = false; // the rank XP reached a step: the rank reward view may show
        bool won = false; // the last set: the level is won
    };
    Counted CountMatch(std::int32_t xpRank, std::int32_t rankStep);

    // The combo group shows and its countdown starts again from the top; or it goes.
    void ShowCombo() noexcept;
    void HideCombo() noexcept;
    // "X" and the count before the latest clear (the second clear shows X1).
    [[nodiscard]] std::string ComboText() const;

    // Combo stars landed.
    void GetStarCombo(std::int32_t combo) noexcept { inGameStar += combo; }

    // The paid resume: 60 s more and play again. Returns the held clears, which now count.
    [[nodiscard]] std::int32_t ResumeTimer() noexcept;

    // Freezes the clock for 10 s. A second freeze during a freeze starts its own 10 s; the first
    // to end unfreezes the clock.
    void StartFreeze();

    // "mm:ss" of a time span in seconds, fractions cut off.
    [[nodiscard]] static std::string FormatClock(float seconds);
    [[nodiscard]] std::string ClockText() const { return FormatClock(currentTime); }
    // currentCollectWares + "/" + collectWaresMax, and the same as a share of the bar.
    [[nodiscard]] std::string ProgressText() const;
    [[nodiscard]] float ProgressShare() const noexcept;

    // The rank bar: the current rank, the next one, and how far the XP is between them.
    struct RankBar {
        std::int32_t current = 1;
        std::int32_t next = 2;
        float fill = 0.0f;
    };
    [[nodiscard]] static RankBar RankBarFor(std::int32_t xpRank, std::int32_t rankStep) noexcept;

private:
    std::uint64_t epoch = 0;
    bool begun = false;
    Outcome outcome = Outcome::PLAYING;
    float comboElapsed = 0.0f;
    // Seconds left of each freeze under way.
    std::vector<float> freezesLeft;
};

} // namespace tarvo

#pragma once

// The lives rules: a player spends one life when leaving a failed level, lives come back one at a
// time after a fixed interval up to the number of slots, and an infinite-lives period suspends
// spending for a number of minutes. Everything is kept in the profile ("Lives", "MaxLives",
// "InfiniteLivesMinutes", "LivesRecoveryTime", "InfiniteLivesStartTime") and changed through the
// player data facade; this object keeps the display copy the home and store screens show through
// its two events.
//
// No engine here: the game scene's lives component drives Step once a frame with the unscaled
// time and forwards the return from the background to OnResume. Main thread only.

#include <cstdint>
#include <string>

#include "platform/Json.h"
#include "platform/WallClock.h"
#include "profile/ProfileEvent.h"

namespace TarvoIntegration {

class LivesManager {
public:
    // Reads the device's local wall clock through clock, borrowed for the manager's lifetime.
    explicit LivesManager(const platform::IWallClock& clock = platform::SystemClock());

    // Settings (scene values may replace the defaults).
    std::int32_t DefaultMaxLives = 5;
    // Minutes per recovered life; must be a positive, finite number.
    double MinutesToRecover = 30;
    std::string CustomFullLivesText = "Full";
    // Show waits of an hour or more as whole hours ("2 hr").
    bool SimpleHourFormat = false;

    // Display copy, rebuilt by RefreshFromProfile.
    std::int32_t lives = 0;
    double remainingSecondsWithInfiniteLives = 0;
    double secondsToNextLife = 0;
    // Unscaled time of the next once-a-second step.
    float nextTick = 0;

    // Raised after every refresh, lives first.
    ProfileEvent OnLivesChanged;
    ProfileEvent OnRecoveryTimeChanged;

    [[nodiscard]] std::int32_t MaxLives() const noexcept { return maxLives; }
    [[nodiscard]] bool HasInfiniteLives() const noexcept { return remainingSecondsWithInfiniteLives > 0; }
    [[nodiscard]] bool HasMaxLives() const noexcept { return lives >= maxLives; }
    // "∞" while infinite lives run, else the lives in decimal.
    [[nodiscard]] std::string LivesText() const;
    // "Full", "07:05", "01:00:05" or "2 hr".
    [[nodiscard]] std::string RemainingTimeString() const;

    void InitializeAccount();
    void RefreshFromProfile();
    // True when the player may continue (a life was spent, or infinite lives run).
    bool ConsumeLife();
    void GiveOneLife();
    void FillLives();
    void AddLifeSlots(std::int32_t quantity, bool fillLives);
    void GiveInifinite(std::int32_t minutes);

    // The frame step: once a second of unscaled time, recover and refresh. Errors of the recovery
    // arithmetic (a bad interval setting) leave this call.
    void Step(double unscaledTime);
    // The app came back from the background.
    void OnResume();

    // The recovery arithmetic on a document copy, edited in place; true when it changed anything.
    // InvalidOperationError "Invalid recovery interval." for a non-positive or non-finite interval.
    static bool RecoverState(platform::Json& profile, std::int64_t now, double minutesToRecover);

private:
    void Recover();
    [[nodiscard]] std::int64_t Now() const { return clock->LocalNowTicks(); }

    const platform::IWallClock* clock;
    std::int32_t maxLives = 0;
};

} // namespace TarvoIntegration

// The lives component drives the rules from the frame loop: once a second of real time, and on
// the return from the background.

#include <gtest/gtest.h>

#include "platform/Ticks.h"
#include "platform/WallClock.h"
#include "platform/engine/Engine.h"
#include "profile/PlayerDataTestSupport.h"
#include "profile/ProfileFields.h"
#include "session/LivesComponent.h"

namespace TarvoIntegration::facadetest {
namespace {

using platform::Json;
using platform::kTicksPerMinute;

class LivesInTheScene : public FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        // The wall clock and the stored counters are set before the component is created, so
        // whatever it reads first is these values.
        engine.GetClock().SetWallClock(clock);
        store->Update(
            [](Json& working) {
                ProfileFields::SetInteger(working, "Lives", 3);
                // The recovery started 20 minutes ago; with 30 minutes to a life, 10:00 is left.
                ProfileFields::SetTimestamp(working, "LivesRecoveryTime", kStart - 20 * kTicksPerMinute);
            },
            true);
        lives = &engine.CreateNode("Lives").AddComponent<tarvo::LivesComponent>();
        lives->Lives().OnLivesChanged.Subscribe([this] { ++refreshes; });
    }

    std::int64_t StoredLives() const { return Counter("Lives"); }

    static constexpr std::int64_t kStart = 639'000'000'000'000'000;
    // Declared before the engine, so it is destroyed after the engine whose clock was given it in
    // SetUp.
    platform::SettableWallClock clock{kStart};
    platform::Engine engine;
    tarvo::LivesComponent* lives = nullptr;
    int refreshes = 0;
};

TEST_F(LivesInTheScene, RecoveryStepsOnceASecondOfRealTimeEvenWithTheGameClockStopped)
{
    engine.GetClock().SetTimeScale(0);
    engine.Step(0.1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(lives->Lives().RemainingTimeString(), "10:00");
    // Eight more steps make 0.8 s since the first refresh, still short of a second; the 0.25 s
    // step below brings it to 1.05 s.
    for (int i = 0; i < 8; ++i) {
        engine.Step(0.1);
    }
    EXPECT_EQ(refreshes, 1);

    clock.Advance(10 * kTicksPerMinute);
    engine.Step(0.25);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(StoredLives(), 4);
}

TEST_F(LivesInTheScene, ComingBackFromTheBackgroundCatchesUp)
{
    engine.Step(0.1);
    engine.SetAppPaused(true);
    clock.Advance(70 * kTicksPerMinute);
    EXPECT_EQ(StoredLives(), 3);
    engine.SetAppPaused(false);
    // 20 + 70 = 90 minutes span three recoveries, but two already raise 3 lives to the full 5.
    EXPECT_EQ(StoredLives(), 5);
    EXPECT_EQ(lives->Lives().RemainingTimeString(), "Full");
}

} // namespace
} // namespace TarvoIntegration::facadetest

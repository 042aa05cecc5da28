// The lives rules on a clock the test moves: the recovery arithmetic on document copies, the
// display texts, the consume and grant rules through the facade, and the once-a-second step.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerDataTestSupport.h"
#include "ProfileTestSupport.h"
#include "platform/Ticks.h"
#include "platform/WallClock.h"
#include "profile/LivesManager.h"
#include "profile/ProfileFields.h"

namespace TarvoIntegration::facadetest {
namespace {

using platform::Json;
using platform::kTicksPerMinute;
using platform::kTicksPerSecond;
using TarvoIntegration::testing::Raised;
using TarvoIntegration::testing::RaisedBy;

// 2026-12-23 12:00 on the device's clock.
const std::int64_t kNoon = platform::TicksFromCalendar({.year = 2026, .month = 12, .day = 23, .hour = 12});

// Members are filled by position in the case tables, in the order lives, slots, recovery,
// infiniteStart, infiniteMinutes, so {4, 5, r} means no infinite period. Reordering the fields
// would silently change the meaning of those tables. The defaulted comparison covers all five
// members, so an expected state also checks that the clock and the period did not move. The stream
// operator gives GoogleTest readable text when a comparison fails.
struct LivesState {
    std::int32_t lives = 5;
    std::int32_t slots = 5;
    std::int64_t recovery = 0;
    std::int64_t infiniteStart = 0;
    std::int32_t infiniteMinutes = 0;

    friend bool operator==(const LivesState&, const LivesState&) = default;
    friend std::ostream& operator<<(std::ostream& out, const LivesState& s)
    {
        return out << s.lives << "/" << s.slots << " clock " << s.recovery << " infinite "
                   << s.infiniteMinutes << " min from " << s.infiniteStart;
    }
};

// Starts from a newly created profile and overwrites the five lives fields, so the rest of the
// document is complete and PlayerProfile::Validate can be run on the result.
Json Document(const LivesState& state)
{
    Json profile = PlayerProfile::Create(kFacadeOwner);
    ProfileFields::SetInteger(profile, "Lives", state.lives);
    ProfileFields::SetInteger(profile, "MaxLives", state.slots);
    ProfileFields::SetInteger(profile, "InfiniteLivesMinutes", state.infiniteMinutes);
    ProfileFields::SetTimestamp(profile, "LivesRecoveryTime", state.recovery);
    ProfileFields::SetTimestamp(profile, "InfiniteLivesStartTime", state.infiniteStart);
    return profile;
}

// Reads back the five fields that Document and Given write, so a test can compare a whole state in
// one expectation. A field added to LivesState has to be added in all three places.
LivesState StateOf(const Json& profile)
{
    return LivesState{
        .lives = ProfileFields::Integer(profile, "Lives"),
        .slots = ProfileFields::Integer(profile, "MaxLives"),
        .recovery = ProfileFields::Timestamp(profile, "LivesRecoveryTime"),
        .infiniteStart = ProfileFields::Timestamp(profile, "InfiniteLivesStartTime"),
        .infiniteMinutes = ProfileFields::Integer(profile, "InfiniteLivesMinutes"),
    };
}

// Takes a double so that Advance can accept part minutes. The cast cuts a fraction of a tick
// towards zero.
std::int64_t Minutes(double minutes)
{
    return static_cast<std::int64_t>(minutes * static_cast<double>(kTicksPerMinute));
}

TEST(LivesRecoverState, RecoveryKeepsThePhaseAndStopsAtTheSlots)
{
    struct Case {
        const char* name;
        LivesState before;
        std::int64_t now;
        bool changed;
        LivesState after;
    };
    const std::int64_t r = kNoon;
    // Recovery gives whole intervals and moves the clock by the intervals it used. With 30 minutes
    // a life, 95 minutes hold 3 intervals: 2 lives become 5 and the clock moves 90, keeping 5
    // minutes. 600 minutes hold 20 intervals, but 1 life of 5 has room for 4, so the clock moves
    // 120. A period of 30 minutes is over at exactly 30 minutes, and clearing it sets both its
    // start and its length to zero.
    const Case cases[] = {
        {"one interval gives one life and moves the clock by exactly one interval", {4, 5, r},
            r + Minutes(30), true, {5, 5, r + Minutes(30)}},
        {"95 minutes give three lives and keep the 5 minutes over", {2, 5, r}, r + Minutes(95), true,
            {5, 5, r + Minutes(90)}},
        {"the leftover of a part interval counts towards the next life", {1, 5, r}, r + Minutes(45), true,
            {2, 5, r + Minutes(30)}},
        {"recovery stops at the slots; the clock keeps its value", {1, 5, r}, r + Minutes(600), true,
            {5, 5, r + Minutes(120)}},
        {"29 minutes are not a life", {4, 5, r}, r + Minutes(29), false, {4, 5, r}},
        {"a clock set back counts as no time", {4, 5, r}, r - Minutes(90), false, {4, 5, r}},
        {"full lives leave the clock alone", {5, 5, r}, r + Minutes(95), false, {5, 5, r}},
        {"no running clock starts one now", {3, 5, 0}, r, true, {3, 5, r}},
        {"a running infinite period pauses recovery", {2, 5, r - Minutes(95), r - Minutes(10), 30}, r, false,
            {2, 5, r - Minutes(95), r - Minutes(10), 30}},
        {"an ended period is cleared and recovery goes on from the stored clock", {2, 5, r, r, 30},
            r + Minutes(31), true, {3, 5, r + Minutes(30), 0, 0}},
        {"a period without a start reading is long over", {5, 5, r, 0, 30}, r, true, {5, 5, r, 0, 0}},
        {"an ended period with full lives only clears", {5, 5, 0, r, 30}, r + Minutes(30), true,
            {5, 5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json profile = Document(c.before);
        // The last argument is the minutes one life takes. The return value says whether the
        // document was altered, which also covers changes that give no life, such as starting the
        // clock or clearing a finished period.
        EXPECT_EQ(LivesManager::RecoverState(profile, c.now, 30), c.changed);
        EXPECT_EQ(StateOf(profile), c.after);
        // The result must still be a valid profile, whether or not recovery touched it.
        EXPECT_NO_THROW(PlayerProfile::Validate(profile, kFacadeOwner));
    }
}

TEST(LivesRecoverState, IntervalsThatAreNotAPositiveTickCountAreRefused)
{
    const Raised invalid{"InvalidOperationError", "Invalid recovery interval."};
    struct Case {
        const char* name;
        double minutes;
        std::optional<Raised> raised;
    };
    // Each bad value needs its own row because they fail in different ways. NaN makes every
    // ordering comparison false, so a check for minutes <= 0 alone would let it pass. 1e-12
    // minutes is positive but comes to less than one tick, so dividing elapsed time by it as a
    // whole tick count would divide by zero. Infinity counts as invalid, while a finite value too
    // large for 64 bits is an overflow.
    const Case cases[] = {
        {"zero", 0, invalid},
        {"negative", -30, invalid},
        {"not a number", std::nan(""), invalid},
        {"infinite", std::numeric_limits<double>::infinity(), invalid},
        {"shorter than a tick", 1e-12, invalid},
        {"past the 64-bit tick range", 1e13,
            Raised{"OverflowError", "Arithmetic operation resulted in an overflow."}},
        {"a fraction of a minute", 0.5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json profile = Document({3, 5, kNoon});
        // RaisedBy yields an empty optional when nothing is thrown, which is how the valid
        // half-minute row is expressed in the same table.
        EXPECT_EQ(RaisedBy([&] { (void)LivesManager::RecoverState(profile, kNoon + Minutes(1), c.minutes); }),
            c.raised);
    }
    // Half-minute lives: one minute brings two.
    Json profile = Document({3, 5, kNoon});
    // One minute over 0.5 is two intervals, so 3 lives become 5, exactly the number of slots.
    ASSERT_TRUE(LivesManager::RecoverState(profile, kNoon + Minutes(1), 0.5));
    EXPECT_EQ(StateOf(profile).lives, 5);
}

class Lives : public FacadeFixture {
protected:
    // The base fixture is set up first, then both events are recorded in one list, so a test can
    // check their order as well as their number.
    void SetUp() override
    {
        FacadeFixture::SetUp();
        manager.OnLivesChanged.Subscribe([this] { events.push_back("lives"); });
        manager.OnRecoveryTimeChanged.Subscribe([this] { events.push_back("time"); });
    }

    // Writes the state straight into the store, so none of the manager's rules alter it on the way
    // in. The manager must then be refreshed, or it would go on showing the previous state. The
    // records are cleared last, because the refresh may itself raise events; events belongs to
    // this fixture and is cleared apart from Forget.
    void Given(const LivesState& state)
    {
        store->Update(
            [&](Json& working) {
                ProfileFields::SetInteger(working, "Lives", state.lives);
                ProfileFields::SetInteger(working, "MaxLives", state.slots);
                ProfileFields::SetInteger(working, "InfiniteLivesMinutes", state.infiniteMinutes);
                ProfileFields::SetTimestamp(working, "LivesRecoveryTime", state.recovery);
                ProfileFields::SetTimestamp(working, "InfiniteLivesStartTime", state.infiniteStart);
            },
            true);
        manager.RefreshFromProfile();
        Forget();
        events.clear();
    }

    LivesState Stored() const { return StateOf(store->Snapshot()); }
    // Moves the clock and nothing else. Lives come back when a later Step, OnResume or
    // InitializeAccount reads the new time.
    void Advance(double minutes) { clock.Advance(Minutes(minutes)); }

    // The device clock, an hour ahead of UTC: the rules read local time.
    platform::SettableWallClock clock{kNoon - 60 * kTicksPerMinute, 60 * kTicksPerMinute};
    // Must stay declared after clock, since members are constructed in declaration order and the
    // manager is built from it.
    LivesManager manager{clock};
    std::vector<std::string> events;
};

TEST_F(Lives, SpendingTheFirstOfAFullSetStartsTheClockAndTheClockBringsItBack)
{
    Given({5, 5, 0});
    EXPECT_TRUE(manager.ConsumeLife());
    EXPECT_EQ(Stored(), (LivesState{4, 5, kNoon}));
    EXPECT_EQ(saves, (std::vector<CloudSave>{{"life_consume", true}}));

    // The second life is spent while the clock is already running, so the start stays at noon.
    // Restarting it here would cost the player the ten minutes already waited.
    Advance(10);
    EXPECT_TRUE(manager.ConsumeLife());
    EXPECT_EQ(Stored(), (LivesState{3, 5, kNoon}));

    Advance(20);
    Forget();
    // The argument is the step's own time in seconds and has no link to the wall clock. 10 + 20
    // minutes after noon one interval is complete, so one life returns and the clock moves to noon
    // plus 30, which is now; a full 30:00 is left for the next.
    manager.Step(100.0);
    EXPECT_EQ(Stored(), (LivesState{4, 5, kNoon + Minutes(30)}));
    EXPECT_EQ(saves, (std::vector<CloudSave>{{"lives_recovery", false}}));
    EXPECT_EQ(manager.lives, 4);
    EXPECT_EQ(manager.RemainingTimeString(), "30:00");
}

TEST_F(Lives, ConsumeAnswersWhetherThePlayerMayContinue)
{
    // With no lives the answer is no, and the refusal neither touches the clock nor asks for a
    // save.
    Given({0, 5, kNoon});
    Forget();
    EXPECT_FALSE(manager.ConsumeLife());
    EXPECT_EQ(Stored(), (LivesState{0, 5, kNoon}));
    EXPECT_TRUE(saves.empty());

    // Infinite lives: spending is free and nothing is stored.
    Given({2, 5, kNoon - Minutes(25), kNoon - Minutes(10), 30});
    EXPECT_EQ(manager.LivesText(), "\u221E");
    EXPECT_TRUE(manager.ConsumeLife());
    EXPECT_EQ(Stored(), (LivesState{2, 5, kNoon - Minutes(25), kNoon - Minutes(10), 30}));
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(manager.RemainingTimeString(), "20:00");

    // 31 minutes after the start the period is over and the stored clock has run all along.
    Advance(21);
    manager.Step(0);
    // The stored clock stood at 25 minutes before noon and it is now 21 past, so 46 minutes have
    // gone by. That is one interval with 16 minutes over: 2 lives become 3 and the clock moves 30
    // minutes to 12:05.
    EXPECT_EQ(Stored(), (LivesState{3, 5, kNoon + Minutes(5)}));
    EXPECT_EQ(saves, (std::vector<CloudSave>{{"lives_recovery", false}}));
    EXPECT_EQ(manager.LivesText(), "3");

    // Three lives are left, so the refusal comes from the held session and not from the count.
    PlayerData::Hold();
    EXPECT_FALSE(manager.ConsumeLife());
}

TEST_F(Lives, GrantsFillsAndSlotsGoThroughTheFacadeWithTheirReasons)
{
    struct Case {
        const char* name;
        LivesState before;
        std::function<void(LivesManager&)> call;
        LivesState after;
        std::vector<CloudSave> saved;
    };
    const std::int64_t r = kNoon - Minutes(5);
    // The saved column pairs the reason with its urgency; an empty list means the call changed
    // nothing. A slot added to a full set starts the clock at noon, since the old reading is 5
    // minutes back and would otherwise count towards the new slot. While recovering, the clock is
    // left alone. Extending a running period keeps its start and adds the minutes, 30 + 15 = 45,
    // whereas a new period starts now and also fills the lives.
    const Case cases[] = {
        {"one life more, clock untouched", {3, 5, r}, [](LivesManager& m) { m.GiveOneLife(); }, {4, 5, r},
            {{"life_grant", false}}},
        {"no life past the slots", {5, 5, r}, [](LivesManager& m) { m.GiveOneLife(); }, {5, 5, r}, {}},
        {"no life during infinite lives", {3, 5, r, kNoon, 10}, [](LivesManager& m) { m.GiveOneLife(); },
            {3, 5, r, kNoon, 10}, {}},
        {"fill", {1, 5, r}, [](LivesManager& m) { m.FillLives(); }, {5, 5, r}, {{"life_fill", true}}},
        {"a slot more while full starts the clock", {5, 5, r},
            [](LivesManager& m) { m.AddLifeSlots(1, false); }, {5, 6, kNoon}, {{"life_slots", true}}},
        {"a slot more while recovering leaves the clock", {3, 5, r},
            [](LivesManager& m) { m.AddLifeSlots(1, false); }, {3, 6, r}, {{"life_slots", true}}},
        {"slots filled", {3, 5, r}, [](LivesManager& m) { m.AddLifeSlots(2, true); }, {7, 7, r},
            {{"life_slots", true}}},
        {"no slots for nothing", {3, 5, r}, [](LivesManager& m) { m.AddLifeSlots(0, true); }, {3, 5, r}, {}},
        {"a new infinite period starts now and fills", {2, 5, r},
            [](LivesManager& m) { m.GiveInifinite(45); }, {5, 5, r, kNoon, 45}, {{"infinite_lives", true}}},
        {"a running period is extended", {5, 5, r, kNoon - Minutes(10), 30},
            [](LivesManager& m) { m.GiveInifinite(15); }, {5, 5, r, kNoon - Minutes(10), 45},
            {{"infinite_lives", true}}},
        {"no infinite lives for nothing", {2, 5, r}, [](LivesManager& m) { m.GiveInifinite(0); }, {2, 5, r},
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Given(c.before);
        c.call(manager);
        EXPECT_EQ(Stored(), c.after);
        EXPECT_EQ(saves, c.saved);
        // Calls that have nothing to give are silent, unlike the refused changes in the next test.
        EXPECT_TRUE(toasts.empty());
    }
}

TEST_F(Lives, ChangesThatBreakTheRulesShowTheSaveToast)
{
    // 2147483647 is the largest 32-bit integer, so one more slot cannot be represented. The change
    // is refused and the stored count stays as it was, without wrapping to a negative number.
    Given({5, 2147483647, kNoon});
    manager.AddLifeSlots(1, false);
    EXPECT_EQ(toasts, SaveToast());
    EXPECT_EQ(Stored().slots, 2147483647);

    // The period starts at noon and is still running, so the call takes the extending path, where
    // adding one minute would pass the 32-bit limit.
    Given({5, 5, 0, kNoon, 2147483647});
    manager.GiveInifinite(1);
    EXPECT_EQ(toasts, SaveToast());
    EXPECT_EQ(Stored().infiniteMinutes, 2147483647);
}

TEST_F(Lives, TheDisplayTextsFollowTheWait)
{
    struct Case {
        const char* name;
        LivesState state;
        double minutesToRecover;
        bool simpleHours;
        const char* text;
    };
    // The wait is the stored clock plus the interval, less the present time. A clock 30 minutes
    // back plus 425 seconds leaves 425 seconds, shown as 07:05. With 59.5 seconds left the half is
    // cut, giving 00:59. The simple hour format rounds up instead, so 61 minutes read 2 hr and 60
    // read 1 hr. A period of 125 minutes begun 5 minutes ago leaves 120, and its time takes the
    // place of "Full".
    const Case cases[] = {
        {"full", {5, 5, kNoon - Minutes(3)}, 30, false, "Full"},
        {"seven minutes five seconds", {4, 5, kNoon - Minutes(30) + 425 * kTicksPerSecond}, 30, false,
            "07:05"},
        {"29 minutes old", {4, 5, kNoon - Minutes(29)}, 30, false, "01:00"},
        {"part seconds are cut", {4, 5, kNoon - Minutes(29) - kTicksPerSecond / 2}, 30, false, "00:59"},
        {"an hour and five seconds", {4, 5, kNoon - Minutes(120) + 3605 * kTicksPerSecond}, 120, false,
            "01:00:05"},
        {"61 minutes", {4, 5, kNoon}, 61, false, "01:01:00"},
        {"61 minutes as hours", {4, 5, kNoon}, 61, true, "2 hr"},
        {"one hour as hours", {4, 5, kNoon}, 60, true, "1 hr"},
        {"a long wait as hours", {4, 5, kNoon}, 600, true, "10 hr"},
        {"infinite lives show their own time", {5, 5, 0, kNoon - Minutes(5), 125}, 30, false, "02:00:00"},
        {"a recovery overdue shows zero", {4, 5, kNoon - Minutes(40)}, 30, false, "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings stay on the manager between rounds, so each round sets them, and does so
        // before Given refreshes the manager.
        manager.MinutesToRecover = c.minutesToRecover;
        manager.SimpleHourFormat = c.simpleHours;
        Given(c.state);
        EXPECT_EQ(manager.RemainingTimeString(), c.text);
    }
    manager.CustomFullLivesText = "MAX";
    Given({5, 5, 0});
    EXPECT_EQ(manager.RemainingTimeString(), "MAX");
    EXPECT_EQ(manager.LivesText(), "5");
}

TEST_F(Lives, TheStepRunsOnceASecondOfUnscaledTimeAndOnResume)
{
    Given({4, 5, kNoon - Minutes(29)});
    // The first step runs at once, even at time zero. The next run needs a whole second since
    // then, so 0.5 and 0.99 do nothing and 1.0 runs. A run raises both events even when no life
    // has come back.
    manager.Step(0.0);
    EXPECT_EQ(events, (std::vector<std::string>{"lives", "time"}));
    manager.Step(0.5);
    manager.Step(0.99);
    EXPECT_EQ(events.size(), 2u);
    manager.Step(1.0);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(manager.RemainingTimeString(), "01:00");

    Advance(1);
    // Resuming does not wait for the next second. The clock is now 30 minutes old, so the last
    // life returns straight away.
    manager.OnResume();
    EXPECT_EQ(Stored().lives, 5);
    EXPECT_EQ(manager.RemainingTimeString(), "Full");
    EXPECT_EQ(events.size(), 6u);

    PlayerData::Hold();
    // 50 seconds is far past the next due step, so the unchanged event count shows that the held
    // session stops both calls.
    manager.Step(50.0);
    manager.OnResume();
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(Lives, ABadIntervalLeavesTheStep)
{
    Given({3, 5, kNoon});
    manager.MinutesToRecover = 0;
    // The error reaches the caller of Step, and the document keeps its lives and its clock.
    EXPECT_THROW(manager.Step(0.0), platform::InvalidOperationError);
    EXPECT_EQ(Stored(), (LivesState{3, 5, kNoon}));
}

TEST_F(Lives, InitializeAccountCatchesUpBeforeItShows)
{
    Given({1, 5, kNoon - Minutes(65)});
    manager.InitializeAccount();
    // 65 minutes hold two intervals: 1 life becomes 3, and the clock moves 60 minutes to 11:55,
    // which leaves 25 of the next 30.
    EXPECT_EQ(Stored(), (LivesState{3, 5, kNoon - Minutes(5)}));
    EXPECT_EQ(manager.lives, 3);
    EXPECT_EQ(manager.MaxLives(), 5);
    EXPECT_EQ(manager.RemainingTimeString(), "25:00");
    // One pair of events means listeners are told once, after the catch-up, and are not first
    // shown the old count of one life.
    EXPECT_EQ(events, (std::vector<std::string>{"lives", "time"}));
}

} // namespace
} // namespace TarvoIntegration::facadetest

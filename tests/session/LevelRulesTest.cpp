// The level's rules on their own: no engine, no view, no profile.

#include "session/LevelRules.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvo {
namespace {

using Verdict = LevelRules::MatchVerdict;

// Plays levels by calling LevelRules directly, with game time passed in as seconds, so minutes of
// play need no waiting. A test calls Begin with a number of sets and a time limit, moves time on
// with Tick or Advance, reports clears with CountMatch, and then reads the returned flags, the
// public fields and Result. The game state is an argument of each Tick, which lets a test pause or
// leave play without any scene. Each test makes its own LevelRules; only the random generator is
// seeded globally.
constexpr float kFrame = 1.0f / 60.0f;

// Runs whole frames of game time.
void Advance(LevelRules& rules, float seconds, GAME_STATE state = GAME_STATE::IN_GAME)
{
    // Rounds to the nearest frame because the division can land just below a whole number, and
    // cutting it off would lose a frame. 9.9 s gives 594 frames and 0.2 s gives 12.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
        (void)rules.Tick(kFrame, state);
    }
}

TEST(LevelRules, ClockTextCutsFractionsOff)
{
    struct Row {
        float seconds;
        const char* text;
    };
    // 75.9 s is one minute and 15.9 s, shown as 01:15. 59.99 stays at 00:59 instead of rounding up
    // to 01:00, and a negative time reads as zero.
    for (const Row& row : {Row{75.9f, "01:15"}, Row{0.0f, "00:00"}, Row{0.99f, "00:00"}, Row{59.99f, "00:59"},
             Row{60.0f, "01:00"}, Row{200.0f, "03:20"}, Row{-3.0f, "00:00"}, Row{3599.5f, "59:59"}}) {
        EXPECT_EQ(LevelRules::FormatClock(row.seconds), row.text) << row.seconds;
    }
}

TEST(LevelRules, ALevelStartsFromItsRecord)
{
    LevelRules rules;
    rules.Begin(7, -1);
    EXPECT_EQ(rules.timerMax, 200) << "a level without its own time gets 200 s";
    EXPECT_FLOAT_EQ(rules.currentTime, 200.0f);
    // Begin takes sets while progress counts wares, three to a set: 7 x 3 = 21.
    EXPECT_EQ(rules.collectWaresMax, 21);
    EXPECT_EQ(rules.ProgressText(), "0/21");
    rules.Begin(2, 90);
    EXPECT_EQ(rules.timerMax, 90);
    EXPECT_EQ(rules.ClockText(), "01:30");
}

TEST(LevelRules, TheClockRunsOnlyInPlayAndEndsBeforeItReachesZero)
{
    LevelRules rules;
    EXPECT_FALSE(rules.Tick(1.0f, GAME_STATE::IN_GAME).timedOut) << "no level, no clock";
    rules.Begin(2, 100);
    for (const GAME_STATE stopped :
        {GAME_STATE::IN_HOME, GAME_STATE::IN_GAME_POPUP, GAME_STATE::TIME_OUT, GAME_STATE::LEVEL_CLEAR}) {
        const LevelRules::Step step = rules.Tick(1.0f, stopped);
        EXPECT_FALSE(step.clockRan);
        EXPECT_FLOAT_EQ(rules.currentTime, 100.0f);
    }
    // 0.5 - 0.5 is exactly zero in floating point, so this tests the boundary itself: reaching
    // zero already counts as timed out.
    rules.currentTime = 0.5f;
    const LevelRules::Step last = rules.Tick(0.5f, GAME_STATE::IN_GAME);
    EXPECT_TRUE(last.timedOut) << "the time left must stay above zero";
    EXPECT_EQ(rules.Result(), LevelRules::Outcome::TIMED_OUT);
    EXPECT_FALSE(rules.Tick(0.5f, GAME_STATE::IN_GAME).timedOut) << "it runs out once";

    std::int32_t held = 0;
    // A match held after the time-out is handed back as a count by ResumeTimer, here 1.
    rules.HoldMatch();
    held = rules.ResumeTimer();
    EXPECT_EQ(held, 1);
    // The resumed clock gets 60 s, regardless of the 100 s the level began with.
    EXPECT_FLOAT_EQ(rules.currentTime, 60.0f);
    EXPECT_EQ(rules.Result(), LevelRules::Outcome::PLAYING);
    EXPECT_TRUE(rules.Tick(kFrame, GAME_STATE::IN_GAME).clockRan);
}

TEST(LevelRules, AFreezeHoldsTheClockForTenSecondsAndTheFirstToEndUnfreezes)
{
    LevelRules rules;
    rules.Begin(2, 100);
    rules.currentTime = 5.0f;
    rules.StartFreeze();
    // 594 frames stop just short of the 600 that make ten seconds; the 12 frames added below pass
    // the end and leave a few for the clock to run again.
    Advance(rules, 9.9f);
    EXPECT_FLOAT_EQ(rules.currentTime, 5.0f);
    EXPECT_TRUE(rules.InFreeze);
    Advance(rules, 0.2f);
    EXPECT_FALSE(rules.InFreeze);
    EXPECT_LT(rules.currentTime, 5.0f);

    // A second freeze five seconds into the first: the first ends at ten and unfreezes.
    rules.StartFreeze();
    Advance(rules, 5.0f);
    rules.StartFreeze();
    // Now 10.1 s after the first freeze and 5.1 s after the second, so the freeze is off although
    // the second has not had its own ten seconds.
    Advance(rules, 5.1f);
    EXPECT_FALSE(rules.InFreeze);
    // The freezes run on while the game is paused.
    rules.StartFreeze();
    Advance(rules, 10.1f, GAME_STATE::IN_GAME_POPUP);
    EXPECT_FALSE(rules.InFreeze);
}

TEST(LevelRules, ComboStartsWithTheSecondClearAndLastsSevenAndAHalfSecondsAfterEach)
{
    LevelRules rules;
    rules.Begin(10, 300);
    // Clears at 0 s, 30 s and 33 s.
    (void)rules.CountMatch(0, 0);
    EXPECT_EQ(rules.comboCount, 1);
    EXPECT_EQ(rules.currentComboState, LevelRules::ComboState::HIDE);
    // Far longer than 7.5 s, yet the next clear still counts as the second: a lone first clear
    // starts no countdown.
    Advance(rules, 30.0f);
    (void)rules.CountMatch(0, 0);
    EXPECT_EQ(rules.comboCount, 2);
    // The text shows one less than the count, so two clears read X1 and three read X2.
    EXPECT_EQ(rules.ComboText(), "X1");
    EXPECT_EQ(rules.currentComboState, LevelRules::ComboState::SHOWING);
    Advance(rules, 3.0f);
    // 3 s of 7.5 s uses up 40 of the 100. One frame is worth about 0.22, so the tolerance allows
    // for roughly two frames.
    EXPECT_NEAR(rules.currentComboProgress, 60.0f, 0.5f) << "100 down to 0 in 7.5 s";
    (void)rules.CountMatch(0, 0);
    EXPECT_EQ(rules.ComboText(), "X2");
    EXPECT_FLOAT_EQ(rules.currentComboProgress, 100.0f) << "each clear starts the countdown again";
    // 444 of the countdown's 450 frames; the 12 frames that follow carry it past the end.
    Advance(rules, 7.4f, GAME_STATE::IN_GAME_POPUP);
    EXPECT_EQ(rules.comboCount, 3) << "the countdown runs in any state";
    Advance(rules, 0.2f);
    EXPECT_EQ(rules.comboCount, 0);
    EXPECT_EQ(rules.currentComboState, LevelRules::ComboState::HIDE);
    (void)rules.CountMatch(0, 0);
    EXPECT_EQ(rules.comboCount, 1);
}

TEST(LevelRules, TheLastSetWinsOnceAndEndsTheClock)
{
    LevelRules rules;
    rules.Begin(2, 100);
    EXPECT_FALSE(rules.CountMatch(0, 0).won);
    EXPECT_EQ(rules.ProgressText(), "3/6");
    EXPECT_FLOAT_EQ(rules.ProgressShare(), 0.5f);
    EXPECT_TRUE(rules.CountMatch(0, 0).won);
    EXPECT_EQ(rules.Result(), LevelRules::Outcome::WON);
    // Leaves so little time that the one-second tick would end a level still in play.
    rules.currentTime = 0.01f;
    EXPECT_FALSE(rules.Tick(1.0f, GAME_STATE::IN_GAME).timedOut) << "a won level never times out";
}

TEST(LevelRules, AMatchCountsOnlyWhileItsLevelIsInPlay)
{
    struct Row {
        GAME_STATE state;
        LevelRules::Outcome outcome;
        Verdict verdict;
    };
    using O = LevelRules::Outcome;
    for (const Row& row : {
             Row{GAME_STATE::IN_GAME, O::PLAYING, Verdict::COUNT},
             // A pause does not stop a clear already under way.
             Row{GAME_STATE::IN_GAME_POPUP, O::PLAYING, Verdict::COUNT},
             // The clock ran out first: the clear waits for a paid resume.
             Row{GAME_STATE::TIME_OUT, O::TIMED_OUT, Verdict::HOLD},
             Row{GAME_STATE::LEVEL_CLEAR, O::WON, Verdict::DROP},
             Row{GAME_STATE::IN_GAME_POPUP, O::WON, Verdict::DROP},
             Row{GAME_STATE::IN_GAME, O::WON, Verdict::DROP},
             Row{GAME_STATE::IN_HOME, O::PLAYING, Verdict::DROP},
         }) {
        LevelRules rules;
        // One set and one second, so a single match is enough to win and a single one-second tick
        // is enough to time out.
        rules.Begin(1, 1);
        if (row.outcome == O::WON) {
            (void)rules.CountMatch(0, 0);
        } else if (row.outcome == O::TIMED_OUT) {
            (void)rules.Tick(1.0f, GAME_STATE::IN_GAME);
        }
        // Confirms the setup reached the wanted outcome, as the verdict depends on outcome and
        // state together.
        ASSERT_EQ(rules.Result(), row.outcome);
        EXPECT_EQ(rules.Judge(row.state), row.verdict)
            << static_cast<int>(row.state) << " " << static_cast<int>(row.outcome);
    }
}

TEST(LevelRules, TheRankBarAndTheRankViewFollowTheStep)
{
    struct Row {
        std::int32_t xp;
        std::int32_t step;
        std::int32_t current;
        std::int32_t next;
        float fill;
        bool rankView;
    };
    // The rank is xp / step + 1 and the fill is the remainder over the step: 25 with step 10 gives
    // rank 3 and 5/10. The rank view is due when xp is a multiple of the step, 0 included. A step
    // of 0 gives rank 1, an empty bar and no rank view.
    for (const Row& row :
        {Row{0, 10, 1, 2, 0.0f, true}, Row{1, 10, 1, 2, 0.1f, false}, Row{9, 10, 1, 2, 0.9f, false},
            Row{10, 10, 2, 3, 0.0f, true}, Row{25, 10, 3, 4, 0.5f, false}, Row{7, 0, 1, 2, 0.0f, false}}) {
        const LevelRules::RankBar bar = LevelRules::RankBarFor(row.xp, row.step);
        EXPECT_EQ(bar.current, row.current) << row.xp;
        EXPECT_EQ(bar.next, row.next) << row.xp;
        EXPECT_FLOAT_EQ(bar.fill, row.fill) << row.xp;
        LevelRules rules;
        rules.Begin(5, 100);
        EXPECT_EQ(rules.CountMatch(row.xp, row.step).rankStep, row.rankView) << row.xp;
    }
}

TEST(LevelRules, OneMatchInTwentyDrawsAStamp)
{
    // A fixed seed gives the same draws on each run, so the result cannot vary by chance.
    platform::Random::Seed(7);
    LevelRules rules;
    // Far more sets than the 20000 matches below, so the level is not won midway.
    rules.Begin(100000, 100);
    int draws = 0;
    for (int i = 0; i < 20000; ++i) {
        draws += rules.CountMatch(1, 10).stampDraw ? 1 : 0;
    }
    // 20000 / 20 = 1000 expected draws with a standard deviation near 31, so 150 is almost five
    // deviations.
    EXPECT_NEAR(draws, 1000, 150);
}

TEST(LevelRules, EveryLevelBeginsAndEndsANewEpoch)
{
    LevelRules rules;
    const std::uint64_t first = rules.Epoch();
    rules.Begin(1, 1);
    const std::uint64_t playing = rules.Epoch();
    EXPECT_NE(playing, first);
    rules.GetStarCombo(3);
    EXPECT_EQ(rules.inGameStar, 3);
    rules.End();
    // Ending a level changes the epoch by itself, without waiting for the next Begin.
    EXPECT_NE(rules.Epoch(), playing);
    rules.Begin(1, 1);
    EXPECT_EQ(rules.inGameStar, 0);
}

} // namespace
} // namespace tarvo

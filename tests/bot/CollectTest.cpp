// The bot collecting at home: from a profile at level 21 with 95 stars, a full stamp and three
// pending rewards, a run that plays no level takes everything home holds, and the counters come
// out as the content says they must.

#include "ui/home/HomeScene.h"

#include "bot/AutoPlay.h"
#include "profile/LivesManager.h"
#include "profile/PlayerDataTypes.h"
#include "session/HomeContent.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace tarvo::test {
namespace {

class Collect : public HomeScene {
protected:
    // Filled by the report callbacks of both tests, which capture this fixture; the order of the
    // lines matters to the first test.
    std::vector<std::string> lines;

    void Seed() override
    {
        ASSERT_TRUE(LocalAccount::Bind(data, "tester"));
        SetCounters({{"Level", 21}, {"Star", 95}, {"StampState1", 1}, {"StampProgress1", 8}});
        // The eight parts 0 to 7 agree with the progress of 8 set above, which makes stamp 1 full
        // but not yet claimed.
        for (int c = 0; c < 8; ++c) {
            SetCounters({{fmt::format("Stamp1_{}", c), 1}});
        }
        // Records a reward under its key with a change that does nothing, so the counters stay as
        // they were and the reward is still waiting when the bot arrives.
        const auto pending = [](const std::string& key, platform::Json rewards) {
            ASSERT_TRUE(PlayerData::Prepare(key, rewards, [](platform::Json&) {}));
        };
        // The keys inside are reward type numbers: the totals checked later count "1" as coins and
        // "102" as a shuffle, so this one gives 10 coins and one shuffle.
        pending("victory:20", platform::Json{{"1", 10}, {"102", 1}});
        pending("rank:4", platform::Json{{"1", 50}});
        pending("spin:21", platform::Json{{"1", 20}});
        PlayerData::ResetStatics();
    }

    // Adds up the values of one reward type. A list may name a type several times or not at all;
    // the latter gives 0, so the sums below need no special case.
    static std::int32_t Sum(
        const std::vector<TarvoIntegration::RewardModel>& list, TarvoIntegration::RewardType type)
    {
        std::int32_t total = 0;
        for (const auto& reward : list) {
            total += reward.rewardType == type ? reward.rewardValue : 0;
        }
        return total;
    }
};

TEST_F(Collect, ARunWithoutLevelsTakesEverythingHomeHolds)
{
    // Read before the bot exists, so the checks at the end compare gains and do not depend on what
    // a new profile starts with.
    const std::int32_t coins = Counter("Coin");
    const std::int32_t hints = Counter("Hint");
    const std::int32_t shuffles = Counter("Shuffle");
    const std::int32_t freezes = Counter("Freeze");
    AutoPlay::Options options;
    options.levels = 0;
    options.collect = true;
    options.quitWhenDone = false;
    options.report = [this](const std::string& line) { lines.push_back(line); };
    AutoPlay& bot = engine.CreateNode("AutoPlay").AddComponent<AutoPlay>(options);
    // The cap of 7200 frames keeps a bot that never finishes from hanging the test; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 60 * 120 && !bot.Finished(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(bot.Finished());

    // What the content says this profile holds.
    const HomeContent content = HomeContent::Load(engine.GetAssets());
    const GamePlaySetting& setting = manager->gamePlaySetting;
    // Whole division, as a chest opens only for its full price. At a price of 20, say, 95 stars
    // would open 4 chests and leave 15.
    const std::int32_t chests = 95 / setting.openChestNumber;
    std::int32_t milestones = 0;
    for (const MileStoneItem& item : content.milestones) {
        milestones += item.levelUnlock <= 21 ? 1 : 0;
    }
    // Three pending rewards, the chests, one full stamp and the milestones reached by level 21,
    // each claimed once.
    const std::int32_t claims = 3 + chests + 1 + milestones;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), fmt::format("claims {} drops 0 pending 0", claims));
    EXPECT_EQ(lines[lines.size() - 2], "won 0 of 0");
    std::int32_t claimLines = 0;
    for (const std::string& line : lines) {
        // Matching at position 0 with the trailing space picks single claims and passes over the
        // closing "claims" tally. Those six characters are then cut off, leaving the key that the
        // store must know as applied.
        if (line.rfind("claim ", 0) == 0) {
            ++claimLines;
            EXPECT_TRUE(PlayerData::Store()->WasApplied(line.substr(6))) << line;
        }
    }
    EXPECT_EQ(claimLines, claims);

    using TarvoIntegration::RewardType;
    const auto& chest = setting.openChestReward;
    const auto& stamp = setting.unlockStampReward;
    // A milestone pays the same reward list as a chest, so both are counted together and
    // multiplied by one sum.
    const std::int32_t gifts = chests + milestones;
    EXPECT_EQ(Counter("Star"), 95 - chests * setting.openChestNumber);
    // The 10, 50 and 20 are the coins of the three pending rewards; the full stamp adds its own
    // list once.
    EXPECT_EQ(Counter("Coin"),
        coins + 10 + 50 + 20 + gifts * Sum(chest, RewardType::COIN) + Sum(stamp, RewardType::COIN));
    EXPECT_EQ(Counter("Hint"), hints + gifts * Sum(chest, RewardType::HINT) + Sum(stamp, RewardType::HINT));
    EXPECT_EQ(Counter("Shuffle"),
        shuffles + 1 + gifts * Sum(chest, RewardType::SHUFFLE) + Sum(stamp, RewardType::SHUFFLE));
    EXPECT_EQ(
        Counter("Freeze"), freezes + gifts * Sum(chest, RewardType::FREEZE) + Sum(stamp, RewardType::FREEZE));
    for (const StampData& stampData : content.stamps) {
        EXPECT_GE(Counter(fmt::format("StampState{}", stampData.stampID)), 1) << stampData.stampName;
    }
    EXPECT_EQ(Counter("StampState1"), 2);
    // Milestones above level 21 must stay untouched, which reads as -1, so a bot that claims too
    // much fails here as well.
    for (const MileStoneItem& item : content.milestones) {
        EXPECT_EQ(Counter(fmt::format("GotReward{}", item.mileStoneID)), item.levelUnlock <= 21 ? 1 : -1)
            << item.name;
    }
    EXPECT_FALSE(PlayerData::Pending("").has_value());
    EXPECT_EQ(manager->currentState, State::IN_HOME);
}

// No life left at home: the run cannot play the level it was asked for, and says so instead of
// ending with only its tally.
TEST_F(Collect, ARunThatNeedsALifeAndHasNoneSaysWhy)
{
    Seconds(0.5);
    SetCounters({{"Lives", 0}});
    // The lives manager keeps its own number, so changing the profile counter alone would not be
    // enough for the bot to find no lives.
    manager->Lives()->RefreshFromProfile();
    ASSERT_EQ(manager->Lives()->lives, 0);
    AutoPlay::Options options;
    options.levels = 1;
    options.quitWhenDone = false;
    options.report = [this](const std::string& line) { lines.push_back(line); };
    AutoPlay& bot = engine.CreateNode("AutoPlay").AddComponent<AutoPlay>(options);
    for (int i = 0; i < 60 * 30 && !bot.Finished(); ++i) {
        Frames(1);
    }
    ASSERT_TRUE(bot.Finished());
    EXPECT_EQ(bot.Played(), 0);
    // Searched among all lines, not just the last, because the tally may follow it; on failure the
    // whole report is printed.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "level 21: no lives"), lines.end())
        << fmt::format("{}", fmt::join(lines, " | "));
    EXPECT_EQ(manager->currentState, State::IN_HOME);
}

} // namespace
} // namespace tarvo::test

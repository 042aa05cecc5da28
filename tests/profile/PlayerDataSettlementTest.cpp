// The level settlement and the rank bar, with the shared generator seeded so the wheel and chest
// draws can be checked against the fixed reward tables; and the commits that the purchase and
// gift-code flows make themselves and then report.

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerDataTestSupport.h"

namespace TarvoIntegration::facadetest {
namespace {

using platform::Json;
using platform::LogLevel;

class PlayerDataSettlement : public FacadeFixture { };

// The six wheel segments and the three victory boosters, in the order the draws index them.
const char* const kWheel[6]
    = {R"({"101":1})", R"({"1":20})", R"({"102":1})", R"({"1":10})", R"({"103":1})", R"({"1":5})"};
// These are compared as exact text with the compact form of the stored rewards, so the key order
// inside each string counts too.
const char* const kVictory[3] = {R"({"1":10,"101":1})", R"({"1":10,"102":1})", R"({"1":10,"103":1})"};

// Turns an absent entry into "none", so that a level without a reward can be compared in the same
// expression as one with a reward.
std::string PendingText(const std::string& key)
{
    const std::optional<Json> rewards = PlayerData::PendingRewards(key);
    return rewards ? platform::WriteCompact(*rewards) : std::string("none");
}

// Fifteen levels is the shortest run that ends both cycles together: spins fall on 3, 6, 9, 12 and
// 15, chests on 5, 10 and 15, and level 15 prepares both.
TEST_F(PlayerDataSettlement, ThresholdsOfThreeAndFiveRewardEveryThirdAndEveryFifthLevel)
{
    const ProgressSettings settings{
        .luckySpinProgressMax = 3, .rewardVictoryProgressMax = 5, .rankStep = 10, .rankRewardBonus = 5};
    platform::Random::Seed(7);
    for (std::int32_t level = 1; level <= 15; ++level) {
        ASSERT_TRUE(PlayerData::CompleteLevel(level, 2, settings)) << level;
    }
    // Fifteen settlements take Level from 1 to 16 and add 15 * 2 = 30 stars. Both progress
    // counters end at 0 because 15 is a multiple of 3 and of 5.
    EXPECT_EQ(Counter("Level"), 16);
    EXPECT_EQ(Counter("Star"), 30);
    EXPECT_EQ(Counter("Spin"), 0);
    EXPECT_EQ(Counter("VictoryReward"), 0);

    // The same seed replays the same draws, a wheel draw before a chest draw in one settlement.
    platform::Random::Seed(7);
    // The generator is shared, so this loop must draw exactly as the settlements did: five wheel
    // and three chest draws, with the wheel first at level 15. One extra or swapped draw would
    // shift all later expectations.
    for (std::int32_t level = 1; level <= 15; ++level) {
        SCOPED_TRACE(level);
        const std::string spin = "spin:" + std::to_string(level);
        const std::string victory = "victory:" + std::to_string(level);
        // The conditional draws only on a paying level; drawing first and choosing afterwards
        // would use up numbers that the settlements never took.
        EXPECT_EQ(PendingText(spin), level % 3 == 0 ? kWheel[platform::Random::Range(0, 6)] : "none");
        EXPECT_EQ(PendingText(victory), level % 5 == 0 ? kVictory[platform::Random::Range(0, 3)] : "none");
        EXPECT_TRUE(store->WasApplied("level:" + std::to_string(level)));
    }
    // One save and one Changed call per settlement, also at level 15 where two rewards are
    // prepared.
    EXPECT_EQ(saves.size(), 15u);
    EXPECT_EQ(changed, 15);
}

TEST_F(PlayerDataSettlement, EveryWheelSegmentAndEveryBoosterCanComeUp)
{
    // With both thresholds at 1, every level makes a wheel draw and a chest draw.
    const ProgressSettings everyLevel{
        .luckySpinProgressMax = 1, .rewardVictoryProgressMax = 1, .rankStep = 10, .rankRewardBonus = 5};
    // The fixed seed makes the coverage repeatable. Another seed, or fewer levels, could leave a
    // segment undrawn and fail the test.
    platform::Random::Seed(12345);
    std::set<std::string> wheel;
    std::set<std::string> chests;
    for (std::int32_t level = 1; level <= 120; ++level) {
        ASSERT_TRUE(PlayerData::CompleteLevel(level, 0, everyLevel));
        wheel.insert(PendingText("spin:" + std::to_string(level)));
        chests.insert(PendingText("victory:" + std::to_string(level)));
    }
    // Equality of the sets works both ways: every table entry came up, and neither "none" nor an
    // unlisted reward did.
    EXPECT_EQ(wheel, (std::set<std::string>(std::begin(kWheel), std::end(kWheel))));
    EXPECT_EQ(chests, (std::set<std::string>(std::begin(kVictory), std::end(kVictory))));
}

TEST_F(PlayerDataSettlement, TheLastLevelNumberStaysButTheSettlementStillCounts)
{
    // Level already holds the largest 32-bit value, so it cannot advance, while the stars still go
    // from 4 to 4 + 3 = 7.
    Seed({{"Level", 2147483647}, {"Star", 4}});
    EXPECT_TRUE(PlayerData::CompleteLevel(2147483647, 3, kQuietSettings));
    EXPECT_EQ(Counter("Level"), 2147483647);
    EXPECT_EQ(Counter("Star"), 7);
    EXPECT_TRUE(store->WasApplied("level:2147483647"));
    // Repeating a settled level succeeds but pays nothing: its operation is already recorded as
    // applied, so the stars stay at 7 and do not become 10.
    EXPECT_TRUE(PlayerData::CompleteLevel(2147483647, 3, kQuietSettings));
    EXPECT_EQ(Counter("Star"), 7);
}

TEST_F(PlayerDataSettlement, FullProgressCountersRefuseTheSettlement)
{
    for (const char* key : {"Spin", "VictoryReward"}) {
        SCOPED_TRACE(key);
        // A new account per key, or the Spin counter filled in the first round would still cause
        // the refusal in the second.
        FreshAccount();
        Seed({{key, 2147483647}});
        const Json before = store->Snapshot();
        EXPECT_FALSE(PlayerData::CompleteLevel(1, 1, kQuietSettings));
        // Compares the whole document, so a refused settlement may not leave a raised level, added
        // stars or a new revision behind.
        EXPECT_EQ(store->Snapshot(), before);
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "Profile operation failed: level_complete / OverflowError"));
    }
}

// With a step of 10, match 9 prepares nothing, match 10 prepares rank:1 and match 20 prepares
// rank:2, while the unclaimed rank:1 does not hold up the second.
TEST_F(PlayerDataSettlement, EveryTenthMatchPreparesTheNextRankReward)
{
    const ProgressSettings settings{
        .luckySpinProgressMax = 3, .rewardVictoryProgressMax = 5, .rankStep = 10, .rankRewardBonus = 25};
    for (int match = 1; match <= 20; ++match) {
        ASSERT_TRUE(PlayerData::RecordMatch(settings));
        if (match == 9) {
            EXPECT_EQ(PlayerData::Pending("rank:"), std::nullopt);
        }
        if (match == 10) {
            EXPECT_EQ(PendingText("rank:1"), R"({"1":25})");
        }
    }
    EXPECT_EQ(Counter("XPRank"), 20);
    EXPECT_EQ(PendingText("rank:2"), R"({"1":25})");
    EXPECT_EQ(saves.back(), (CloudSave{"match", false}));
    // Matches never pay coins at once: the rank reward is claimed later.
    EXPECT_TRUE(toasts.empty());
}

TEST_F(PlayerDataSettlement, OutsideCommitsOfTheBoundStoreRefreshToastAndSave)
{
    struct Case {
        const char* name;
        // Both reporters share this signature: the store that committed, the coins gained and
        // whether to show a toast for them.
        void (*report)(const AccountProfileStore*, std::int64_t, bool);
        const char* reason;
        const char* hookFailure;
    };
    const Case cases[] = {
        {"purchase", &PlayerData::PaymentCommitted, "purchase_granted", "Purchase cloud scheduling failed."},
        {"gift code", &PlayerData::RedeemCommitted, "redeem_granted", "Redeem cloud scheduling failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshAccount();
        // Nothing is committed here; the call only reports, and the facade answers with one
        // Changed, one queued toast and one urgent save.
        c.report(store.get(), 120, true);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(toasts, std::vector<Toast>{CoinToast(120, true)});
        EXPECT_EQ(saves, (std::vector<CloudSave>{{c.reason, true}}));

        Forget();
        // A toast needs both the flag and a nonzero amount. Either one missing silences it, but
        // the refresh and the save still happen each time.
        c.report(store.get(), 120, false);
        c.report(store.get(), 0, true);
        EXPECT_EQ(changed, 2);
        EXPECT_TRUE(toasts.empty());
        EXPECT_EQ(saves.size(), 2u);

        Forget();
        // Opened on the same directory and for the same owner, so it is ignored for being another
        // object than the bound store, not for holding another account.
        const std::shared_ptr<AccountProfileStore> other = OpenStore();
        c.report(other.get(), 50, true);
        c.report(nullptr, 50, true);
        PlayerData::Hold();
        c.report(store.get(), 50, true);
        EXPECT_EQ(changed, 0);
        EXPECT_TRUE(toasts.empty());
        EXPECT_TRUE(saves.empty());

        PlayerData::Ready();
        // A throwing hook must not reach the caller, whose commit is already done; the exception
        // ends as a warning in the log.
        PlayerData::SetSaveCloud([](std::string_view, bool) { throw platform::IoError("host gone"); });
        c.report(store.get(), 50, true);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.hookFailure));
        // FreshAccount does not install hooks, so without this the next row would still call the
        // throwing one and record no saves.
        PlayerData::SetSaveCloud([this](std::string_view reason, bool urgent) {
            saves.push_back(CloudSave{std::string(reason), urgent});
        });
    }
}

TEST_F(PlayerDataSettlement, ARestoreRefreshesOnlyTheBoundReadyStore)
{
    // Joins the fixture's counting listener, so the test sees both that Changed was raised and
    // that a listener's exception is caught and logged.
    PlayerData::Changed().Subscribe([] { throw platform::FormatError("bad view"); });
    PlayerData::RefreshAfterRestore(store.get());
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Restored profile projection failed: FormatError"));

    const std::shared_ptr<AccountProfileStore> other = OpenStore();
    PlayerData::RefreshAfterRestore(other.get());
    // Suspend keeps the store bound, so the last call passes the right store and is ignored only
    // because the session is not ready.
    PlayerData::Suspend();
    PlayerData::RefreshAfterRestore(store.get());
    EXPECT_EQ(changed, 1);
}

// Takes no store argument: the current session is stopped, Failed is raised once and the epoch
// moves by one, as it does for Suspend.
TEST_F(PlayerDataSettlement, AStorageFailureOfAPaymentStopsTheSession)
{
    const std::int32_t epoch = PlayerData::Epoch();
    PlayerData::PaymentStorageFailed();
    EXPECT_FALSE(PlayerData::IsReady());
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(PlayerData::Epoch(), epoch + 1);
}

} // namespace
} // namespace TarvoIntegration::facadetest

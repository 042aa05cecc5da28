// Session control of the facade: what each call does to the readiness and the account epoch,
// and what the readers and changes do outside the ready state.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "PlayerDataTestSupport.h"
#include "ProfileTestSupport.h"

namespace TarvoIntegration::facadetest {
namespace {

using platform::Json;
using TarvoIntegration::testing::Raised;
using TarvoIntegration::testing::RaisedBy;

// Each test starts from the fixture's SetUp, which binds a fresh account, calls Ready and then
// empties the recorders, so a test that needs another state has to leave the ready one itself.
class PlayerDataSession : public FacadeFixture { };

// Each row starts again from a bound and ready store, so rows do not depend on their order even
// though the last two drop the store.
TEST_F(PlayerDataSession, EachControlMovesReadinessAndEpochAsItShould)
{
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<AccountProfileStore>&)> call;
        bool readyAfter;
        // Added to the epoch read after the row's own Bind and Ready. ResetStatics also counts as
        // a step up: the epoch moves on by one and does not fall back to a start value.
        int epochStep;
        bool storeKept;
    };
    // The Bind row passes the store that is already bound. Even so, readiness is lost and the
    // epoch moves, so every Bind needs a Ready after it.
    const Case cases[] = {
        {"Bind", [](const auto& s) { PlayerData::Bind(s); }, false, 1, true},
        {"Hold", [](const auto&) { PlayerData::Hold(); }, false, 0, true},
        {"Ready", [](const auto&) { PlayerData::Ready(); }, true, 0, true},
        {"Suspend", [](const auto&) { PlayerData::Suspend(); }, false, 1, true},
        {"ClearSession", [](const auto&) { PlayerData::ClearSession(); }, false, 1, false},
        {"ResetStatics", [](const auto&) { PlayerData::ResetStatics(); }, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData::Bind(store);
        PlayerData::Ready();
        // Read after the setup calls because Bind itself adds one; a value read earlier would make
        // every expected step one too small.
        const std::int32_t before = PlayerData::Epoch();
        c.call(store);
        EXPECT_EQ(PlayerData::IsReady(), c.readyAfter);
        EXPECT_EQ(PlayerData::Epoch(), before + c.epochStep);
        EXPECT_EQ(PlayerData::Store() == store.get(), c.storeKept);
    }
}

// The two refusals raise the same error, so the test reaches them separately: first with no store
// bound, then with a bound store whose last commit failed.
TEST_F(PlayerDataSession, ReadyRefusesWithoutAStoreOrWhileTheStoreNeedsRecovery)
{
    PlayerData::ClearSession();
    EXPECT_EQ(
        RaisedBy([] { PlayerData::Ready(); }), (Raised{"InvalidOperationError", "Profile is not ready."}));

    PlayerData::Bind(store);
    *failCommits = true;
    // The change is empty, yet the update still reaches the storage commit, where the switch
    // raises IoError.
    EXPECT_THROW(store->Update([](Json&) {}, true), platform::IoError);
    // Stops the test here if the failed commit did not mark the store, since the refusal below is
    // meant to come from that mark.
    ASSERT_TRUE(store->RequiresRecovery());
    EXPECT_EQ(
        RaisedBy([] { PlayerData::Ready(); }), (Raised{"InvalidOperationError", "Profile is not ready."}));
    EXPECT_FALSE(PlayerData::IsReady());
}

// Hold keeps the store bound, so these refusals come from readiness alone. The getters for stored
// values raise, the pending readers answer nullopt and the changes return false.
TEST_F(PlayerDataSession, OutsideTheReadyStateReadsRefuseAndChangesStoreNothing)
{
    PlayerData::Hold();
    Forget();
    const Raised notReady{"InvalidOperationError", "Account is not ready."};
    // The default of 0 covers a missing key, not a missing session: outside the ready state the
    // call raises and does not return it.
    EXPECT_EQ(RaisedBy([] { (void)PlayerData::GetInt("Coin", 0); }), notReady);
    EXPECT_EQ(RaisedBy([] { (void)PlayerData::GetString("LivesRecoveryTime"); }), notReady);
    EXPECT_EQ(PlayerData::Pending(""), std::nullopt);
    EXPECT_EQ(PlayerData::PendingRewards(std::string("rank:1")), std::nullopt);

    EXPECT_FALSE(PlayerData::Add("Coin", 10));
    EXPECT_FALSE(PlayerData::Update(
        "asset", [](Json&) {}, false, true));
    EXPECT_FALSE(PlayerData::Prepare("chest:1", Json{{"1", 5}}, [](Json&) {}));
    EXPECT_FALSE(PlayerData::Exchange(10, "101"));
    EXPECT_FALSE(PlayerData::CompleteLevel(1, 3, kQuietSettings));
    EXPECT_FALSE(PlayerData::RecordMatch(kQuietSettings));
    // Opening, binding and readying an account commits nothing, so revision 0 and the absent file
    // together show that no refused change reached the disk.
    EXPECT_EQ(Revision(), 0);
    EXPECT_FALSE(std::filesystem::exists(store->FilePath()));
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(saves.empty());
    EXPECT_TRUE(toasts.empty());
}

TEST_F(PlayerDataSession, ClearSessionDropsTheCloudHookAndResetStaticsDropsTheListenersToo)
{
    PlayerData::ClearSession();
    EXPECT_FALSE(PlayerData::HasSaveCloud());
    // The listeners belong to the process and not to the account, so the one subscribed in SetUp
    // outlives ClearSession.
    EXPECT_FALSE(PlayerData::Changed().Empty());

    PlayerData::ResetStatics();
    EXPECT_TRUE(PlayerData::Changed().Empty());
    EXPECT_TRUE(PlayerData::Failed().Empty());
    EXPECT_FALSE(PlayerData::HasSaveCloud());
    EXPECT_EQ(PlayerData::Store(), nullptr);
}

TEST_F(PlayerDataSession, ReadersAnswerFromTheCommittedDocument)
{
    // The default is -1 so that it cannot be mistaken for stored data: a new profile holds 100
    // coins, while the absent stamp key gives the default back.
    EXPECT_EQ(PlayerData::GetInt("Coin", -1), 100);
    EXPECT_EQ(PlayerData::GetInt("Stamp1_1", -1), -1);
    EXPECT_EQ(PlayerData::GetString("LivesRecoveryTime"), "0");
    EXPECT_EQ(PlayerData::GetString("NoSuchClock"), std::nullopt);

    store->Update(
        [](Json& working) {
            // The order of insertion matters: victory:3 goes in first, although rank:1 would come
            // first if the keys were sorted.
            working["pendingRewards"]["victory:3"] = Json{{"rewards", Json{{"1", 10}, {"102", 1}}}};
            working["pendingRewards"]["rank:1"] = Json{{"rewards", Json{{"1", 50}}}};
            working["pendingRewards"]["rank:2"] = Json{{"rewards", Json{{"1", 50}}}};
        },
        true);
    // An empty prefix matches every key, and the earliest inserted entry wins, hence victory:3.
    // With "rank:" the first match is rank:1, and the match is case-sensitive.
    EXPECT_EQ(PlayerData::Pending(""), "victory:3");
    EXPECT_EQ(PlayerData::Pending("rank:"), "rank:1");
    EXPECT_EQ(PlayerData::Pending("Rank:"), std::nullopt);
    EXPECT_EQ(PlayerData::PendingRewards(std::string("victory:3")), (Json{{"1", 10}, {"102", 1}}));
    EXPECT_EQ(PlayerData::PendingRewards(std::string("spin:3")), std::nullopt);
    EXPECT_EQ(PlayerData::PendingRewards(std::nullopt), std::nullopt);

    // A reader's copy is the caller's own.
    std::optional<Json> copy = PlayerData::PendingRewards(std::string("rank:1"));
    (*copy)["1"] = 9999;
    EXPECT_EQ(PlayerData::PendingRewards(std::string("rank:1")), (Json{{"1", 50}}));
}

// Needs no fixture, because the conversion works on its argument alone and touches no bound
// account.
TEST(PlayerDataRewards, RewardListsBecomeRewardObjectsAndBack)
{
    const RewardModel list[]
        = {{RewardType::COIN, 20}, {RewardType::FREEZE, 1}, {RewardType::COIN, 5}, {RewardType::HINT, 2}};
    const Json rewards = PlayerData::Rewards(list);
    // The two coin entries merge into one, 20 + 5 = 25, at the place of the first. Keys follow
    // first appearance, so 103 stands before 101.
    EXPECT_EQ(platform::WriteCompact(rewards), R"({"1":25,"103":1,"101":2})");

    // The way back yields three models from the original four, since merged entries cannot be told
    // apart again.
    const std::vector<RewardModel> back = PlayerData::RewardModels(rewards);
    const std::vector<RewardModel> expected
        = {{RewardType::COIN, 25}, {RewardType::FREEZE, 1}, {RewardType::HINT, 2}};
    EXPECT_EQ(back, expected);
}

TEST(PlayerDataRewards, BrokenRewardListsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<RewardModel> list;
        const char* kind;
    };
    // Each count in the last row is valid alone; only their sum, 2147483648, leaves the 32-bit
    // range. That is why it raises OverflowError where malformed entries raise FormatError.
    const Case cases[] = {
        {"empty list", {}, "FormatError"},
        {"zero count", {{RewardType::HINT, 0}}, "FormatError"},
        {"negative count", {{RewardType::COIN, -5}}, "FormatError"},
        {"unknown type", {{static_cast<RewardType>(7), 1}}, "FormatError"},
        {"sum past the counter range", {{RewardType::COIN, 2147483647}, {RewardType::COIN, 1}},
            "OverflowError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto raised = RaisedBy([&] { (void)PlayerData::Rewards(c.list); });
        // Has to be an ASSERT: the next line dereferences the optional, which is empty if nothing
        // was raised.
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->kind, c.kind);
    }
}

} // namespace
} // namespace TarvoIntegration::facadetest

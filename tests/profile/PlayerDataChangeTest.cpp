// Every change of the facade on its three roads: committed (Changed, the coin toast, the cloud
// save with its reason and urgency), refused (a toast, nothing stored) and a failed write
// (recovery, Failed once, a new epoch).

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerDataTestSupport.h"
#include "ProfileTestSupport.h"

namespace TarvoIntegration::facadetest {
namespace {

using platform::Json;
using platform::LogLevel;

// Id "1" is paid into Coin and "101" into Hint, as the claim of this reward below shows.
const Json kChestReward = Json{{"1", 30}, {"101", 1}};

// Runs on the working copy inside the change, so the stars and the pending reward are stored
// together or not at all. It takes exactly the ten stars that Prepared() seeds.
void PrepareChest(Json& working)
{
    // The chest's price: stars spent in the same change that records the reward.
    working["integers"]["Star"] = working["integers"]["Star"].get<std::int32_t>() - 10;
}

// One row drives both the committed and the failed-write test. The save member is the expected
// reason and urgency, and its reason is also looked for in the failure log. A coinGain of zero
// means that no coin toast is expected, which includes changes that spend coins.
struct Operation {
    const char* name;
    std::function<bool()> run;
    CloudSave save;
    std::int64_t coinGain;
};

// Each operation from the state that Prepared() leaves: 200 coins, 10 stars, a pending rank
// reward of 40 coins.
std::vector<Operation> Operations()
{
    // The calls are wrapped in functions so that they run after the account has been prepared, not
    // while the list is built. The amounts fit that state: 150 and 100 coins can both be paid out
    // of 200, but not one after the other.
    return {
        {"Add coins", [] { return PlayerData::Add("Coin", 50); }, {"asset", false}, 50},
        {"Add a booster", [] { return PlayerData::Add("Hint", 1); }, {"asset", false}, 0},
        {"Spend coins", [] { return PlayerData::Add("Coin", -150); }, {"asset", false}, 0},
        {"Prepare", [] { return PlayerData::Prepare("chest:1", kChestReward, PrepareChest); },
            {"reward_pending", true}, 0},
        {"Claim", [] { return PlayerData::Claim(std::string("rank:1")); }, {"reward_claim", true}, 40},
        {"Exchange", [] { return PlayerData::Exchange(100, "102"); }, {"coin_exchange", true}, 0},
        {"CompleteLevel", [] { return PlayerData::CompleteLevel(1, 3, kQuietSettings); },
            {"level_complete", true}, 0},
        {"RecordMatch", [] { return PlayerData::RecordMatch(kQuietSettings); }, {"match", false}, 0},
        {"Update",
            [] {
                return PlayerData::Update(
                    "stamp_collect", [](Json& w) { w["integers"]["Stamp1_1"] = 1; }, true, true);
            },
            {"stamp_collect", true}, 0},
    };
}

class PlayerDataChange : public FacadeFixture {
protected:
    void Prepared()
    {
        Seed({{"Coin", 200}, {"Star", 10}});
        // The reward is put into the store directly, so the tests of Claim do not depend on
        // Prepare working.
        store->Update(
            [](Json& working) {
                working["pendingRewards"]["rank:1"] = Json{{"rewards", Json{{"1", 40}}}};
            },
            true);
        // Drops what the setup itself recorded, so the counts in a test belong to the operation
        // alone.
        Forget();
    }
};

TEST_F(PlayerDataChange, CommittedChangesTellTheGameShowCoinsAndAskForTheirCloudSave)
{
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        // A new account for each round keeps the operations apart; otherwise the claim, for one,
        // would find its key changed by an earlier round.
        FreshAccount();
        Prepared();
        const std::int64_t revision = Revision();
        const std::int64_t coins = Counter("Coin");

        ASSERT_TRUE(op.run());
        // Exactly one step of the revision means the operation was written as a single commit and
        // not in several parts.
        EXPECT_EQ(Revision(), revision + 1);
        // The file and the copy in memory must agree once the call has returned.
        EXPECT_EQ(OnDisk(), store->Snapshot());
        EXPECT_TRUE(store->Snapshot().at("hasProgress").get<bool>());
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(saves, std::vector<CloudSave>{op.save});
        if (op.coinGain > 0) {
            EXPECT_EQ(Counter("Coin"), coins + op.coinGain);
            EXPECT_EQ(toasts, std::vector<Toast>{CoinToast(op.coinGain)});
        } else {
            EXPECT_TRUE(toasts.empty());
        }
        EXPECT_EQ(failed, 0);
    }
}

TEST_F(PlayerDataChange, TheCommittedOperationsDoWhatTheySay)
{
    Prepared();
    ASSERT_TRUE(PlayerData::Prepare("chest:1", kChestReward, PrepareChest));
    // The eligibility edit took the 10 stars, and the reward waits under its key without having
    // been paid.
    EXPECT_EQ(Counter("Star"), 0);
    EXPECT_EQ(PlayerData::PendingRewards(std::string("chest:1")), kChestReward);

    ASSERT_TRUE(PlayerData::Claim(std::string("chest:1")));
    EXPECT_EQ(Counter("Coin"), 230);
    EXPECT_EQ(Counter("Hint"), 2);
    // The search goes by key prefix: rank:1 is still pending from the setup, yet nothing is found
    // under chest:. The claimed key moves to the applied ones, which is what stops a second
    // payment.
    EXPECT_EQ(PlayerData::Pending("chest:"), std::nullopt);
    EXPECT_TRUE(store->WasApplied("chest:1"));

    // Spends the whole balance, 200 + 30 = 230, so paying down to exactly zero is allowed.
    ASSERT_TRUE(PlayerData::Exchange(230, "103"));
    EXPECT_EQ(Counter("Coin"), 0);
    EXPECT_EQ(Counter("Freeze"), 2);
}

TEST_F(PlayerDataChange, RefusedChangesShowTheSaveToastAndStoreNothing)
{
    struct Case {
        const char* name;
        std::function<bool()> run;
        const char* logged;
    };
    // The log names the reason of the change and the kind of error. The numbers sit just past the
    // limits: 250 or 201 coins out of 200, and 200 + 2147483647 beyond 32 bits. Some rows fail in
    // the operation's own checks, others because the edited document breaks a profile rule, such
    // as six lives. An exception from outside the platform's own types is logged as plain
    // Exception.
    const Case cases[] = {
        {"spending more than there is", [] { return PlayerData::Add("Coin", -250); },
            "Profile operation failed: asset / InvalidOperationError"},
        {"a counter past its range", [] { return PlayerData::Add("Coin", 2147483647); },
            "Profile operation failed: asset / OverflowError"},
        {"a counter that is not there", [] { return PlayerData::Add("Stamp9_9", 1); },
            "Profile operation failed: asset / FormatError"},
        {"a claim of an unknown key", [] { return PlayerData::Claim(std::string("spin:4")); },
            "Profile operation failed: reward_claim / InvalidOperationError"},
        {"an exchange without the coins", [] { return PlayerData::Exchange(201, "101"); },
            "Profile operation failed: coin_exchange / InvalidOperationError"},
        {"an exchange of nothing", [] { return PlayerData::Exchange(0, "101"); },
            "Profile operation failed: coin_exchange / ArgumentError"},
        {"an exchange for an unknown item", [] { return PlayerData::Exchange(10, "104"); },
            "Profile operation failed: coin_exchange / FormatError"},
        {"an eligibility that refuses",
            [] {
                // Throwing from the eligibility step is how a caller refuses: the reward is not
                // recorded either.
                return PlayerData::Prepare("chest:1", kChestReward,
                    [](Json&) { throw platform::InvalidOperationError("Not enough stars."); });
            },
            "Profile operation failed: reward_pending / InvalidOperationError"},
        {"an edit that breaks the lives rule",
            [] {
                return PlayerData::Update(
                    "life_grant", [](Json& w) { w["integers"]["Lives"] = 6; }, false, true);
            },
            "Profile operation failed: life_grant / FormatError"},
        {"a settlement of another level", [] { return PlayerData::CompleteLevel(2, 3, kQuietSettings); },
            "Profile operation failed: level_complete / InvalidOperationError"},
        {"a settlement with negative stars", [] { return PlayerData::CompleteLevel(1, -1, kQuietSettings); },
            "Profile operation failed: level_complete / InvalidOperationError"},
        {"a wheel threshold of zero",
            [] {
                ProgressSettings settings = kQuietSettings;
                settings.luckySpinProgressMax = 0;
                return PlayerData::CompleteLevel(1, 3, settings);
            },
            "Profile operation failed: level_complete / InvalidOperationError"},
        {"a victory threshold below zero",
            [] {
                ProgressSettings settings = kQuietSettings;
                settings.rewardVictoryProgressMax = -1;
                return PlayerData::CompleteLevel(1, 3, settings);
            },
            "Profile operation failed: level_complete / InvalidOperationError"},
        {"a rank step of zero",
            [] {
                ProgressSettings settings = kQuietSettings;
                settings.rankStep = 0;
                return PlayerData::RecordMatch(settings);
            },
            "Profile operation failed: match / InvalidOperationError"},
        {"a rank reward without coins",
            [] {
                // With a step of 1 the first match already earns a rank reward, so the bonus of
                // zero coins is reached and refused.
                ProgressSettings settings = kQuietSettings;
                settings.rankStep = 1;
                settings.rankRewardBonus = 0;
                return PlayerData::RecordMatch(settings);
            },
            "Profile operation failed: match / FormatError"},
        {"an edit that throws something else",
            [] {
                return PlayerData::Update(
                    "asset", [](Json&) { throw std::runtime_error("boom"); }, false, true);
            },
            "Profile operation failed: asset / Exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshAccount();
        Prepared();
        // Taken after the setup, so it holds the seeded coins, stars and reward that must survive
        // the refusal, in memory and on disk.
        const Json before = store->Snapshot();
        const std::int32_t epoch = PlayerData::Epoch();

        EXPECT_FALSE(c.run());
        EXPECT_EQ(store->Snapshot(), before);
        EXPECT_EQ(OnDisk(), before);
        EXPECT_EQ(toasts, SaveToast());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged));
        EXPECT_EQ(changed, 0);
        EXPECT_TRUE(saves.empty());
        // A refusal is an ordinary answer. The session goes on in the same epoch, in contrast to a
        // failed write, which stops it.
        EXPECT_TRUE(PlayerData::IsReady());
        EXPECT_EQ(PlayerData::Epoch(), epoch);
    }
}

TEST_F(PlayerDataChange, ChangesWithNothingLeftToDoAnswerWithoutAWord)
{
    Prepared();
    // These three calls set up one key that is pending, one that is applied and one level that is
    // settled. Forget() then drops the toasts and saves they caused.
    ASSERT_TRUE(PlayerData::Prepare("chest:1", kChestReward, PrepareChest));
    ASSERT_TRUE(PlayerData::Claim(std::string("rank:1")));
    ASSERT_TRUE(PlayerData::CompleteLevel(1, 3, kQuietSettings));
    Forget();
    const Json before = store->Snapshot();

    struct Case {
        const char* name;
        std::function<bool()> run;
        bool answer;
    };
    const Case cases[] = {
        {"Prepare of a pending key",
            [] {
                // The reward differs from the stored one on purpose. The unchanged document shows
                // that the first reward is kept and that PrepareChest does not take stars a second
                // time. The answer is true because the reward is still there to claim; for an
                // applied key it is false.
                return PlayerData::Prepare("chest:1", Json{{"1", 1}}, PrepareChest);
            },
            true},
        {"Prepare of an applied key",
            [] {
                return PlayerData::Prepare("rank:1", Json{{"1", 1}}, PrepareChest);
            },
            false},
        {"Claim of an applied key", [] { return PlayerData::Claim(std::string("rank:1")); }, false},
        {"Claim of no key", [] { return PlayerData::Claim(std::nullopt); }, false},
        {"CompleteLevel of a settled level", [] { return PlayerData::CompleteLevel(1, 3, kQuietSettings); },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.answer);
        EXPECT_EQ(store->Snapshot(), before);
        EXPECT_TRUE(toasts.empty());
        EXPECT_TRUE(saves.empty());
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(PlayerDataChange, AFailedWriteStopsTheSessionOnceAndKeepsTheLastCommittedDocument)
{
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        // Each round needs a healthy store: the failed write leaves this one in recovery.
        FreshAccount();
        Prepared();
        // The snapshot and the epoch are read before commits are made to fail, and the setup has
        // to be finished by then as well, because it writes to the store itself.
        const Json before = store->Snapshot();
        const std::int32_t epoch = PlayerData::Epoch();

        *failCommits = true;
        EXPECT_FALSE(op.run());
        EXPECT_TRUE(store->RequiresRecovery());
        EXPECT_FALSE(PlayerData::IsReady());
        EXPECT_EQ(failed, 1);
        // The new epoch lets code that remembered the old number notice that its session has
        // ended.
        EXPECT_EQ(PlayerData::Epoch(), epoch + 1);
        EXPECT_EQ(store->Snapshot(), before);
        // A failed write is reported through Failed, so the save toast of a refused change does
        // not appear.
        EXPECT_TRUE(toasts.empty());
        EXPECT_TRUE(saves.empty());
        EXPECT_EQ(changed, 0);
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, "Profile operation failed: " + op.save.reason + " / IoError"));

        // The session stays stopped: the facade refuses to be made ready on a store in recovery.
        EXPECT_THROW(PlayerData::Ready(), platform::InvalidOperationError);
        // The second run is turned away because the session is no longer ready, so Failed is not
        // raised again.
        EXPECT_FALSE(op.run());
        EXPECT_EQ(failed, 1);
    }
}

TEST_F(PlayerDataChange, FailingListenersAndHooksAreLoggedAndNeverUndoTheCommit)
{
    int laterListener = 0;
    // This listener throws before the later one is called. Both that one and the fixture's own
    // counter must still reach 1, so an error in one listener may not end the round.
    PlayerData::Changed().Subscribe([] { throw platform::InvalidOperationError("view gone"); });
    PlayerData::Changed().Subscribe([&] { ++laterListener; });
    PlayerData::SetSaveCloud([](std::string_view, bool) { throw platform::IoError("host gone"); });
    FeedbackHooks hooks;
    hooks.CoinGain = [](std::int64_t) { throw std::runtime_error("no canvas"); };
    PlayerData::SetFeedback(hooks);
    Forget();

    EXPECT_TRUE(PlayerData::Add("Coin", 25));
    EXPECT_EQ(Counter("Coin"), 125);
    EXPECT_EQ(OnDisk(), store->Snapshot());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(laterListener, 1);
    EXPECT_TRUE(PlayerData::IsReady());
    // Listeners, cloud save and toast are guarded separately. All three messages appear after one
    // change, so a failure in one does not keep the next from being tried.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Profile projection failed: InvalidOperationError"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cloud scheduling failed: IoError"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Feedback toast failed: Exception"));
}

TEST_F(PlayerDataChange, ACoinToastShowsTheGainEvenWhenAListenerHoldsTheSession)
{
    // The listener holds the session in the middle of the announcement. The toast and the save
    // still follow with the right values, so neither may depend on the session being ready after
    // the listeners have run.
    PlayerData::Changed().Subscribe([] { PlayerData::Hold(); });
    Forget();
    EXPECT_TRUE(PlayerData::Add("Coin", 5));
    EXPECT_EQ(toasts, std::vector<Toast>{CoinToast(5)});
    EXPECT_EQ(saves, (std::vector<CloudSave>{{"asset", false}}));
}

TEST_F(PlayerDataChange, AFailingFailureListenerDoesNotBreakTheStop)
{
    // The stop has to be complete whatever a Failed listener does: the call still answers false,
    // the session is not ready, and the listener's error ends in the log.
    PlayerData::Failed().Subscribe([] { throw platform::InvalidOperationError("gate gone"); });
    *failCommits = true;
    EXPECT_FALSE(PlayerData::Add("Coin", 1));
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(PlayerData::IsReady());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Profile failure handler failed: InvalidOperationError"));
}

} // namespace
} // namespace TarvoIntegration::facadetest

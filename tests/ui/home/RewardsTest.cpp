// The reward screens claim a pending reward once: coins stay on screen for 2 s, boosters close at
// once, the next pending reward is offered 0.15 s later at home only, a refused claim keeps its
// button, and an account change stops every timed step.

#include "HomeScene.h"

#include "session/GameView.h"
#include "ui/rewards/CoinView.h"
#include "ui/rewards/RewardAchievementView.h"
#include "ui/rewards/RewardRankView.h"
#include "ui/rewards/RewardVictoryView.h"

namespace tarvo::test {
namespace {

// Drives the reward screens over real pending entries in the profile. The accessors dereference
// what the engine finds, so they need the scene that HomeScene has set up.
class Rewards : public HomeScene {
protected:
    RewardAchievementView& Achievement() const { return *engine.FindComponent<RewardAchievementView>(); }
    RewardVictoryView& Victory() const { return *engine.FindComponent<RewardVictoryView>(); }
    RewardRankView& Rank() const { return *engine.FindComponent<RewardRankView>(); }
    CoinView& Coins() const { return *engine.FindComponent<CoinView>(); }

    // A pending reward, as a rule elsewhere would have prepared it.
    static void Pending(const std::string& key, const platform::Json& rewards)
    {
        // The callback leaves the profile data as it is, so only the reward is prepared. A failed
        // ASSERT here returns from this helper, not from the test that called it.
        ASSERT_TRUE(PlayerData::Prepare(key, rewards, [](platform::Json&) {}));
    }
    // Builds the reward object from pairs of item ID and count. In these tests "1" stands for
    // coins and "101" for hints, as the texts of the achievement view show.
    static platform::Json Object(std::initializer_list<std::pair<const char*, int>> members)
    {
        platform::Json rewards = platform::Json::object();
        for (const auto& [id, count] : members) {
            rewards[id] = count;
        }
        return rewards;
    }
    void Offer(const std::string& key)
    {
        // The key is set before the view is shown, because the view draws and claims the reward of
        // that key. The wait lets it finish opening before a test taps it.
        manager->uiManager->rewardAchievementView.InitPending(key);
        manager->uiManager->rewardAchievementView.ShowView();
        Seconds(0.2);
    }
};

TEST_F(Rewards, CoinsStayOnScreenForTwoSecondsThenTheNextIsOfferedAtHome)
{
    Seconds(0.5);
    // Both rewards are pending from the start, so the second can be offered as soon as the first
    // is done.
    Pending("chest:aa", Object({{"1", 50}, {"101", 1}}));
    Pending("milestone:1", Object({{"1", 50}, {"101", 1}}));
    Offer("chest:aa");
    EXPECT_EQ(Achievement().coinRewardTxt->Text(), "+50");
    EXPECT_EQ(Achievement().hintRewardTxt->Text(), "+1");
    // The reward has no entry for this booster, so its item must stay hidden.
    EXPECT_FALSE(Achievement().freezeRewardItem->ActiveSelf());
    const std::int32_t coins = Counter("Coin");
    Tap("RewardCanvas/RewardAchievementView/Card/Claim");
    EXPECT_EQ(Counter("Coin"), coins + 50);
    EXPECT_TRUE(Coins().IsShowing());
    // A second tap claims nothing more.
    Tap("RewardCanvas/RewardAchievementView/Card/Claim");
    EXPECT_EQ(Counter("Coin"), coins + 50);
    // Counted from the claim: at about 1.7 s the view is still up, at 2.0 s both views are gone,
    // at 2.1 s the next offer is still waiting, and at 2.25 s it is shown, since 2 + 0.15 = 2.15 s
    // has passed.
    Seconds(1.7);
    EXPECT_TRUE(Achievement().IsShowing());
    EXPECT_EQ(Coins().coinTxt->Text(), std::to_string(coins + 50));
    Seconds(0.3);
    EXPECT_FALSE(Achievement().IsShowing());
    EXPECT_FALSE(Coins().IsShowing());
    Seconds(0.1);
    EXPECT_FALSE(Achievement().IsShowing()) << "the next one waits 0.15 s";
    Seconds(0.15);
    EXPECT_TRUE(Achievement().IsShowing());
    EXPECT_EQ(Achievement().pendingKey, std::optional<std::string>("milestone:1"));
}

TEST_F(Rewards, NoNextOfferDuringALevel)
{
    Seconds(0.5);
    Pending("chest:bb", Object({{"1", 5}}));
    Pending("milestone:2", Object({{"1", 5}}));
    Offer("chest:bb");
    Achievement().Claim();
    // The state changes after the claim, while the coins are still on screen. The check for home
    // must therefore be made when the next offer is due, not when the claim is made.
    manager->currentState = State::IN_GAME;
    // Longer than the 2.15 s after which the next offer would have come at home.
    Seconds(2.6);
    EXPECT_FALSE(Achievement().IsShowing());
}

TEST_F(Rewards, BoostersCloseAtOnce)
{
    Seconds(0.5);
    // This configured reward holds boosters and no coins, so the coin item is hidden and there is
    // no coin display to wait for.
    Pending("stamp:0", PlayerData::Rewards(manager->gamePlaySetting.unlockStampReward));
    Offer("stamp:0");
    EXPECT_FALSE(Achievement().coinRewardItem->ActiveSelf());
    EXPECT_EQ(Achievement().freezeRewardTxt->Text(), "+2");
    const std::int32_t hints = Counter("Hint");
    Achievement().Claim();
    EXPECT_EQ(Counter("Hint"), hints + 2);
    // No time passes between the claim and this check: the view has to close within the call
    // itself.
    EXPECT_FALSE(Achievement().IsShowing());
    EXPECT_FALSE(Coins().IsShowing());
}

TEST_F(Rewards, ARefusedClaimKeepsTheButtonAndCloseKeepsTheReward)
{
    Seconds(0.5);
    Pending("chest:cc", Object({{"1", 10}}));
    Offer("chest:cc");
    // Claimed elsewhere meanwhile: this claim is refused.
    ASSERT_TRUE(PlayerData::Claim(std::string("chest:cc")));
    // The reward under this key was taken just before, so the view now claims something that is
    // gone. It must stay open with a usable button and show no coins.
    Achievement().Claim();
    EXPECT_TRUE(Achievement().claimBtn->Interactable());
    EXPECT_TRUE(Achievement().IsShowing());
    EXPECT_FALSE(Coins().IsShowing());

    Pending("chest:dd", Object({{"1", 10}}));
    Offer("chest:dd");
    Tap("RewardCanvas/RewardAchievementView/Card/Close");
    Seconds(0.2);
    EXPECT_FALSE(Achievement().IsShowing());
    // Closing is not claiming: the reward stays in the profile under its key and can be offered
    // again.
    EXPECT_TRUE(PlayerData::PendingRewards(std::string("chest:dd")).has_value());
    // Nothing pending under that key: shown, but it claims nothing.
    Offer("chest:none");
    EXPECT_FALSE(Achievement().claimBtn->Interactable());
}

TEST_F(Rewards, AnAccountChangeDuringTheWaitHidesNothing)
{
    Seconds(0.5);
    Pending("chest:ee", Object({{"1", 10}}));
    Offer("chest:ee");
    Achievement().Claim();
    // Suspend followed by Ready plays the account change while the 2 s wait is running. The
    // waiting step must then be dropped, so both views are still up after 3 s.
    PlayerData::Suspend();
    PlayerData::Ready();
    Seconds(3.0);
    EXPECT_TRUE(Achievement().IsShowing());
    EXPECT_TRUE(Coins().IsShowing());
}

TEST_F(Rewards, TheVictoryBoxShowsItsBoosterClaimsOnceAndCanBeDeclined)
{
    Seconds(0.5);
    struct Case {
        const char* booster;
        std::int32_t index;
    };
    // The first two boxes are claimed before the next one is prepared, so a single victory reward
    // is pending in each round. The third is declined and stays pending for the check after the
    // loop.
    for (const Case c : {Case{"101", 0}, Case{"102", 1}, Case{"103", 2}}) {
        const std::string key = std::string("victory:") + c.booster;
        Pending(key, Object({{"1", 10}, {c.booster, 1}}));
        // ShowView gets no key here: the box finds the pending victory reward by itself and takes
        // the booster's index from its ID, "101" giving 0 and "103" giving 2.
        Victory().ShowView();
        EXPECT_EQ(Victory().secondItemIndex, c.index) << c.booster;
        // The buttons are held back at first and are there after 1.6 s, so a tap has to wait for
        // them.
        EXPECT_FALSE(Victory().btnGroupTrans->ActiveSelf());
        Seconds(1.6);
        EXPECT_TRUE(Victory().btnGroupTrans->ActiveSelf());
        if (c.index == 2) {
            Tap("RewardCanvas/RewardVictoryView/Buttons/LoseIt");
            Seconds(0.2);
            EXPECT_FALSE(Victory().IsShowing());
            EXPECT_TRUE(PlayerData::PendingRewards(key).has_value()) << "declined: still pending";
            continue;
        }
        const std::int32_t coins = Counter("Coin");
        Tap("RewardCanvas/RewardVictoryView/Buttons/Claim");
        // The second tap falls within the coin display of the first. The counter must rise by 10,
        // not 20.
        Tap("RewardCanvas/RewardVictoryView/Buttons/Claim");
        EXPECT_EQ(Counter("Coin"), coins + 10);
        EXPECT_TRUE(PlayerData::Store()->WasApplied(key));
        // Just over the 2 s for which the coins keep the box open.
        Seconds(2.1);
        EXPECT_FALSE(Victory().IsShowing());
    }
    // Nothing pending: no box.
    ASSERT_TRUE(PlayerData::Claim(std::string("victory:103")));
    Victory().ShowView();
    EXPECT_FALSE(Victory().IsShowing());
}

TEST_F(Rewards, TheRankBonusStopsTheClockAndResumesAfterItsClaim)
{
    Seconds(0.5);
    Tap("HomeView/Slider/HomePage/Play");
    Seconds(1.8);
    ASSERT_EQ(manager->currentState, State::IN_GAME);
    Rank().ShowView();
    EXPECT_FALSE(Rank().IsShowing()) << "nothing pending: no bonus";
    SetCounters({{"XPRank", 9}});
    // Recording the match with XPRank at 9 leaves a rank bonus pending. The same ShowView that did
    // nothing before now opens with "+50".
    ASSERT_TRUE(PlayerData::RecordMatch(manager->Progress()));
    Rank().ShowView();
    Seconds(0.2);
    EXPECT_EQ(manager->currentState, State::IN_GAME_POPUP);
    EXPECT_EQ(Rank().coinTxt->Text(), "+50");
    EXPECT_FALSE(Rank().getCoinX2Btn->GetNode().ActiveSelf());
    // Read while the popup holds the game, so an equal value later shows that the match clock
    // stood still.
    const float clock = manager->rules.currentTime;
    const std::int32_t coins = Counter("Coin");
    Tap("RewardCanvas/RewardRankView/Card/GetCoin");
    EXPECT_EQ(Counter("Coin"), coins + 50);
    // The game resumes between 1.4 s and 1.6 s after the claim: at the first mark it is still
    // paused with the clock unmoved, at the second it is back in the level and the bonus is gone.
    Seconds(1.4);
    EXPECT_EQ(manager->currentState, State::IN_GAME_POPUP);
    EXPECT_FLOAT_EQ(manager->rules.currentTime, clock);
    Seconds(0.2);
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    EXPECT_FALSE(Rank().IsShowing());
}

} // namespace
} // namespace tarvo::test

// Milestones: a row per level goal, its reward taken once the level is reached, shown again while
// it is pending, and nothing more once it was collected.

#include "HomeScene.h"

#include "session/RoundedBox.h"
#include "ui/milestones/MileStoneView.h"
#include "ui/milestones/MilestoneLayer.h"
#include "ui/rewards/RewardAchievementView.h"

namespace tarvo::test {
namespace {

// Rows are addressed from 0, while counters and reward keys count from 1: Row(1) goes with
// "GotReward2" and "milestone:2", Row(3) with "GotReward4". Row uses at(), so an index past the
// list throws instead of reading stray memory.
class Milestones : public HomeScene {
protected:
    MilestoneLayer& Page() const { return *home->milestoneLayer; }
    MileStoneView& Row(std::size_t i) const { return *Page().mileStoneList.at(i); }
    RewardAchievementView& Achievement() const { return *engine.FindComponent<RewardAchievementView>(); }
};

TEST_F(Milestones, BelowItsLevelARowIsLockedAndDoesNothing)
{
    // Row(1) has its goal at level 10, so level 7 fills the bar to 7 / 10 = 0.7 and leaves the
    // button in its lock colour.
    SetCounters({{"Level", 7}});
    BackHome();
    MileStoneView& row = Row(1);
    EXPECT_EQ(row.levelUnlockTxt->Text(), "LV.10");
    EXPECT_EQ(row.titleTxt->Text(), "Busy Aisle");
    EXPECT_FLOAT_EQ(row.progressBar->FillAmount(), 0.7f);
    EXPECT_EQ(row.rewardButton->GetNode().GetComponent<RoundedBox>()->GetColor(), MileStoneView::LockColor);
    // The revision is read before the call: an equal value afterwards shows that Unlock wrote
    // nothing to the profile.
    const std::int64_t before = Revision();
    row.Unlock();
    Seconds(0.3);
    EXPECT_EQ(Revision(), before);
    EXPECT_FALSE(Achievement().IsShowing());
}

TEST_F(Milestones, AReachedMilestoneIsTakenOnceThenOfferedUntilCollected)
{
    SetCounters({{"Level", 10}});
    BackHome();
    Tap("HomeView/TabBar/MilestoneTab");
    Seconds(0.5);
    MileStoneView& row = Row(1);
    EXPECT_EQ(row.rewardButton->GetNode().GetComponent<RoundedBox>()->GetColor(), MileStoneView::UnLockColor);
    Tap(row.rewardButton->GetNode());
    Seconds(0.3);
    EXPECT_EQ(Counter("GotReward2"), 1);
    // Taking the milestone only prepares the reward. It waits under its key, equal to the
    // configured chest reward, until the achievement view claims it.
    const std::optional<platform::Json> pending = PlayerData::PendingRewards(std::string("milestone:2"));
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(*pending, PlayerData::Rewards(manager->gamePlaySetting.openChestReward));
    EXPECT_TRUE(row.gotObj->ActiveSelf());
    ASSERT_TRUE(Achievement().IsShowing());
    EXPECT_EQ(Achievement().pendingKey, std::optional<std::string>("milestone:2"));

    // Closed without collecting: the row offers it again, without a change.
    Achievement().HideView();
    Seconds(0.3);
    const std::int64_t before = Revision();
    row.Unlock();
    Seconds(0.3);
    EXPECT_EQ(Revision(), before);
    EXPECT_TRUE(Achievement().IsShowing());
    Achievement().Claim();
    Seconds(2.5);
    EXPECT_TRUE(PlayerData::Store()->WasApplied("milestone:2"));
    // Read after the claim, so the change made by collecting is not counted against the Unlock
    // that follows.
    const std::int64_t collected = Revision();
    row.Unlock();
    Seconds(0.3);
    EXPECT_EQ(Revision(), collected);
    EXPECT_FALSE(Achievement().IsShowing());
}

TEST_F(Milestones, TheProfileDecidesWhenTheScreenIsBehind)
{
    SetCounters({{"Level", 10}});
    BackHome();
    // Another device lowered nothing, but this screen believes in a higher level.
    manager->currentLevel = 20;
    // The manager holds level 20 but the profile still says 10. Unlock must go by the profile, so
    // no counter is set and no key starting with "milestone:" becomes pending.
    Row(3).Unlock();
    EXPECT_EQ(Counter("GotReward4"), -1) << "Milestone is not available.";
    EXPECT_FALSE(PlayerData::Pending("milestone:").has_value());
}

TEST_F(Milestones, RowsAreBuiltOnceAndRedrawnAfterwards)
{
    ASSERT_EQ(Page().mileStoneList.size(), 12u);
    // The address of the first row is kept: a rebuilt list could have the right size and still
    // hold new rows.
    const MileStoneView* first = &Row(0);
    BackHome();
    BackHome();
    EXPECT_EQ(Page().mileStoneList.size(), 12u);
    EXPECT_EQ(&Row(0), first);
    // Counted over the whole engine, which also finds leftover rows that the page's own list no
    // longer holds.
    EXPECT_EQ(engine.FindComponents<MileStoneView>().size(), 12u);
    SetCounters({{"Level", 30}});
    // Profile and manager are both raised to 30 before the reload. The last row, with its goal at
    // 200, then shows 30 / 200 = 0.15.
    manager->currentLevel = 30;
    Page().ReloadProjection();
    EXPECT_FLOAT_EQ(Row(11).progressBar->FillAmount(), 30.0f / 200.0f);
}

} // namespace
} // namespace tarvo::test

// The stamp album: stamps unlock when the stamp page initialises at their level, items are
// collected once and counted, a full stamp is claimed once, and a dropped item pauses the level
// in a popup that shows only what was stored.

#include "HomeScene.h"

#include "platform/Random.h"
#include "session/GameView.h"
#include "session/HomeRules.h"
#include "session/PauseView.h"
#include "ui/album/AlbumView.h"
#include "ui/album/CellItemView.h"
#include "ui/album/CellStamp.h"
#include "ui/album/StampLayer.h"
#include "ui/album/UnlockStampView.h"
#include "ui/rewards/RewardAchievementView.h"
#include "ui/rewards/RewardRankView.h"

namespace tarvo::test {
namespace {

// The accessors look the views up anew on each call and dereference the result unchecked, so they
// may be used only once the scene is built. Card goes through at(), which throws on a bad index
// instead of reading past the end of the list.
class Album : public HomeScene {
protected:
    StampLayer& Stamps() const { return *home->stampLayer; }
    CellStamp& Card(std::size_t i) const { return *Stamps().stampList.at(i); }
    AlbumView& Book() const { return *engine.FindComponent<AlbumView>(); }
    UnlockStampView& Drop() const { return *engine.FindComponent<UnlockStampView>(); }
    RewardAchievementView& Achievement() const { return *engine.FindComponent<RewardAchievementView>(); }
    // Starts a level from the home page; 1.8 seconds leave room for the transition. A failed
    // assert here returns from this helper alone, and the calling test carries on.
    void Play()
    {
        Seconds(0.5);
        Tap("HomeView/Slider/HomePage/Play");
        Seconds(1.8);
        ASSERT_EQ(manager->currentState, State::IN_GAME);
    }
};

TEST_F(Album, StampsUnlockOnlyWhenThePageInitialises)
{
    Seconds(0.5);
    ASSERT_EQ(Stamps().stampList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Card(i).currentStamp.stampState, 0);
        EXPECT_TRUE(Card(i).unlockTxt->GetNode().ActiveSelf());
        EXPECT_FALSE(Card(i).progressRoot->ActiveSelf());
    }
    EXPECT_EQ(Card(1).unlockTxt->Text(), "Level 10");
    // Items may be collected while the stamp is locked.
    SetCounters({{"Level", 10}, {"Stamp1_4", 1}, {"StampProgress1", 1}});
    // Counter gives -1 for a key the profile does not hold, so this says that no state has been
    // stored yet, although level 10 is already reached.
    EXPECT_EQ(Counter("StampState1"), -1) << "a profile change only redraws";
    BackHome();
    // At level 10 the first two stamps open. The third asks for level 20, so its state stays
    // absent.
    EXPECT_EQ(Counter("StampState0"), 1);
    EXPECT_EQ(Counter("StampState1"), 1);
    EXPECT_EQ(Counter("StampState2"), -1);
    // The one item stored while the stamp was still locked counts as soon as it opens, hence 1 of
    // 8.
    EXPECT_EQ(Card(1).progressValueTxt->Text(), "1/8");
    EXPECT_FALSE(Card(1).unlockTxt->GetNode().ActiveSelf());
    EXPECT_EQ(Card(2).unlockTxt->Text(), "Level 20");
    // Built once: a second visit reuses the cards.
    const CellStamp* first = &Card(0);
    BackHome();
    EXPECT_EQ(&Card(0), first);
    // Three cards take two rows. A second layout that added rows instead of reusing them would
    // raise this count.
    EXPECT_EQ(Stamps().rows.size(), 2u);
}

TEST_F(Album, AnItemIsCollectedOnceAndCountedExactly)
{
    Seconds(0.5);
    // An item of another stamp and a stale progress count: the count is made again from the items.
    SetCounters({{"Stamp1_0", 1}, {"Stamp0_5", 1}, {"StampProgress1", 5}});
    // After this call stamp 1 owns items 0 and 3, so its count becomes 2: the stored 5 is dropped
    // and Stamp0_5 is not counted.
    EXPECT_TRUE(Book().UnlockItem(1, 3));
    EXPECT_EQ(Counter("Stamp1_3"), 1);
    EXPECT_EQ(Counter("StampProgress1"), 2);
    const std::int64_t before = Revision();
    // Collecting the same item again returns false and commits nothing, which the unchanged
    // revision shows.
    EXPECT_FALSE(Book().UnlockItem(1, 3));
    EXPECT_EQ(Revision(), before);
}

TEST_F(Album, AFullStampIsClaimedOnceAndItsAlbumOpens)
{
    SetCounters({{"Level", 10}});
    // SetCounters writes straight into the profile and passes by UnlockItem, so nothing counts
    // these items. That is why StampProgress1 is set to 8 by hand afterwards.
    for (int c = 0; c < 8; ++c) {
        SetCounters({{"Stamp1_" + std::to_string(c), 1}});
    }
    SetCounters({{"StampProgress1", 8}});
    // The page has to initialise again at level 10 before the stamp moves to state 1 and its card
    // can be claimed.
    BackHome();
    ASSERT_EQ(Card(1).currentStamp.stampState, 1);
    Tap("HomeView/TabBar/StampTab");
    Seconds(0.5);
    // One tap does two things: it claims the stamp, moving its state from 1 to 2 with a reward
    // prepared under "stamp:1", and it opens the album.
    Tap(Card(1).GetNode());
    Seconds(0.3);
    EXPECT_EQ(Counter("StampState1"), 2);
    EXPECT_EQ(Counter("IsStampClaim1"), 1);
    EXPECT_TRUE(PlayerData::PendingRewards(std::string("stamp:1")).has_value());
    EXPECT_TRUE(Achievement().IsShowing());
    EXPECT_EQ(Achievement().pendingKey, std::optional<std::string>("stamp:1"));
    EXPECT_TRUE(Card(1).finishObj->ActiveSelf());
    ASSERT_TRUE(Book().IsShowing());
    EXPECT_EQ(Book().bookNameTxt->Text(), "Garden Harvest");
    EXPECT_TRUE(Book().completeObj->ActiveSelf());
    for (const auto& slot : Book().itemViewList) {
        EXPECT_TRUE(slot->unlockObj->ActiveSelf());
        EXPECT_EQ(slot->stampIcon->Sprite(), HomeContent::ItemPicture(1, slot->currentItem.cellID));
    }

    // The second tap only opens the album.
    Achievement().HideView();
    Book().HideView();
    Seconds(0.3);
    // The revision is taken after both views are closed, so any change that follows could come
    // only from the second tap.
    const std::int64_t before = Revision();
    Tap(Card(1).GetNode());
    Seconds(0.3);
    EXPECT_EQ(Revision(), before);
    EXPECT_TRUE(Book().IsShowing());
    EXPECT_FALSE(Achievement().IsShowing());
}

TEST_F(Album, AClaimTheProfileNoLongerAllowsChangesNothing)
{
    SetCounters({{"Level", 10}, {"StampProgress1", 7}});
    BackHome();
    Tap("HomeView/TabBar/StampTab");
    Seconds(0.5);
    // The card still shows 8 of 8 (another device's progress was replaced meanwhile).
    Card(1).currentStamp.stampProgress = 8;
    // Only the card's own copy was raised to 8; the profile still says 7. The tap therefore gets
    // past what the card shows, and the refusal has to come from the profile.
    const std::int64_t before = Revision();
    Tap(Card(1).GetNode());
    Seconds(0.3);
    EXPECT_EQ(Revision(), before) << "Stamp is not ready.";
    EXPECT_EQ(Counter("StampState1"), 1);
    EXPECT_FALSE(PlayerData::Pending("stamp:").has_value());
    EXPECT_FALSE(Book().IsShowing()) << "the album does not open from that tap";
}

TEST_F(Album, ALockedCardDoesNothing)
{
    Tap("HomeView/TabBar/StampTab");
    Seconds(0.5);
    const std::int64_t before = Revision();
    // Card 2 opens at level 20 and this profile is new, so the tap must neither open the album nor
    // commit a change.
    Tap(Card(2).GetNode());
    Seconds(0.3);
    EXPECT_FALSE(Book().IsShowing());
    EXPECT_EQ(Revision(), before);
}

TEST_F(Album, ADropPausesTheLevelInAPopupUntilItCloses)
{
    // At level 5 the first stamp is open and the second, which needs level 10, is not. That is why
    // the drop is expected to come from package 0.
    SetCounters({{"Level", 5}});
    BackHome();
    Play();
    platform::Random::Seed(3);
    // A drop is a matter of chance. The fixed seed makes the run repeatable, and the loop stops at
    // the first popup, with 50 tries as its bound.
    for (int i = 0; i < 50 && !Drop().IsShowing(); ++i) {
        manager->UnlockStamp();
    }
    ASSERT_TRUE(Drop().IsShowing());
    EXPECT_EQ(manager->currentState, State::IN_GAME_POPUP);
    EXPECT_EQ(Drop().shownPackage, 0);
    EXPECT_EQ(Counter(HomeRules::ItemKey(0, Drop().shownItem)), 1);
    EXPECT_EQ(Drop().icon->Sprite(), HomeContent::ItemPicture(0, Drop().shownItem));
    // The level clock runs down. It must read the same after two seconds under the popup and be
    // lower one second after the popup closes.
    const float clock = manager->rules.currentTime;
    Seconds(2.0);
    EXPECT_FLOAT_EQ(manager->rules.currentTime, clock) << "the clock stands while it is open";
    Tap("RewardCanvas/UnlockStampView/Card/Close");
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    Seconds(1.0);
    EXPECT_LT(manager->rules.currentTime, clock);
}

TEST_F(Album, ARefusedCollectShowsNoPopup)
{
    SetCounters({{"Level", 25}});
    BackHome();
    Play();
    // While the profile is held, collecting is refused, as the direct UnlockItem call shows. Level
    // 25 has all three stamps within reach, so locked stamps are not what keeps the popup away.
    PlayerData::Hold();
    EXPECT_FALSE(Book().UnlockItem(2, 5));
    // Far more tries than the 50 allowed in the drop test, so that the missing popup is not simply
    // bad luck with the dice.
    for (int i = 0; i < 200; ++i) {
        manager->UnlockStamp();
    }
    EXPECT_FALSE(Drop().IsShowing());
    EXPECT_EQ(manager->currentState, State::IN_GAME);
}

TEST_F(Album, ADropAndARankBonusAtOneMatchResumeOnlyWhenBothClose)
{
    SetCounters({{"Level", 5}});
    BackHome();
    Play();
    // With nine points stored, the next recorded match prepares a rank reward. The assert on
    // "rank:" confirms it before the rank view is opened.
    SetCounters({{"XPRank", 9}});
    ASSERT_TRUE(PlayerData::RecordMatch(manager->Progress()));
    ASSERT_TRUE(PlayerData::Pending("rank:").has_value());
    // InitView names stamp 0 and item 6 directly, so the popup opens without waiting for a random
    // drop.
    manager->uiManager->unlockStampView.InitView(0, 6);
    manager->uiManager->unlockStampView.ShowView();
    manager->uiManager->rwRankView.ShowView();
    Seconds(0.3);
    EXPECT_EQ(manager->currentState, State::IN_GAME_POPUP);
    Drop().HideView();
    EXPECT_EQ(manager->currentState, State::IN_GAME_POPUP) << "the rank bonus is still open";
    engine.FindComponent<RewardRankView>()->HideView();
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    // The pause view's continue follows the same rule.
    manager->uiManager->pauseView->ShowView();
    manager->uiManager->unlockStampView.InitView(0, 6);
    manager->uiManager->unlockStampView.ShowView();
    Seconds(0.3);
    // Continue closes the pause view while the drop lies open over the same level, so it may not
    // put the game back to IN_GAME by itself.
    manager->uiManager->pauseView->Continue();
    EXPECT_EQ(manager->currentState, State::IN_GAME_POPUP);
    Drop().HideView();
    EXPECT_EQ(manager->currentState, State::IN_GAME);
}

} // namespace
} // namespace tarvo::test

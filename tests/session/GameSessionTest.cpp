/*
 * Plays whole sessions on the headless game scene, from the home view through play, pause,
 * time-out and win and back again. The shared fixture presses buttons through the input simulator
 * and advances game time in frames of 1/60 s, so delays are tested by running just short of them
 * and then just past them. Two sources of state meet here: the manager and its rules hold the
 * running level, while the profile holds levels, coins and boosters and can refuse a change. Many
 * tests therefore set profile counters before starting a level, then check both sides.
 */
#include "GameSessionScene.h"

#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/LogCapture.h"
#include "platform/engine/app/Prefs.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "session/AudioManager.h"
#include "session/BoostItem.h"
#include "session/BuyBoostView.h"
#include "session/FailView.h"
#include "session/GameLoadingView.h"
#include "session/OpenLoading.h"
#include "session/PauseView.h"
#include "session/WinView.h"

namespace tarvo {
namespace {

using test::GameSession;
using State = GameManager::GAME_STATE;
using TarvoIntegration::PlayerData;

TEST_F(GameSession, ThePlayButtonStartsTheFirstLevelWithItsTutorial)
{
    EXPECT_EQ(manager->currentState, State::IN_HOME);
    EXPECT_EQ(manager->currentLevel, 1);
    PlayFromHome();
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    ASSERT_TRUE(manager->gameBoard->shelfRoot);
    EXPECT_TRUE(View().isShow);
    EXPECT_EQ(Rules().timerMax, 200) << "a level without its own time gets 200 s";
    EXPECT_EQ(Rules().collectWaresMax, 6);
    EXPECT_EQ(View().stageProgressTxt->Text(), "0/6");
    EXPECT_EQ(View().currentLevelTxt->Text(), "LV 1");
    EXPECT_TRUE(View().tutObj->ActiveSelf()) << "the hand shows a second in";
    // About 1.6 s have passed since the tap on play, so 4.5 s more leads to 6.1 s, just after the
    // hand goes.
    Seconds(4.5);
    EXPECT_FALSE(View().tutObj->ActiveSelf()) << "and goes six seconds in";
}

TEST_F(GameSession, BoostersAreLockedByLevelAndDoNothingThere)
{
    PlayFromHome();
    for (const auto& item : {View().hintItem, View().shuffleItem, View().freezeItem}) {
        EXPECT_EQ(item->currentState, BoostItem::STATE::LOCK);
        EXPECT_TRUE(item->lockObj->ActiveSelf());
        EXPECT_FALSE(item->countObj->ActiveSelf());
    }
    const std::int32_t hints = Counter("Hint");
    Tap(View().hintItem->GetNode());
    // Called without the button, so the lock has to hold in the view's own method as well.
    View().UseFreeze();
    EXPECT_EQ(Counter("Hint"), hints);
    EXPECT_FALSE(Rules().InFreeze);

    // Level 3: hint and shuffle open, freeze still locked.
    manager->BackToHome();
    SetCounters({{"Level", 3}, {"Hint", 2}, {"Shuffle", 0}});
    Seconds(2.0);
    PlayFromHome();
    ASSERT_EQ(manager->currentLevel, 3);
    EXPECT_EQ(View().hintItem->currentState, BoostItem::STATE::AVAILABLE);
    EXPECT_EQ(View().hintItem->countText->Text(), "2");
    // Open by level but with none in stock: this state shows the add badge in place of a lock.
    EXPECT_EQ(View().shuffleItem->currentState, BoostItem::STATE::UNAVAILABLE);
    EXPECT_TRUE(View().shuffleItem->addObj->ActiveSelf());
    EXPECT_EQ(View().freezeItem->currentState, BoostItem::STATE::LOCK);

    Tap(View().shuffleItem->GetNode());
    Seconds(0.2);
    EXPECT_TRUE(manager->uiManager->buyBoostView->isShow) << "an empty booster offers to buy one";
    EXPECT_EQ(manager->uiManager->buyBoostView->currentType, GameView::BoostType::SHUFFLE);
}

TEST_F(GameSession, TheHintTakesOneFromTheStockAndCountsAMatch)
{
    SetCounters({{"Level", 3}, {"Hint", 1}});
    PlayFromHome();
    const std::int32_t xp = Counter("XPRank");
    Tap(View().hintItem->GetNode());
    EXPECT_EQ(Counter("Hint"), 0);
    EXPECT_EQ(Counter("XPRank"), xp + 1);
    // One match counts as three wares, so the first level's goal of 6 takes two matches.
    EXPECT_EQ(Rules().currentCollectWares, 3);
    EXPECT_EQ(View().hintItem->currentState, BoostItem::STATE::UNAVAILABLE);
}

TEST_F(GameSession, TheClockRunsOutWhenTheTimeLeftWouldReachZero)
{
    PlayFromHome();
    Rules().currentTime = 0.5f;
    // One step uses up exactly the time left: 0.5 - 0.5 = 0 already ends the level, without
    // waiting for a negative value.
    engine.Step(0.5);
    EXPECT_EQ(manager->currentState, State::TIME_OUT);
    EXPECT_FALSE(View().timerTxt->GetNode().ActiveSelf());
    Seconds(0.2);
    EXPECT_TRUE(manager->uiManager->failView->isShow);
}

TEST_F(GameSession, AFreezeHoldsTheClockForTenSeconds)
{
    // Level 4 is the first at which the freeze is open.
    SetCounters({{"Level", 4}, {"Freeze", 1}});
    PlayFromHome();
    Tap(View().freezeItem->GetNode());
    ASSERT_TRUE(Rules().InFreeze);
    // Less time than the freeze lasts, so a clock that kept running would end the level before the
    // check.
    Rules().currentTime = 5.0f;
    EXPECT_TRUE(View().frozenPanel->ActiveSelf());
    // The tap has already used a frame or so of the freeze, so 9.9 s stops just short of ten and
    // the next 0.2 s goes past it.
    Seconds(9.9);
    EXPECT_FLOAT_EQ(Rules().currentTime, 5.0f);
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    Seconds(0.2);
    EXPECT_FALSE(Rules().InFreeze);
    EXPECT_FALSE(View().frozenPanel->ActiveSelf());
    EXPECT_LT(Rules().currentTime, 5.0f);
}

TEST_F(GameSession, ThePaidResumeNeedsFourHundredCoinsAndGivesSixtySeconds)
{
    SetCounters({{"Coin", 399}});
    PlayFromHome();
    // Less than one frame of 1/60 s, so the next step runs the clock out.
    Rules().currentTime = 0.01f;
    Frames(1);
    ASSERT_EQ(manager->currentState, State::TIME_OUT);
    Seconds(0.2);
    FailView& fail = *manager->uiManager->failView;
    fail.ResumeByCoin();
    // One coin short: the store opens, no coins are taken and the level stays timed out.
    EXPECT_EQ(shown, std::vector<std::string>{"store"});
    EXPECT_EQ(Counter("Coin"), 399);
    EXPECT_EQ(manager->currentState, State::TIME_OUT);

    SetCounters({{"Coin", 400}});
    Tap("FailView/Card/ResumeByCoin");
    EXPECT_EQ(Counter("Coin"), 0);
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    // The tolerance covers the frames that run after the resume while the tap finishes.
    EXPECT_NEAR(Rules().currentTime, 60.0f, 0.05f);
    Seconds(0.2);
    EXPECT_FALSE(fail.isShow);
}

TEST_F(GameSession, GivingUpCostsALifeAndGoesHome)
{
    PlayFromHome();
    const std::int32_t lives = Counter("Lives");
    Rules().currentTime = 0.01f;
    // Covers both the frame that ends the level and the delay before the fail view can be tapped.
    Seconds(0.3);
    Tap("FailView/Card/Close");
    EXPECT_EQ(Counter("Lives"), lives - 1);
    EXPECT_EQ(manager->currentState, State::IN_HOME);
    // Going home also takes the level's shelves down.
    EXPECT_FALSE(manager->gameBoard->shelfRoot);
}

TEST_F(GameSession, ComboStartsWithTheSecondClearAndEndsSevenAndAHalfSecondsAfterTheLast)
{
    // In the first level two clears would reach the goal and end play, so a later level leaves
    // room for three.
    SetCounters({{"Level", 5}});
    PlayFromHome();
    // Clears at 0 s, 30 s and 33 s.
    manager->UpdateStageProgress();
    EXPECT_EQ(Rules().comboCount, 1);
    EXPECT_EQ(Rules().currentComboState, LevelRules::ComboState::HIDE);
    // A single clear does not expire: after 30 s the next one still counts as the second.
    Seconds(30.0);
    manager->UpdateStageProgress();
    EXPECT_EQ(Rules().comboCount, 2);
    // The label shows one less than the number of clears, while a star is worth the full number.
    EXPECT_EQ(View().comboTxt->Text(), "X1");
    EXPECT_EQ(Rules().currentComboState, LevelRules::ComboState::SHOWING);
    EXPECT_EQ(manager->ComboCount(), 2) << "the board spawns a star worth 2";
    Seconds(3.0);
    manager->UpdateStageProgress();
    EXPECT_EQ(View().comboTxt->Text(), "X2");
    EXPECT_EQ(manager->ComboCount(), 3);
    // The second clear's countdown would have ended at 37.5 s. At 40.4 s the combo still stands,
    // because the clear at 33 s started it again.
    Seconds(7.4);
    EXPECT_EQ(Rules().comboCount, 3) << "each clear restarted the countdown";
    Seconds(0.2);
    EXPECT_EQ(Rules().comboCount, 0);
    EXPECT_EQ(Rules().currentComboState, LevelRules::ComboState::HIDE);
    // Once the combo has ended, the next clear starts again from one.
    manager->UpdateStageProgress();
    EXPECT_EQ(Rules().comboCount, 1);
}

TEST_F(GameSession, AMatchTheProfileRefusesIsNotCounted)
{
    PlayFromHome();
    // With a rank step of zero the profile refuses the match, which is the failure this test
    // needs.
    manager->gamePlaySetting.rankStep = 0;
    platform::LogCapture log;
    manager->UpdateStageProgress();
    // The profile has to accept a match before the level's own counts move, so a refusal leaves
    // both at zero.
    EXPECT_EQ(Rules().currentCollectWares, 0);
    EXPECT_EQ(Rules().comboCount, 0);
    EXPECT_TRUE(log.ContainsPart(platform::LogLevel::Warning, "Profile operation failed: match"));
}

TEST_F(GameSession, TheWinSettlesOnceWithStarsInFlightAndShowsTheWinView)
{
    PlayFromHome();
    const std::int32_t starsBefore = Counter("Star");
    // Stars already counted and stars still in flight are both paid out: 2 + 3 = 5.
    manager->rules.inGameStar = 2;
    stars->pending = 3;
    manager->UpdateStageProgress();
    // The second match fills the goal of 6 and ends the level.
    manager->UpdateStageProgress();
    EXPECT_EQ(manager->currentState, State::LEVEL_CLEAR);
    Frames(2);
    EXPECT_EQ(Counter("Level"), 2);
    EXPECT_EQ(Counter("Star"), starsBefore + 5);
    // The settlement is recorded under an id made from the level, by which a test can tell that it
    // was applied.
    EXPECT_TRUE(PlayerData::Store()->WasApplied("level:1"));
    EXPECT_EQ(manager->currentLevel, 1) << "during play the level number stays the one played";
    Seconds(1.05);
    EXPECT_TRUE(manager->winVfx->GetNode().ActiveSelf());
    EXPECT_TRUE(manager->winVfx->IsPlaying());
    Seconds(1.6);
    WinView& win = *manager->uiManager->winView;
    ASSERT_TRUE(win.isShow);
    // The game view has to be gone by the time the win view is up.
    EXPECT_FALSE(View().IsShown());

    win.PlayStarVfx();
    Seconds(0.3);
    EXPECT_TRUE(win.starVfx3->ActiveSelf());
    Seconds(0.75);
    for (const auto& star : {win.starVfx1, win.starVfx2, win.starVfx3}) {
        EXPECT_FALSE(star->ActiveSelf()) << "each star lands and hides";
    }
    // The star returns to its start position after landing, ready for the effect to play again.
    EXPECT_EQ(win.starVfx1->GetComponent<platform::UiRect>()->PivotPosition(), glm::vec2(win.localPos1));

    // Two presses of next start the next level once.
    win.NextLevel();
    win.NextLevel();
    EXPECT_EQ(manager->currentLevel, 2);
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    EXPECT_EQ(Counter("Level"), 2);
    // The next level starts with no stars of its own; the earlier ones were settled with the win.
    EXPECT_EQ(manager->rules.inGameStar, 0);
}

TEST_F(GameSession, ASettlementTheProfileRefusesStopsTheWinSequence)
{
    PlayFromHome();
    // Another device moved the profile on: the level played is no longer the profile's.
    SetCounters({{"Level", 7}});
    platform::LogCapture log;
    manager->UpdateStageProgress();
    manager->UpdateStageProgress();
    // Longer than the whole win sequence takes when the settlement succeeds, so a view that has
    // not appeared by now is not just late.
    Seconds(3.0);
    EXPECT_EQ(manager->currentState, State::LEVEL_CLEAR);
    EXPECT_FALSE(manager->uiManager->winView->isShow);
    EXPECT_FALSE(manager->winVfx->GetNode().ActiveSelf());
    EXPECT_EQ(Counter("Level"), 7);
    EXPECT_TRUE(log.ContainsPart(platform::LogLevel::Warning, "Profile operation failed: level_complete"));
}

TEST_F(GameSession, ReplayKeepsTheLevelAndNextTakesTheProfiles)
{
    SetCounters({{"Level", 4}});
    PlayFromHome();
    // The profile now differs from the level in play, which separates the two calls: a replay
    // keeps 4 and next reads 6.
    SetCounters({{"Level", 6}});
    manager->ReplayLevel();
    EXPECT_EQ(manager->currentLevel, 4);
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    manager->NextLevel();
    EXPECT_EQ(manager->currentLevel, 6);
}

TEST_F(GameSession, PauseStopsPlayAndItsSwitchesChangeTheSettings)
{
    PlayFromHome();
    Tap("GameView/TopBar/Pause");
    EXPECT_EQ(manager->currentState, State::IN_GAME_POPUP);
    const float before = Rules().currentTime;
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Rules().currentTime, before) << "the clock stands still";
    PauseView& pause = *manager->uiManager->pauseView;
    EXPECT_TRUE(pause.soundOn->ActiveSelf());
    Tap("PauseView/Card/ToggleSound");
    EXPECT_EQ(AudioManager::Instance()->soundState, 0);
    EXPECT_TRUE(pause.soundOff->ActiveSelf());
    // The switch is stored at once, while the pause view is still open.
    EXPECT_EQ(engine.GetPrefs().GetInt(AudioManager::SoundKey, -1), 0);
    Tap("PauseView/Card/Continue");
    EXPECT_EQ(manager->currentState, State::IN_GAME);
}

TEST_F(GameSession, APendingRewardIsOfferedAtHomeUnlessALevelStartsFirst)
{
    PlayFromHome();
    // Leaves a prepared reward in the profile that has not been claimed; the empty callback
    // changes nothing else.
    ASSERT_TRUE(PlayerData::Prepare("rank:1", platform::Json::parse(R"({"1": 50})"), [](platform::Json&) {}));
    std::string offered;
    manager->uiManager->rewardAchievementView.initPending
        = [&offered](const std::string& key) { offered = key; };
    manager->BackToHome();
    // The offer comes a short time after reaching home, not within the call itself.
    Seconds(0.35);
    EXPECT_EQ(offered, "rank:1");

    offered.clear();
    manager->BackToHome();
    // Starting a level before that delay is over drops the offer. The wait of 0.5 s is longer than
    // the 0.35 s that was enough above.
    manager->InitGame();
    Seconds(0.5);
    EXPECT_TRUE(offered.empty());
}

TEST_F(GameSession, ALevelThatCannotBeBuiltGoesHomeWithADialog)
{
    // Without its product set the board cannot build a level, so play has to fall back to the home
    // state.
    manager->gameBoard->productSetData.reset();
    PlayFromHome();
    EXPECT_EQ(manager->currentState, State::IN_HOME);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "Level unavailable / This level could not be loaded. Please try again.");
}

TEST_F(GameSession, StampDropsDependOnTheLevel)
{
    std::vector<std::pair<int, int>> drops;
    manager->uiManager->unlockStampView.initStamp
        = [&drops](std::int32_t package, std::int32_t item) { drops.emplace_back(package, item); };
    // The album stores every item offered to it, except while refusing is switched on.
    bool refuse = false;
    manager->uiManager->albumView.unlockItem = [&refuse](std::int32_t, std::int32_t) { return !refuse; };
    refuse = true;
    manager->currentLevel = 25;
    // The pick varies from call to call, so many draws are made to give each open package its
    // chance to appear.
    for (int i = 0; i < 200; ++i) {
        manager->UnlockStamp();
    }
    EXPECT_TRUE(drops.empty()) << "the popup shows only an item that was stored";
    refuse = false;
    // Each pair holds a level and the number of packages open there. Packages count from 0, so
    // three open packages at level 25 make 2 the highest index expected.
    for (const auto& [level, packages] : std::vector<std::pair<int, int>>{{4, 0}, {7, 1}, {12, 2}, {25, 3}}) {
        drops.clear();
        manager->currentLevel = level;
        for (int i = 0; i < 200; ++i) {
            manager->UnlockStamp();
        }
        if (packages == 0) {
            EXPECT_TRUE(drops.empty()) << level;
            continue;
        }
        int highest = 0;
        for (const auto& [package, item] : drops) {
            highest = std::max(highest, package);
            // A package holds eight items, with indexes from 0 to 7.
            EXPECT_GE(item, 0);
            EXPECT_LT(item, 8);
        }
        EXPECT_EQ(highest, packages - 1) << level;
    }
    // Marks item 3 of package 0 as collected. Level 7 opens that package alone, so the item would
    // otherwise be among those drawn.
    SetCounters({{"Stamp0_3", 1}});
    drops.clear();
    manager->currentLevel = 7;
    for (int i = 0; i < 200; ++i) {
        manager->UnlockStamp();
    }
    for (const auto& drop : drops) {
        EXPECT_NE(drop, std::make_pair(0, 3)) << "a collected item is not shown again";
    }
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

using test::GameSession;

TEST_F(GameSession, EachBoosterOpensOneLevelAfterTheLast)
{
    PlayFromHome();
    // Gives the display stock of every booster, so that the level alone decides between locked and
    // available.
    manager->currentHint = manager->currentShuffle = manager->currentFreeze = 2;
    using S = BoostItem::STATE;
    struct Row {
        std::int32_t level;
        S hint, shuffle, freeze;
    };
    for (const Row& row : {Row{1, S::LOCK, S::LOCK, S::LOCK}, Row{2, S::AVAILABLE, S::LOCK, S::LOCK},
             Row{3, S::AVAILABLE, S::AVAILABLE, S::LOCK}, Row{4, S::AVAILABLE, S::AVAILABLE, S::AVAILABLE}}) {
        // The level number is changed in place and the buttons are refreshed by hand; no new board
        // is built.
        manager->currentLevel = row.level;
        View().RefreshBoostValue();
        EXPECT_EQ(View().hintItem->currentState, row.hint) << row.level;
        EXPECT_EQ(View().shuffleItem->currentState, row.shuffle) << row.level;
        EXPECT_EQ(View().freezeItem->currentState, row.freeze) << row.level;
    }
}

TEST_F(GameSession, ABoosterTheProfileCannotPayForDoesNothing)
{
    SetCounters({{"Level", 3}, {"Hint", 0}});
    PlayFromHome();
    // The display still believes in a hint the profile no longer has.
    manager->currentHint = 1;
    View().RefreshBoostValue();
    ASSERT_EQ(View().hintItem->currentState, BoostItem::STATE::AVAILABLE);
    // The button state rests on the displayed count, but using a hint has to be paid for in the
    // profile, which has none. No match is counted as a result.
    View().UseHint();
    EXPECT_EQ(Rules().currentCollectWares, 0);
    EXPECT_EQ(Counter("Hint"), 0);
}

TEST_F(GameSession, BuyingABoosterCostsFourHundredCoinsOrOpensTheStore)
{
    SetCounters({{"Level", 3}, {"Coin", 399}, {"Shuffle", 0}});
    PlayFromHome();
    BuyBoostView& buy = *manager->uiManager->buyBoostView;
    buy.InitView(GameView::BoostType::SHUFFLE);
    buy.ShowView();
    Seconds(0.2);
    // With 399 coins the price of 400 cannot be met, so the store opens and this view closes.
    buy.BuyByCoin();
    EXPECT_EQ(shown, std::vector<std::string>{"store"});
    Seconds(0.2);
    EXPECT_FALSE(buy.isShow);

    SetCounters({{"Coin", 450}});
    // The view is shown again without a new InitView, so it still sells the type chosen earlier.
    buy.ShowView();
    Seconds(0.2);
    buy.BuyByCoin();
    // 450 - 400 = 50 coins are left, and one shuffle is added with them.
    EXPECT_EQ(Counter("Coin"), 50);
    EXPECT_EQ(Counter("Shuffle"), 1);
    EXPECT_EQ(View().shuffleItem->currentState, BoostItem::STATE::AVAILABLE);
}

TEST_F(GameSession, ADoubleTapOnBuyBuysOneBooster)
{
    // Enough coins for two boosters, so a second sale would not be stopped by the price: it would
    // leave 50 coins instead of the 450 expected.
    SetCounters({{"Level", 3}, {"Coin", 850}, {"Shuffle", 0}});
    PlayFromHome();
    BuyBoostView& buy = *manager->uiManager->buyBoostView;
    buy.InitView(GameView::BoostType::SHUFFLE);
    buy.ShowView();
    Seconds(0.2);
    buy.BuyByCoin();
    // The second tap reaches the view while it fades out.
    buy.BuyByCoin();
    EXPECT_EQ(Counter("Coin"), 450);
    EXPECT_EQ(Counter("Shuffle"), 1);
    Seconds(0.2);
    EXPECT_FALSE(buy.isShow);

    // Opened again, it sells again.
    buy.ShowView();
    Seconds(0.2);
    // Showing the view again lifts the block on selling, so this purchase takes the coins from 450
    // to 50.
    buy.BuyByCoin();
    EXPECT_EQ(Counter("Coin"), 50);
    EXPECT_EQ(Counter("Shuffle"), 2);
}

TEST_F(GameSession, APendingRewardIsNotOfferedAfterTheAccountChanged)
{
    ASSERT_TRUE(PlayerData::Prepare("rank:1", platform::Json::parse(R"({"1": 50})"), [](platform::Json&) {}));
    std::string offered;
    manager->uiManager->rewardAchievementView.initPending
        = [&offered](const std::string& key) { offered = key; };
    PlayFromHome();
    // Starts the delayed offer; the account has to change before that delay is over.
    manager->BackToHome();
    PlayerData::Suspend();
    // The same account name is bound again, and that already counts as a change: the offer was
    // made ready for the earlier binding.
    ASSERT_TRUE(LocalAccount::Bind(data.path, "tester"));
    Seconds(0.5);
    EXPECT_TRUE(offered.empty());
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

using test::GameSession;
using State = GameManager::GAME_STATE;

TEST_F(GameSession, TheClockShowsMinutesAndWholeSecondsLeft)
{
    PlayFromHome();
    // One frame is added because the step below takes it off again, which leaves 75.9 s. The
    // fraction is dropped, not rounded, so the text is 01:15 and not 01:16.
    Rules().currentTime = 75.9f + static_cast<float>(frame);
    Frames(1);
    EXPECT_EQ(View().timerTxt->Text(), "01:15");
    Rules().currentTime = 60.5f;
    Frames(1);
    EXPECT_EQ(View().timerTxt->Text(), "01:00");
    // A pause holds the text where it is.
    Tap("GameView/TopBar/Pause");
    // The time is changed behind a paused clock, so the old text shows that nothing redraws it
    // during a pause.
    Rules().currentTime = 30.0f;
    Frames(2);
    EXPECT_EQ(View().timerTxt->Text(), "01:00");
}

TEST_F(GameSession, TheRankBarShowsTheRankAndARankStepOpensTheRankView)
{
    PlayFromHome();
    const std::int32_t step = manager->gamePlaySetting.rankStep;
    ASSERT_GT(step, 1);
    // Two matches short of a rank step. With a step of 10 this is 18: the first match gives 19,
    // rank 2 with the bar at 9/10, and the second gives 20, rank 3 with an empty bar.
    SetCounters({{"XPRank", 2 * step - 2}});
    manager->UpdateStageProgress();
    EXPECT_EQ(View().currentRankTxt->Text(), "2");
    EXPECT_EQ(View().nextRankTxt->Text(), "3");
    EXPECT_FLOAT_EQ(
        View().rankProcessImg->FillAmount(), static_cast<float>(step - 1) / static_cast<float>(step));
    // A match inside a rank must not open the rank view.
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), "rank") == shown.end());
    manager->UpdateStageProgress();
    EXPECT_EQ(Counter("XPRank"), 2 * step);
    EXPECT_EQ(View().currentRankTxt->Text(), "3");
    EXPECT_FLOAT_EQ(View().rankProcessImg->FillAmount(), 0.0f);
    EXPECT_TRUE(std::find(shown.begin(), shown.end(), "rank") != shown.end())
        << "a rank step offers its reward";
}

TEST_F(GameSession, TheCurtainHoldsHalfASecondThenOpensInOne)
{
    GameLoadingView& curtain = *manager->uiManager->gameLoadingView;
    curtain.ShowView();
    const auto x
        = [](const platform::Ref<platform::Node>& piece) { return piece->GetTransform().LocalPosition().x; };
    EXPECT_FLOAT_EQ(x(curtain.bgLeft), -240.0f);
    EXPECT_FLOAT_EQ(x(curtain.bgRight), 240.0f);
    EXPECT_FLOAT_EQ(x(curtain.titleLeft), 0.0f);
    // Stops 0.05 s before the curtain starts to move.
    Seconds(0.45);
    EXPECT_FLOAT_EQ(x(curtain.bgLeft), -240.0f) << "closed for half a second";
    EXPECT_TRUE(curtain.isShow);
    // One second after the start the slide is at 0.5 s of its 1 s. The left half travels from -240
    // towards -640, so it is near -440; a frame moves it by about 6.7, which the tolerance of 8
    // allows for.
    Seconds(0.55);
    EXPECT_NEAR(x(curtain.bgLeft), -440.0f, 8.0f) << "half way after half the slide";
    EXPECT_NEAR(x(curtain.titleRight), 200.0f, 8.0f);
    Seconds(0.45);
    EXPECT_TRUE(curtain.isShow);
    // The slide ends at 1.5 s. The check before this was at 1.45 s and the next is at 1.6 s.
    Seconds(0.15);
    EXPECT_FALSE(curtain.isShow) << "gone when the right title arrives";
    EXPECT_FLOAT_EQ(x(curtain.bgLeft), -240.0f) << "and the pieces wait at their start";
    EXPECT_FLOAT_EQ(x(curtain.titleRight), 0.0f);
}

TEST_F(GameSession, TheLoadingBarFillsAtStartThenGoes)
{
    // The fixture has run two frames of the scene.
    platform::Node* bar = Find("OpenLoading");
    ASSERT_NE(bar, nullptr);
    const OpenLoading* loading = bar->GetComponent<OpenLoading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(bar->ActiveSelf());
    Seconds(0.5);
    // The fill is the share of the loading time that has passed, so the fixture's two frames count
    // along with the half second.
    EXPECT_NEAR(loading->loadingBar->FillAmount(),
        (0.5f + 2.0f * static_cast<float>(frame)) / loading->timeLoading, 0.05f);
    // Together with the time already run this goes past the full loading time by half a second,
    // after which the bar hides itself.
    Seconds(loading->timeLoading);
    EXPECT_FALSE(bar->ActiveSelf());
}

} // namespace
} // namespace tarvo

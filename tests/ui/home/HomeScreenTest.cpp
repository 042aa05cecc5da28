// The home screen: the chest turns stars into a pending reward once, play starts a level only
// from home and only with a life, and the counters follow the profile.

#include "HomeScene.h"

#include "board/BoardGenerator.h"
#include "ui/album/StampLayer.h"
#include "ui/milestones/MilestoneLayer.h"

#include "board/ShelfController.h"
#include "profile/LivesManager.h"
#include "ui/home/HomeLayer.h"
#include "ui/rewards/RewardAchievementView.h"
#include "ui/views/SliderView.h"
#include <fstream>

namespace tarvo::test {
namespace {

// Works on the home page through direct calls as well as taps. A direct call reaches the page's
// own checks even when a button would not pass the press on.
class Home : public HomeScene {
protected:
    HomeLayer& Page() const { return *home->homeLayer; }
    [[nodiscard]] static std::size_t PendingChests()
    {
        std::size_t chests = 0;
        // The loop needs begin and end from the same object, so one snapshot is kept for its whole
        // length.
        const platform::Json profile = PlayerData::Store()->Snapshot();
        for (auto entry = profile.at("pendingRewards").begin(); entry != profile.at("pendingRewards").end();
             ++entry) {
            // rfind with start 0 can match only at the beginning, so this tests for the prefix:
            // "chest:ab" counts, while a key with "chest:" further in does not.
            chests += entry.key().rfind("chest:", 0) == 0 ? 1u : 0u;
        }
        return chests;
    }
    RewardAchievementView& Achievement() const { return *engine.FindComponent<RewardAchievementView>(); }
};

TEST_F(Home, TheChestNeedsItsStarsAndSpendsThemOnce)
{
    Seconds(0.5);
    struct Case {
        std::int32_t stars;
        bool opens;
    };
    // The price is 30: with 29 stars the tap changes nothing, with 30 it leaves 0 stars and one
    // pending chest. The refused case has to run first, since the other leaves a chest behind that
    // would spoil its count of 0.
    for (const Case c : {Case{29, false}, Case{30, true}}) {
        SetCounters({{"Star", c.stars}});
        Tap("HomeView/Slider/HomePage/Chest");
        EXPECT_EQ(Counter("Star"), c.opens ? 0 : c.stars) << c.stars;
        EXPECT_EQ(PendingChests(), c.opens ? 1u : 0u) << c.stars;
    }
    EXPECT_EQ(manager->currentStar, 0);
    EXPECT_EQ(home->starTxt->Text(), "0");
    EXPECT_EQ(Page().openChestProgressTxt->Text(), "0/30");
    Seconds(0.2);
    ASSERT_TRUE(Achievement().IsShowing());
    const std::optional<std::string> key = Achievement().pendingKey;
    ASSERT_TRUE(key.has_value());
    // The key is the prefix of 6 characters and an id of 32, so 38 in all. Only the length is
    // fixed here; the same key is expected again when the chest is shown a second time.
    EXPECT_EQ(key->size(), std::string("chest:").size() + 32);
    EXPECT_EQ(Achievement().coinRewardTxt->Text(), "+50");
    EXPECT_EQ(Achievement().hintRewardTxt->Text(), "+1");
    EXPECT_FALSE(Achievement().shuffleRewardItem->ActiveSelf());

    // Still pending and 30 stars again: the same chest is shown, nothing is spent.
    Achievement().HideView();
    Seconds(0.2);
    SetCounters({{"Star", 30}});
    // The stars would pay for another chest, but the first is still unclaimed. Opening has to
    // return to that one, with the same key, and leave the 30 stars alone.
    Page().OpenChest();
    EXPECT_EQ(Counter("Star"), 30);
    EXPECT_EQ(PendingChests(), 1u);
    EXPECT_EQ(Achievement().pendingKey, key);
}

TEST_F(Home, TheProfilesStarsDecideWhenTheScreenIsBehind)
{
    Seconds(0.5);
    SetCounters({{"Star", 10}});
    // The screen still believes in 30 stars (another device spent them).
    manager->currentStar = 30;
    // The screen's copy says 30 while the profile holds 10, so the page's own check lets the call
    // through. The change must be refused where the stars are actually stored.
    const std::int64_t before = Revision();
    Page().OpenChest();
    EXPECT_EQ(Revision(), before) << "Insufficient stars.: nothing spent, nothing prepared";
    EXPECT_EQ(Counter("Star"), 10);
    EXPECT_EQ(PendingChests(), 0u);
    // Gives a reward view that opens with a delay the time to appear before its absence is
    // checked.
    Seconds(0.3);
    EXPECT_FALSE(Achievement().IsShowing());
}

TEST_F(Home, PlayNeedsALifeOrInfiniteLives)
{
    Seconds(0.5);
    TarvoIntegration::LivesManager& lives = *manager->Lives();
    // This writes the profile alone. LivesManager keeps its own number and has to be refreshed
    // before it knows that no life is left.
    SetCounters({{"Lives", 0}});
    lives.RefreshFromProfile();
    ASSERT_EQ(lives.lives, 0);
    Tap("HomeView/Slider/HomePage/Play");
    EXPECT_EQ(manager->currentState, State::IN_HOME);
    EXPECT_EQ(storeOpened, 1) << "no life: the store page's tab opens the store";

    // The test refills no life, so it is the infinite period that lets play start this time.
    lives.GiveInifinite(30);
    Tap("HomeView/Slider/HomePage/Play");
    EXPECT_EQ(manager->currentState, State::IN_GAME);
}

TEST_F(Home, ASecondTapOnPlayDuringTheFadeBuildsNoSecondBoard)
{
    Seconds(0.5);
    // Both calls come before the engine steps once, so the second meets a start that is still
    // under way.
    Page().PlayGame();
    Page().PlayGame();
    Frames(2);
    EXPECT_EQ(manager->currentState, State::IN_GAME);
    const BoardGenerator& board = *manager->gameBoard;
    // Every shelf controller in the scene must be in one of the board's two lists. A second board
    // would leave extra controllers in the scene, and the totals would differ.
    EXPECT_EQ(engine.FindComponents<ShelfController>().size(),
        board.shelfControllerList.size() + board.singlePushControllerList.size());
    // And no second start from inside the level either.
    manager->InitGame();
    EXPECT_EQ(engine.FindComponents<ShelfController>().size(),
        board.shelfControllerList.size() + board.singlePushControllerList.size());
}

TEST_F(Home, CountersAndButtonsFollowWhatExists)
{
    Seconds(0.5);
    SetCounters({{"Coin", 1234}, {"Star", 7}});
    // No frame runs between the change and these checks: the labels follow the profile at the
    // moment of the commit.
    EXPECT_EQ(home->coinTxt->Text(), "1234");
    EXPECT_EQ(home->starTxt->Text(), "7");
    EXPECT_EQ(home->heartTxt->Text(), "5");
    // The settings screen is part of the home screens; no gift-code screen in this build: its
    // button stays hidden until one is.
    EXPECT_TRUE(home->settingButton->GetNode().ActiveSelf());
    EXPECT_FALSE(home->giftCodeButton->GetNode().ActiveSelf());
    int settings = 0;
    // The hook is replaced by a counter and InitView sets the buttons up again, so the tap below
    // is counted instead of opening the real settings screen.
    manager->uiManager->settingView.showView = [&settings] { ++settings; };
    home->InitView();
    ASSERT_TRUE(home->settingButton->GetNode().ActiveSelf());
    EXPECT_TRUE(home->shopButton->GetNode().ActiveSelf());
    Tap(home->settingButton->GetNode());
    EXPECT_EQ(settings, 1);
    Tap(home->shopButton->GetNode());
    EXPECT_EQ(storeOpened, 1);
    EXPECT_EQ(home->sliderView->currentNodeIndex, 2);
}

TEST_F(Home, DeveloperControlsWorkTheLives)
{
    Seconds(0.5);
    TarvoIntegration::LivesManager& lives = *manager->Lives();
    // Each step builds on the one before, so the order matters: lives go from 5 to 4 and back to
    // 5, the maximum rises to 6, and filling then gives 6.
    home->OnButtonConsumePressed();
    EXPECT_EQ(lives.lives, 4);
    home->OnButtonGiveOnePressed();
    EXPECT_EQ(lives.lives, 5);
    home->OnButtonIncreaseMaxPressed();
    EXPECT_EQ(lives.MaxLives(), 6);
    home->OnButtonFillPressed();
    EXPECT_EQ(lives.lives, 6);
    home->OnButtonInfinitePressed();
    EXPECT_TRUE(lives.HasInfiniteLives());
    home->OnButtonResetPressed();
    // Compared with the manager's own text instead of a fixed number, since the point is that the
    // label follows the reset.
    EXPECT_EQ(home->heartTxt->Text(), lives.LivesText());
}

} // namespace
} // namespace tarvo::test

namespace tarvo::test {
namespace {

// A broken content file at start: the player is told, and the home screen still works.
TEST(HomeContentAtStart, ABrokenFileIsReportedAndTheHomeScreenStillWorks)
{
    namespace fs = std::filesystem;
    // This test does without the HomeScene fixture, because the fixture's engine already points at
    // the regular assets when it is constructed and its dialog list is connected only after
    // loading.
    std::random_device seed;
    const fs::path root
        = fs::temp_directory_path() / ("tarvo-broken-" + std::to_string(seed()) + std::to_string(seed()));
    const fs::path assets = root / "assets";
    fs::create_directories(assets / "settings");
    // The asset tree is mirrored with links, so nothing is copied. Only "settings" is a real
    // directory, because one file in it has to differ from the rest.
    for (const auto& entry : fs::directory_iterator(TARVO_ASSETS_DIR)) {
        if (entry.path().filename() != "settings") {
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
        }
    }
    for (const auto& entry : fs::directory_iterator(fs::path(TARVO_ASSETS_DIR) / "settings")) {
        if (entry.path().filename() != "Stamps.json") {
            fs::create_symlink(entry.path(), assets / "settings" / entry.path().filename());
        }
    }
    // The text is well-formed JSON with a single stamp numbered 3, so it parses and has to be
    // turned down for what it says.
    std::ofstream(assets / "settings" / "Stamps.json")
        << R"({"stamps":[{"stampID":3,"stampName":"A","levelUnlock":1}]})";
    fs::create_directories(root / "data");

    TarvoIntegration::PlayerData::ResetStatics();
    platform::NullAudioDevice audio;
    auto engine = std::make_unique<platform::Engine>(platform::EngineOptions{
        .renderer = nullptr, .audio = &audio, .assetsRoot = assets, .dataPath = root / "data"});
    auto ui = std::make_unique<platform::UiSystem>(*engine);
    std::vector<std::string> dialogs;
    // The dialog is installed before the account starts, so a message raised during startup is
    // caught. The lambda refers to locals of this test and must be cleared before they go out of
    // scope.
    GameManager::SetStartupHook([&](GameManager& gm) {
        gm.uiManager->dialog = [&dialogs](std::string_view title, std::string_view message) {
            dialogs.push_back(std::string(title) + " / " + std::string(message));
        };
        LocalAccount::Start(gm, root / "data", "tester");
    });
    HomeScreens::Install();
    GameScene::Register(*engine);
    engine->LoadScene(GameScene::Name);
    for (int i = 0; i < 60; ++i) {
        engine->Step(1.0 / 60.0);
    }
    // An assert, because the next lines read dialogs[0]. It also demands that the fault is
    // reported once and not again by each page.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].rfind("Content unavailable / ", 0), 0u) << dialogs[0];
    EXPECT_NE(dialogs[0].find("settings/Stamps.json"), std::string::npos) << dialogs[0];
    const HomeView* home = engine->FindComponent<HomeView>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isShow);
    EXPECT_TRUE(home->stampLayer->stampList.empty());
    // The stamp page stays empty, yet the milestone page has its 12 entries: one unusable file
    // must not take the others down with it.
    EXPECT_EQ(home->milestoneLayer->mileStoneList.size(), 12u) << "the other pages still fill";

    GameManager::SetStartupHook({});
    HomeScreens::Uninstall();
    ui.reset();
    engine.reset();
    TarvoIntegration::PlayerData::ResetStatics();
    std::error_code ignored;
    // remove_all deletes the links themselves and does not follow them, so the real assets stay as
    // they are.
    fs::remove_all(root, ignored);
}

} // namespace
} // namespace tarvo::test

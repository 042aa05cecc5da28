/*
 * Creates the home screen's canvases and views and fills the UIManager's hook tables, through
 * which other code reaches them. Install registers Build with GameScene; Build reads the content,
 * creates the views, wires their hooks and returns pointers to them. The hooks hold handles that
 * are tested at each call, so one that outlives its view has no effect. Content that cannot be
 * read does not stop the build: the reasons are collected and shown in a dialog shortly
 * afterwards.
 */
#include "ui/home/HomeScreens.h"

#include "board/GamePlaySetting.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiCanvas.h"
#include "services/StoreCatalogService.h"
#include "session/AudioManager.h"
#include "session/GameScene.h"
#include "session/HomeContent.h"
#include "session/Theme.h"
#include "session/UIManager.h"
#include "ui/album/AlbumView.h"
#include "ui/album/StampLayer.h"
#include "ui/album/UnlockStampView.h"
#include "ui/home/HomeLayer.h"
#include "ui/home/HomeView.h"
#include "ui/milestones/MilestoneLayer.h"
#include "ui/rewards/CoinView.h"
#include "ui/rewards/RewardAchievementView.h"
#include "ui/rewards/RewardRankView.h"
#include "ui/rewards/RewardVictoryView.h"
#include "ui/settings/RateView.h"
#include "ui/settings/SettingView.h"
#include "ui/store/StoreView.h"
#include "ui/views/SliderView.h"
#include "ui/wheel/LuckyWheelView.h"

namespace tarvo {

namespace {

// The hooks of a view: show, hide, and whether it is up (from the start of its fade-in to the start
// of its fade-out).
template <class View> void BasicHooks(ViewHooks& hooks, View& view)
{
    // Each hook below gets its own copy of this handle. Once the view is gone the first three do
    // nothing and isShown answers false.
    const platform::Ref<View> self(view);
    hooks.initView = [self] {
        if (self) {
            self->InitView();
        }
    };
    hooks.showView = [self] {
        if (self) {
            self->ShowView();
        }
    };
    hooks.hideView = [self] {
        if (self) {
            self->HideView();
        }
    };
    hooks.isShown = [self] { return self && self->IsShowing(); };
}

// Reads everything it can and gathers the failures instead of stopping at the first. The content
// is returned even when some of it failed; a caller learns of that from a non-empty error.
HomeContent ReadContent(platform::Engine& engine, std::string& error)
{
    std::vector<std::string> errors;
    HomeContent content = HomeContent::LoadEach(engine.GetAssets(), errors);
    // The settings record is read here only to be checked, and the parsed result is not kept. An
    // exception from loading, parsing or checking becomes one more reason in the list.
    try {
        HomeContent::CheckSetting(
            GamePlaySetting::FromJson(*engine.GetAssets().LoadRecord("settings/GamePlaySetting")),
            "settings/GamePlaySetting.json");
    } catch (const std::exception& failure) {
        errors.emplace_back(failure.what());
    }
    for (const std::string& reason : errors) {
        platform::Log::Error("Home content unreadable: {}", reason);
        // Joins the reasons with single spaces, with none in front of the first: "A" and "B"
        // become "A B".
        error += (error.empty() ? "" : " ") + reason;
    }
    return content;
}

} // namespace

void HomeScreens::Install()
{
    // The result of Build is dropped here, so in this path the views are reached through the
    // hooks, and content errors through the log and the dialog.
    GameScene::SetHomeBuilder([](platform::Engine& engine, platform::Node& homeCanvas, UIManager& ui) {
        static_cast<void>(Build(engine, homeCanvas, ui));
    });
}

// Also clears PanelParent, which is set by Build and not by Install.
void HomeScreens::Uninstall()
{
    GameScene::SetHomeBuilder({});
    TarvoIntegration::StoreCatalogService::PanelParent = {};
}

// The order of creation matters where one view is passed to another, and a view's hooks can be
// filled only once it exists. The hooks in ui that are assigned here replace those of an earlier
// build.
HomeScreens::Built HomeScreens::Build(platform::Engine& engine, platform::Node& homeCanvas, UIManager& ui)
{
    Built built;
    BaseView::SetButtonSound([] { AudioManager::ButtonSound(); });
    const HomeContent content = ReadContent(engine, built.contentError);

    // Created before the reward views, because three of them are given its address.
    CoinView& coinView = CoinView::Create(engine);
    platform::UiCanvas& albumCanvas
        = Theme::Canvas(engine, {.name = "AlbumCanvas", .sortingOrder = Theme::AlbumOrder});
    AlbumView& albumView = AlbumView::Create(albumCanvas.GetNode(), content.items);
    platform::UiCanvas& rewardCanvas
        = Theme::Canvas(engine, {.name = "RewardCanvas", .sortingOrder = Theme::RewardOrder});
    UnlockStampView& unlockStampView = UnlockStampView::Create(rewardCanvas.GetNode(), content.stamps);
    RewardRankView& rankView = RewardRankView::Create(rewardCanvas.GetNode(), &coinView);
    RewardVictoryView& victoryView = RewardVictoryView::Create(rewardCanvas.GetNode(), &coinView);
    RewardAchievementView& achievementView = RewardAchievementView::Create(rewardCanvas.GetNode(), &coinView);
    // The wheel opens over the reward views the win view opens with it.
    platform::UiCanvas& wheelCanvas
        = Theme::Canvas(engine, {.name = "WheelCanvas", .sortingOrder = Theme::RewardOrder + 2});
    LuckyWheelView& wheelView = LuckyWheelView::Create(wheelCanvas.GetNode());
    BasicHooks(ui.luckyWheelView, wheelView);
    HomeView& homeView = HomeView::Create(homeCanvas, ui, content);
    // The settings and rating views go on the popup canvas if a node of that name exists,
    // otherwise on the home canvas.
    platform::Node* popups = engine.FindNode("PopupCanvas");
    SettingView& settingView = SettingView::Create(popups != nullptr ? *popups : homeCanvas);
    RateView& rateView = RateView::Create(popups != nullptr ? *popups : homeCanvas);
    BasicHooks(ui.settingView, settingView);
    BasicHooks(ui.rateView, rateView);
    // The store panel opens over whatever asked for it: a popup short of coins, the rewards, the
    // coin counter.
    platform::UiCanvas& storeCanvas
        = Theme::Canvas(engine, {.name = std::string(StoreCanvas), .sortingOrder = Theme::CoinOrder + 1});
    // Captures nothing and looks the canvas up by name at each call, so it cannot hold on to a
    // canvas that has been destroyed. It falls back to the home canvas, and gives null when there
    // is no engine or neither node is found.
    TarvoIntegration::StoreCatalogService::PanelParent = []() -> platform::Node* {
        platform::Engine* current = platform::Engine::Current();
        if (current == nullptr) {
            return nullptr;
        }
        platform::Node* canvas = current->FindNode(StoreCanvas);
        return canvas != nullptr ? canvas : current->FindNode("HomeCanvas");
    };
    StoreView& storeView = StoreView::Create(storeCanvas.GetNode());
    BasicHooks(ui.storeView, storeView);
    const platform::Ref<StoreView> store(storeView);
    // Makes a hook from a StoreView method. The inner lambda copies the handle and the method
    // pointer, because it is called long after the locals of Build are gone.
    const auto storeCall = [store](void (StoreView::*operation)()) {
        return [store, operation] {
            if (StoreView* view = store.Get()) {
                (view->*operation)();
            }
        };
    };
    ui.storeView.updateCoinTxt = storeCall(&StoreView::UpdateCoinTxt);
    ui.storeView.updateStarTxt = storeCall(&StoreView::UpdateStarTxt);
    ui.storeView.onLivesChanged = storeCall(&StoreView::OnLivesChanged);
    ui.storeView.onTimeToNextLifeChanged = storeCall(&StoreView::OnTimeToNextLifeChanged);

    BasicHooks(ui.homeView, homeView);
    const platform::Ref<HomeView> home(homeView);
    ui.homeView.updateCoinTxt = [home] {
        if (home) {
            home->UpdateCoinTxt();
        }
    };
    ui.homeView.updateStarTxt = [home] {
        if (home) {
            home->UpdateStarTxt();
        }
    };
    BasicHooks(ui.coinView, coinView);
    BasicHooks(ui.albumView, albumView);
    const platform::Ref<AlbumView> album(albumView);
    ui.albumView.refresh = [album] {
        if (album) {
            album->Refresh();
        }
    };
    // The caller needs an answer here, so a missing album counts as nothing unlocked and gives
    // false.
    ui.albumView.unlockItem = [album](std::int32_t packageIndex, std::int32_t itemIndex) {
        return album && album->UnlockItem(packageIndex, itemIndex);
    };
    BasicHooks(ui.unlockStampView, unlockStampView);
    const platform::Ref<UnlockStampView> drop(unlockStampView);
    // Separate from the initView hook set by BasicHooks, which takes no arguments and so cannot
    // say which stamp to show.
    ui.unlockStampView.initStamp = [drop](std::int32_t packageID, std::int32_t stampID) {
        if (drop) {
            drop->InitView(packageID, stampID);
        }
    };
    BasicHooks(ui.rwRankView, rankView);
    BasicHooks(ui.rewardVictoryView, victoryView);
    BasicHooks(ui.rewardAchievementView, achievementView);
    const platform::Ref<RewardAchievementView> achievement(achievementView);
    ui.rewardAchievementView.initPending = [achievement](const std::string& key) {
        if (achievement) {
            achievement->InitPending(key);
        }
    };

    // The stamp page and the album are linked both ways, which can happen only now that both
    // exist. Without a stamp page neither link is made and the reload hook is not assigned.
    if (StampLayer* stampPage = homeView.stampLayer.Get()) {
        const platform::Ref<StampLayer> stamps(*stampPage);
        ui.stampLayer.reloadProjection = [stamps] {
            if (stamps) {
                stamps->ReloadProjection();
            }
        };
        stampPage->albumView = &albumView;
        albumView.stampLayer = stampPage;
    }
    // Emptied first, so that building again does not append to the entries of the previous build.
    ui.sliderNodes.clear();
    if (SliderView* slider = homeView.sliderView.Get()) {
        for (const platform::Ref<SliderNode>& page : slider->nodeList) {
            // Each slider page gets an entry, even when no hook applies to it, so that positions
            // in sliderNodes match those in nodeList: the page at index 3 has its hooks at index
            // 3.
            SliderPageHooks hooks;
            // The test for a null page comes first because a null entry would otherwise equal a
            // null milestoneLayer and pass for that page.
            if (page && page.Get() == homeView.milestoneLayer.Get()) {
                const platform::Ref<MilestoneLayer> milestones = homeView.milestoneLayer;
                hooks.reloadProjection = [milestones] {
                    if (milestones) {
                        milestones->ReloadProjection();
                    }
                };
            } else if (page && page.Get() == homeView.homeLayer.Get()) {
                const platform::Ref<HomeLayer> homeLayer = homeView.homeLayer;
                hooks.initView = [homeLayer] {
                    if (homeLayer) {
                        homeLayer->InitView();
                    }
                };
            }
            ui.sliderNodes.push_back(std::move(hooks));
        }
    }

    built.homeView = &homeView;
    built.albumView = &albumView;
    built.rewardAchievementView = &achievementView;
    built.rewardVictoryView = &victoryView;
    built.rewardRankView = &rankView;
    built.unlockStampView = &unlockStampView;
    built.coinView = &coinView;
    built.settingView = &settingView;
    built.luckyWheelView = &wheelView;
    built.rateView = &rateView;
    built.storeView = &storeView;
    // The dialog waits half a second and runs after Build has returned, so the callback owns a
    // copy of the message and tests whether the UIManager still exists. The same text is in
    // contentError for callers that use the result of Build.
    if (!built.contentError.empty()) {
        const platform::Ref<UIManager> registry(ui);
        const std::string message = "Some of the game's content could not be read: " + built.contentError;
        engine.GetTweens().DelayedCall(
            0.5f,
            [registry, message] {
                if (registry) {
                    registry->Dialog("Content unavailable", message);
                }
            },
            true);
    }
    return built;
}

} // namespace tarvo

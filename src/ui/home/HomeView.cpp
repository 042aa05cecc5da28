/*
 * Builds the home screen's node tree in code and keeps its counters and buttons in step with the
 * game. Create makes the top bar, the button row, the slider with its pages and the tab bar, and
 * keeps Refs to the parts that later methods touch. InitView then decides which buttons show and
 * fills the counters. After that the two lives events subscribed in OnStart refresh the lives
 * texts, while coins and stars wait for a call. The GameManager is not held: methods that need it
 * look it up and skip their work on it when there is none.
 */
#include "ui/home/HomeView.h"

#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/LivesManager.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/HomeContent.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "session/UIManager.h"
#include "ui/album/StampLayer.h"
#include "ui/home/HomeLayer.h"
#include "ui/home/RankLayer.h"
#include "ui/home/StoreLayer.h"
#include "ui/milestones/MilestoneLayer.h"
#include "ui/views/SliderView.h"
#include "ui/views/ViewBuild.h"

#include <array>
#include <string>

namespace tarvo {

namespace {

constexpr platform::Color kHomeBackground{0.96f, 0.86f, 0.70f, 1.0f};
constexpr float kTabBarHeight = 130.0f;
// Room kept above the slider: the top bar takes 0 to 140 from the top edge and the button row 150
// to 220, which leaves 10 before the pages start.
constexpr float kHeaderHeight = 230.0f;

struct Tab {
    const char* name;
    const char* caption;
};
// The order is the page order: a tab's place here is the index it passes to ShowNodeByIndex, so it
// has to match nodeList in Create. The store must stay first, since storeTab and ShowShop both
// rely on index 0.
constexpr std::array<Tab, 5> kTabs{{{"StoreTab", "Shop"}, {"StampTab", "Stamps"}, {"HomeTab", "Home"},
    {"MilestoneTab", "Goals"}, {"RankTab", "Rank"}}};

// Returns the number's label, not the box around it; the caller reaches the box as the label's
// parent. The radius of 42 is half the height of 84, which rounds the ends fully.
platform::UiLabel& Counter(
    platform::Node& bar, const char* name, float x, IconShape shape, platform::Color color)
{
    platform::Node& box = Theme::Panel(
        bar, {.name = name, .pos = {x, 0}, .size = {210, 84}, .color = Theme::BarTrack, .radius = 42.0f})
                              .GetNode();
    Theme::Icon(box, {.name = "Icon", .pos = {-66, 0}, .size = {60, 60}, .shape = shape, .color = color});
    return Theme::Label(box,
        {.name = "Value", .pos = {28, 0}, .size = {130, 60}, .text = "0", .fontSize = Theme::HeadingSize});
}

// Sets no position: ArrangeButtons places the button along the row once it is known which screens
// exist.
platform::UiButton& SmallButton(
    platform::Node& row, const char* name, const char* caption, std::function<void()> clicked)
{
    return Theme::Button(row,
        {.name = name,
            .size = {160, 64},
            .color = Theme::ButtonQuiet,
            .caption = caption,
            .fontSize = Theme::SmallSize + 2.0f,
            .clicked = std::move(clicked)});
}

} // namespace

HomeView& HomeView::Create(platform::Node& homeCanvas, UIManager& uiManager, const HomeContent& content)
{
    auto& view = MakeView<HomeView>(homeCanvas, "HomeView");
    view.uiManager = &uiManager;
    platform::Node& root = view.GetNode();
    root.AddComponent<platform::UiImage>().SetColor(kHomeBackground);
    // The sign-out handler holds this Ref and tests it on each tap instead of keeping a bare
    // reference to the view.
    const platform::Ref<HomeView> self(view);

    platform::Node& bar = Theme::Image(root,
        {.name = "TopBar", .anchor = Theme::Top, .pos = {0, -70}, .size = {720, 140}, .color = Theme::Bar})
                              .GetNode();
    view.coinTxt = &Counter(bar, "Coins", -235, IconShape::Coin, Theme::Coin);
    view.starTxt = &Counter(bar, "Stars", -10, IconShape::Star, Theme::Gold);
    platform::UiLabel& lives = Counter(bar, "Lives", 215, IconShape::Heart, Theme::Heart);
    view.heartTxt = &lives;
    // Lifts the number by 10 so that the recovery time fits in the same box, centred 24 below the
    // middle.
    lives.Rect().SetPivotPosition({28, 10});
    view.heartFullTxt = &Theme::Label(lives.GetNode().Parent() != nullptr ? *lives.GetNode().Parent() : bar,
        {.name = "Recovery",
            .pos = {28, -24},
            .size = {130, 28},
            .text = "",
            .fontSize = Theme::SmallSize - 2.0f});

    platform::Node& buttons
        = Theme::Rect(root, {.name = "Buttons", .anchor = Theme::Top, .pos = {0, -185}, .size = {720, 70}})
              .GetNode();
    view.settingButton = &SmallButton(buttons, "Settings", "Settings", Calls(view, &HomeView::ShowSetting));
    view.giftCodeButton
        = &SmallButton(buttons, "GiftCode", "Gift code", Calls(view, &HomeView::ShowGiftCode));
    view.shopButton = &SmallButton(buttons, "Shop", "Shop", Calls(view, &HomeView::ShowShop));
    view.signOutButton = &SmallButton(buttons, "SignOut", "Sign out", [self] {
        // The hook is tested again at the tap, as it may have changed since ArrangeButtons showed
        // the button. The sound plays only when there is something to call.
        if (self && self->uiManager && self->uiManager->signOut) {
            AudioManager::ButtonSound();
            self->uiManager->signOut();
        }
    });

    platform::UiRect& area = Theme::Fill(root, {.name = "Slider"});
    // Insets the pages by 130 at the bottom for the tab bar and by 230 at the top for the header.
    area.SetOffsets({0, kTabBarHeight}, {0, -kHeaderHeight});
    auto& slider = area.GetNode().AddComponent<SliderView>();
    view.sliderView = &slider;
    slider.canvas = platform::UiRect::Nearest(root);
    const platform::Ref<UIManager> ui(uiManager);
    slider.openStore = [ui] {
        if (ui) {
            ui->OpenStoreCatalog();
        }
    };
    HomeLayer& home = HomeLayer::Create(area.GetNode());
    home.sliderView = &slider;
    StampLayer& stamps = StampLayer::Create(area.GetNode(), content.stamps, content.items);
    MilestoneLayer& milestones = MilestoneLayer::Create(area.GetNode(), content.milestones);
    StoreLayer& store = StoreLayer::Create(area.GetNode());
    const platform::Ref<SliderNode> storePage(store);
    // The slider only knows its pages as SliderNodes, so the store page is recognised by its
    // address.
    slider.isStorePage = [storePage](const SliderNode& page) { return storePage.Get() == &page; };
    view.homeLayer = &home;
    view.stampLayer = &stamps;
    view.milestoneLayer = &milestones;
    // This list sets the paging order, left to right, whatever order the pages were created in:
    // home is built first but sits at index 2, the middle.
    slider.nodeList = {&store, &stamps, &home, &milestones, &RankLayer::Create(area.GetNode())};

    platform::Node& tabs = Theme::Image(root,
        {.name = "TabBar",
            .anchor = Theme::Bottom,
            .pos = {0, kTabBarHeight / 2},
            .size = {720, kTabBarHeight},
            .color = Theme::Bar})
                               .GetNode();
    // The slider is handed this empty rect as its arrow; the visible marker is a child and so
    // moves with it.
    platform::UiRect& arrow
        = Theme::Rect(tabs, {.name = "Arrow", .pos = {0, 0}, .size = {140, kTabBarHeight}});
    Theme::Panel(arrow.GetNode(),
        {.name = "Marker", .pos = {0, 0}, .size = {136, 112}, .color = Theme::ButtonAlt, .radius = 22});
    slider.arrow = &arrow;
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        // Copied into the handler by value, so each tab keeps its own number after the loop has
        // moved on.
        const auto index = static_cast<std::int32_t>(i);
        const platform::Ref<SliderView> sliderRef(slider);
        platform::UiButton& tab = Theme::Button(tabs,
            {.name = kTabs[i].name,
                .pos = {SliderView::TabWidth * static_cast<float>(index - 2), 0},
                .size = {140, 112},
                .color = Theme::Clear,
                .caption = kTabs[i].caption,
                .fontSize = Theme::BodySize,
                .clicked = [sliderRef, index] {
                    if (sliderRef) {
                        sliderRef->ShowNodeByIndex(index);
                    }
                }});
        if (i == 0) {
            view.storeTab = &tab.GetNode();
        }
    }
    return view;
}

// Keeps both subscription ids for OnRemove. Without a GameManager or its lives nothing is
// subscribed, and the lives texts then change only when their update methods are called directly.
// The first values come from InitView, not from here.
void HomeView::OnStart()
{
    const GameManager* gm = GameManager::Existing();
    if (gm == nullptr || gm->Lives() == nullptr) {
        return;
    }
    livesSubscription = gm->Lives()->OnLivesChanged.Subscribe(Calls(*this, &HomeView::OnLivesChanged));
    timeSubscription
        = gm->Lives()->OnRecoveryTimeChanged.Subscribe(Calls(*this, &HomeView::OnTimeToNextLifeChanged));
}

// Takes back the handlers from OnStart by their ids. The manager is looked up again because it may
// be gone by the time the view is removed.
void HomeView::OnRemove()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && gm->Lives() != nullptr) {
        gm->Lives()->OnLivesChanged.Unsubscribe(livesSubscription);
        gm->Lives()->OnRecoveryTimeChanged.Unsubscribe(timeSubscription);
    }
}

// Pairs each button with whether its screen or hook exists right now, so hooks have to be set on
// the UIManager before this runs; one added later shows only after the next InitView. It can run
// repeatedly, since positions are worked out afresh and buttons are switched both on and off.
void HomeView::ArrangeButtons()
{
    const UIManager* ui = uiManager.Get();
    const std::pair<platform::Ref<platform::UiButton>, bool> buttons[] = {
        {settingButton, ui != nullptr && ui->settingView.Present()},
        {giftCodeButton, ui != nullptr && ui->giftCodeView.Present()},
        {shopButton, ui != nullptr && static_cast<bool>(ui->openStoreCatalog)},
        {signOutButton, ui != nullptr && static_cast<bool>(ui->signOut)},
    };
    // Centre of the first button: the row is 720 wide, so its left edge is -360, and a button 160
    // wide centred at -260 starts 20 in from it.
    float x = -360.0f + 100.0f;
    for (const auto& [button, present] : buttons) {
        if (!button) {
            continue;
        }
        button->GetNode().SetActive(present);
        if (present) {
            platform::UiRect::On(button->GetNode()).SetPivotPosition({x, 0});
            // Moves on by the width of 160 plus a gap of 12, and only for a button that shows, so
            // a hidden one leaves no hole. With all four the centres are -260, -88, 84 and 256;
            // without gift codes the shop button takes -88.
            x += 172.0f;
        }
    }
    // The store page's tab opens the store panel; without one there is nothing to open.
    if (storeTab) {
        // Only the tab is hidden. The page keeps index 0 in nodeList, so the other tabs' indices
        // stay right.
        storeTab->SetActive(ui != nullptr && static_cast<bool>(ui->openStoreCatalog));
    }
}

// Calls the event handlers directly to fill the lives texts, as the events only bring later
// changes.
void HomeView::InitView()
{
    ArrangeButtons();
    if (sliderView) {
        sliderView->InitView();
    }
    UpdateCoinTxt();
    UpdateStarTxt();
    OnLivesChanged();
    OnTimeToNextLifeChanged();
}

// Asks for the middle page on every show, so the page the player last had open is not kept.
void HomeView::ShowView()
{
    BaseView::ShowView();
    if (sliderView) {
        sliderView->ShowMidleNode();
    }
}

// The sound belongs to the hide itself, so it also plays when code hides the view without a tap.
void HomeView::HideView()
{
    BaseView::HideView();
    AudioManager::ButtonSound();
}

// No event covers the coins: whoever changes currentCoin has to call this, or InitView, for the
// new number to show. The stars work the same way.
void HomeView::UpdateCoinTxt()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && coinTxt) {
        coinTxt->SetText(std::to_string(gm->currentCoin));
    }
}

void HomeView::UpdateStarTxt()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && starTxt) {
        starTxt->SetText(std::to_string(gm->currentStar));
    }
}

// Also passes the change on to the store view, which is why the label test does not return early:
// the store view is told even when this label is gone.
void HomeView::OnLivesChanged()
{
    const GameManager* gm = GameManager::Existing();
    if (gm == nullptr || gm->Lives() == nullptr) {
        return;
    }
    const std::string text = gm->Lives()->LivesText();
    if (heartTxt) {
        heartTxt->SetText(text);
    }
    if (gm->uiManager) {
        gm->uiManager->storeView.OnLivesChanged();
    }
}

// Runs like OnLivesChanged, for the recovery time, and passes the tick on to the store view as
// well.
void HomeView::OnTimeToNextLifeChanged()
{
    const GameManager* gm = GameManager::Existing();
    if (gm == nullptr || gm->Lives() == nullptr) {
        return;
    }
    if (heartFullTxt) {
        heartFullTxt->SetText(gm->Lives()->RemainingTimeString());
    }
    if (gm->uiManager) {
        gm->uiManager->storeView.OnTimeToNextLifeChanged();
    }
}

void HomeView::ShowGiftCode()
{
    if (uiManager) {
        uiManager->giftCodeView.ShowView();
    }
}

void HomeView::ShowSetting()
{
    AudioManager::ButtonSound();
    if (uiManager) {
        uiManager->settingView.ShowView();
    }
}

// Turns the slider to index 0, the store page, instead of opening the catalogue itself; the slider
// was given isStorePage and openStore in Create.
void HomeView::ShowShop()
{
    AudioManager::ButtonSound();
    if (sliderView) {
        sliderView->ShowNodeByIndex(0);
    }
}

void HomeView::OnButtonConsumePressed()
{
    const GameManager* gm = GameManager::Existing();
    if (gm == nullptr || gm->Lives() == nullptr) {
        return;
    }
    // The life is consumed inside the log call's argument, and the result picks the message.
    // Taking the log line out would take the action out too.
    platform::Log::Info(gm->Lives()->ConsumeLife() ? "A life was consumed and the player can continue!"
                                                   : "Not enough lives to play!");
}

void HomeView::OnButtonGiveOnePressed()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && gm->Lives() != nullptr) {
        gm->Lives()->GiveOneLife();
    }
}

void HomeView::OnButtonFillPressed()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && gm->Lives() != nullptr) {
        gm->Lives()->FillLives();
    }
}

void HomeView::OnButtonInfinitePressed()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && gm->Lives() != nullptr) {
        gm->Lives()->GiveInifinite(30);
    }
}

void HomeView::OnButtonIncreaseMaxPressed()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && gm->Lives() != nullptr) {
        gm->Lives()->AddLifeSlots(1, false);
        // Read after the slot is added, so the log shows the new maximum.
        platform::Log::Info("Max lives is now {}", gm->Lives()->MaxLives());
    }
}

void HomeView::OnButtonResetPressed()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && gm->Lives() != nullptr) {
        platform::Log::Info("Max lives is now {}", gm->Lives()->MaxLives());
    }
    OnLivesChanged();
    OnTimeToNextLifeChanged();
}

} // namespace tarvo

/*
 * Brings the running game to one named screen, by simulated taps where a control leads there and
 * by showing the view directly where none is used, then presses a list of operations on it. Tick
 * drives it all: queued pointer steps go first, one per tick; until the screen is up it calls
 * Advance, and after that it sums up the screen, makes the presses and can quit. Advance and the
 * presses share the step queue and nextTap, while phase holds how far Advance has come. OnCreate
 * must run before the first tap, because it makes the input simulator. Results and the first
 * failure go to an Outcome shared with the caller.
 */
#include "bot/ScreenTour.h"

#include "bot/ScreenTaps.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "profile/PlayerData.h"
#include "services/ui/CoinPackageView.h"
#include "services/ui/DynamicStorePanel.h"
#include "session/AudioManager.h"
#include "session/GameLoadingView.h"
#include "session/GameManager.h"
#include "session/UIManager.h"
#include "ui/album/AlbumView.h"
#include "ui/album/CellStamp.h"
#include "ui/album/StampLayer.h"
#include "ui/album/UnlockStampView.h"
#include "ui/home/HomeView.h"
#include "ui/home/RankLayer.h"
#include "ui/home/StoreLayer.h"
#include "ui/rewards/RewardAchievementView.h"
#include "ui/rewards/RewardRankView.h"
#include "ui/rewards/RewardVictoryView.h"
#include "ui/settings/RateView.h"
#include "ui/settings/SettingView.h"
#include "ui/store/GiftPackageView.h"
#include "ui/store/LifePackageView.h"
#include "ui/views/SliderView.h"
#include "ui/wheel/LuckyWheelView.h"

#include <charconv>
#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::DynamicStorePanel;
using TarvoIntegration::PlayerData;
using State = GameManager::GAME_STATE;

namespace {

// Game seconds from queuing one tap to the earliest next one. Advance and the presses in Tick both
// keep to it through nextTap.
constexpr double kTapPause = 0.25;
// Game seconds counted from homeSince. It is longer than the 0.3 s after which home makes its
// offer, so an offer that is coming has come by then.
constexpr double kOfferWindow = 0.45;

// A plain decimal: digits only, no sign, no leading zero (but "0").
std::optional<std::int32_t> Decimal(std::string_view text, std::int32_t below)
{
    // Nine digits at most, so the largest text, 999999999, still fits in 32 bits. "0" passes,
    // "007" does not.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so "12a" ends early and is
    // refused. The limit is exclusive: with below at 8, 7 passes and 8 fails.
    if (failure != std::errc() || end != text.data() + text.size() || value < 0 || value >= below) {
        return std::nullopt;
    }
    return value;
}

// Null counts as not up, so a FindComponent result can be passed straight in. Both flags must be
// set; a view with only one of them is still treated as on its way.
bool Up(const BaseView* view)
{
    return view != nullptr && view->IsShowing() && view->isShow;
}

// The control when a tap on it would act now: shown and its button interactable; else none.
const platform::Node* Usable(const platform::Node* control)
{
    if (control == nullptr || !control->ActiveInTree()) {
        return nullptr;
    }
    // A node without a button component gives null as well, so callers have a single test for
    // "cannot be tapped now".
    const auto* button = control->GetComponent<platform::UiButton>();
    return button != nullptr && button->Interactable() ? control : nullptr;
}

} // namespace

std::string ScreenTour::Names()
{
    return "home, stamps, milestones, album-S, reward, victory, rank-bonus, drop-S-I, wheel, ranking, "
           "settings, rate, store, store-page";
}

std::optional<ScreenTour::Target> ScreenTour::Parse(const std::string& name)
{
    // Stamps are checked against the content later; no album has a billion of them.
    constexpr std::int32_t kAnyStamp = 1'000'000'000;
    // Names match exactly, case included. Targets without numbers keep stamp and item at 0.
    if (name == "home") {
        return Target{Screen::Home};
    }
    if (name == "stamps") {
        return Target{Screen::Stamps};
    }
    if (name == "milestones") {
        return Target{Screen::Milestones};
    }
    if (name == "reward") {
        return Target{Screen::Reward};
    }
    if (name == "victory") {
        return Target{Screen::Victory};
    }
    if (name == "rank-bonus") {
        return Target{Screen::RankBonus};
    }
    if (name == "wheel") {
        return Target{Screen::Wheel};
    }
    if (name == "ranking") {
        return Target{Screen::Ranking};
    }
    if (name == "settings") {
        return Target{Screen::Settings};
    }
    if (name == "rate") {
        return Target{Screen::Rate};
    }
    if (name == "store") {
        return Target{Screen::Store};
    }
    if (name == "store-page") {
        return Target{Screen::StorePage};
    }
    const std::string_view text(name);
    if (text.starts_with("album-")) {
        // Skips the six characters of "album-": "album-12" gives stamp 12, while "album-" leaves
        // an empty text, which Decimal refuses.
        if (const auto stamp = Decimal(text.substr(6), kAnyStamp)) {
            return Target{Screen::Album, *stamp};
        }
        return std::nullopt;
    }
    if (text.starts_with("drop-")) {
        const std::string_view rest = text.substr(5);
        // Splits at the first dash: "drop-3-5" leaves "3-5", so stamp 3 and item 5. In
        // "drop-3-5-1" the item text would be "5-1", which Decimal refuses.
        const auto dash = rest.find('-');
        if (dash == std::string_view::npos) {
            return std::nullopt;
        }
        const auto stamp = Decimal(rest.substr(0, dash), kAnyStamp);
        const auto item = Decimal(rest.substr(dash + 1), HomeContent::ItemsPerStamp);
        if (stamp && item) {
            return Target{Screen::Drop, *stamp, *item};
        }
    }
    return std::nullopt;
}

// A null result is replaced by a fresh Outcome, so Shown, Failed and Fail can use the pointer
// without a test.
ScreenTour::ScreenTour(std::string screenName, Target screenTarget, std::shared_ptr<Outcome> result)
    : name(std::move(screenName))
    , target(screenTarget)
    , outcome(result ? std::move(result) : std::make_shared<Outcome>())
{
}

void ScreenTour::OnCreate()
{
    // Without this the tour would go with the old scene, and its place in the press list and any
    // armed sign-out would be lost on a rebuild.
    GetNode().SetKeepAcrossLoads(true);
    input = std::make_unique<platform::InputSimulator>(GetEngine().GetInput());
}

void ScreenTour::Tap(const platform::UiRect& rect)
{
    // The centre is worked out now, not when the steps run: an area at x 100 with width 60 is
    // tapped at x 130 even if the control moves meanwhile.
    const platform::ScreenRect area = rect.ScreenArea();
    const glm::vec2 at{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    // Down and up are separate steps because Tick runs one per tick, so the game sees the pointer
    // held between two ticks instead of pressed and released at once.
    steps.emplace_back([this, at] { input->PointerDown(at); });
    steps.emplace_back([this, at] { input->PointerUp(at); });
}

void ScreenTour::Fail(const std::string& why, int code)
{
    // The first failure wins: a later one neither replaces the reason and code nor asks to quit
    // again. A non-empty reason is also what Failed reads, so why must not be empty.
    if (outcome->reason.empty()) {
        outcome->reason = why;
        outcome->exitCode = code;
        GetEngine().GetApp().Quit();
    }
}

// Called again on each tick with no step queued until it returns true, so it finds the scene's
// objects anew and makes at most a small move per call. Phase 0 means that the opening move is
// still to be made; later values mean that it now waits for the result. False can also mean that
// Fail was called.
bool ScreenTour::Advance(double now)
{
    GameManager* manager = GameManager::Existing();
    HomeView* home = GetEngine().FindComponent<HomeView>();
    // These can be missing while a scene loads. Waiting is enough, since the time limit in Tick
    // goes on running.
    if (manager == nullptr || !manager->uiManager || home == nullptr) {
        return false;
    }
    if (manager != sceneManager) {
        // A new game scene (the session was rebuilt before the screen came up): start the way
        // there again.
        sceneManager = manager;
        // Only progress within the scene is reset. startedAt stays, so the opening limit covers
        // the old and the new scene together.
        phase = 0;
        homeSince = -1.0;
    }
    UIManager& ui = *manager->uiManager;
    // Home must be clear of the curtain; in a level the popups go on while it opens.
    if (manager->currentState == State::IN_HOME && ui.gameLoadingView && ui.gameLoadingView->isShow) {
        return false;
    }
    SliderView* slider = home->sliderView.Get();
    // Set once per scene, so the offer window is measured from the first time home is up and does
    // not start again later.
    if (manager->currentState == State::IN_HOME && Up(home) && homeSince < 0.0) {
        homeSince = now;
    }
    // The home screen offers what is pending shortly after it shows (0.3 s); every screen but
    // that offer waits for it, and a player closes it to go on.
    const bool offerWindowOver = homeSince >= 0.0
        && (now - homeSince >= kOfferWindow || !(PlayerData::IsReady() && PlayerData::Pending("")));
    // Example: home comes up at 10.0 with a reward pending; at 10.3 the tour still waits, at 10.5
    // it goes on. With nothing pending, or the profile not ready, it goes on at once. Since atHome
    // includes the slider test, code behind it may use slider without checking for null.
    const bool atHome = manager->currentState == State::IN_HOME && Up(home) && slider != nullptr
        && slider->currentState == SliderView::MovingState::IDLE && offerWindowOver;
    // The wheel opens over the reward views, as after a won level; the other screens wait for the
    // offer to be closed.
    if (target.screen != Screen::Reward && target.screen != Screen::Wheel) {
        const RewardAchievementView* offer = GetEngine().FindComponent<RewardAchievementView>();
        if (offer != nullptr && offer->IsShowing()) {
            // An offer that is showing but not yet up is left alone until it can be closed. Either
            // way the call ends here, so no tap meant for home lands on the offer.
            if (Up(offer) && now >= nextTap) {
                if (const platform::Node* close = offer->GetNode().FindChild("Card/Close")) {
                    Tap(*platform::UiRect::Nearest(*close));
                    nextTap = now + kTapPause;
                }
            }
            return false;
        }
    }
    auto press = [&](const platform::Node* button) {
        const platform::UiRect* rect = button != nullptr ? platform::UiRect::Nearest(*button) : nullptr;
        // phase rises only when a tap was really queued. A missing control or a pause still
        // running leaves it as it was, and the next call tries again.
        if (rect != nullptr && now >= nextTap) {
            Tap(*rect);
            nextTap = now + kTapPause;
            ++phase;
        }
    };
    auto page = [&](std::int32_t index, const char* tab) {
        // Use this only after atHome, as in "atHome && page(...)": slider is read without a null
        // test, and atHome has already made sure that it is not moving, so the index is where it
        // came to rest.
        if (slider->currentNodeIndex == index) {
            return true;
        }
        if (phase == 0) {
            press(home->GetNode().FindChild(std::string("TabBar/") + tab));
        }
        return false;
    };
    const std::size_t stamps = home->stampLayer ? home->stampLayer->stampDataList.size() : 0;
    // Valid stamps are 0 to the count less one: with 12 stamps, 11 passes and 12 fails with code
    // 2. This must come before the cases below, because the album case uses the number as an
    // index.
    if ((target.screen == Screen::Album || target.screen == Screen::Drop)
        && static_cast<std::size_t>(target.stamp) >= stamps) {
        Fail(fmt::format("the album has {} stamps (0 to {}); the screens are: {}", stamps,
                 stamps > 0 ? stamps - 1 : 0, Names()),
            2);
        return false;
    }

    switch (target.screen) {
    case Screen::Ranking:
        return atHome && page(4, "RankTab");
    case Screen::Settings:
        // Looked at before atHome, so an open view counts as reached whatever home and its slider
        // are doing.
        if (Up(GetEngine().FindComponent<SettingView>())) {
            return true;
        }
        if (atHome && phase == 0) {
            press(home->settingButton ? &home->settingButton->GetNode() : nullptr);
        }
        return false;
    case Screen::Rate:
        if (Up(GetEngine().FindComponent<RateView>())) {
            return true;
        }
        if (atHome && phase == 0) {
            // Nothing in the game opens the prompt; it is shown directly.
            ui.rateView.ShowView();
            phase = 1;
        }
        return false;
    case Screen::Store: {
        const DynamicStorePanel* panel = DynamicStorePanel::Instance();
        // An open panel without cards does not count yet. phase is past 0 by then, so the button
        // is not tapped again; the tour just waits for the cards.
        if (DynamicStorePanel::IsOpen() && panel != nullptr && !panel->Cards().empty()) {
            return true;
        }
        if (atHome && phase == 0) {
            // A missing or hidden button ends the run at once with its own reason instead of using
            // up the opening limit.
            if (!home->shopButton || !home->shopButton->GetNode().ActiveInTree()) {
                Fail("home has no store button (no store in this run)");
                return false;
            }
            press(&home->shopButton->GetNode());
        }
        return false;
    }
    case Screen::StorePage:
        // The index alone is not enough: phase shows that the slide was asked for here, and IDLE
        // that it has ended.
        if (slider != nullptr && slider->currentNodeIndex == 0
            && slider->currentState == SliderView::MovingState::IDLE && phase > 0) {
            return true;
        }
        if (atHome && phase == 0) {
            // A player never slides there (the store tab opens the panel): a preview of the page.
            slider->SlideTo(0);
            phase = 1;
        }
        return false;
    case Screen::Wheel:
        if (Up(GetEngine().FindComponent<LuckyWheelView>())) {
            return true;
        }
        // atHome is left out on purpose of this test: neither the offer window nor a moving slider
        // needs to hold the wheel back.
        if (manager->currentState == State::IN_HOME && Up(home) && homeSince >= 0.0 && phase == 0) {
            if (!PlayerData::Pending("spin:")) {
                Fail("no spin reward is pending");
                return false;
            }
            // As the win view opens it.
            ui.luckyWheelView.InitView();
            ui.luckyWheelView.ShowView();
            phase = 1;
        }
        return false;
    case Screen::Home:
        // The middle index comes from the slider itself, so no tab is tapped here; the tour waits
        // for home to settle on it.
        return atHome && slider->currentNodeIndex == slider->midleNodeIndex;
    case Screen::Stamps:
        return atHome && page(1, "StampTab");
    case Screen::Milestones:
        return atHome && page(3, "MilestoneTab");
    case Screen::Album: {
        AlbumView* album = GetEngine().FindComponent<AlbumView>();
        // An album open on another stamp is not the target.
        if (Up(album) && album->currentPackage == target.stamp) {
            return true;
        }
        // phase 2 means that the card has been tapped, so from then on only the test above matters
        // and the card is not tapped twice.
        if (!atHome || !page(1, "StampTab") || phase > 1) {
            return false;
        }
        const CellStamp* card = home->stampLayer->stampList[static_cast<std::size_t>(target.stamp)].Get();
        // State 0 is a locked stamp, whose album the tour does not try to open; the message gives
        // the level that unlocks it.
        if (card != nullptr && card->currentStamp.stampState == 0) {
            Fail(fmt::format(
                "stamp {} is locked until level {}", target.stamp, card->currentStamp.levelUnlock));
            return false;
        }
        // Makes up for a tab tap that was not needed. By the tab, phase goes 0 to 1 and the card
        // makes it 2. If the slider already stood on the page, phase is still 0, and without this
        // line the card would leave it at 1 and be tapped again.
        phase = std::max(phase, 1);
        press(card != nullptr ? &card->GetNode() : nullptr);
        return false;
    }
    case Screen::Reward: {
        if (Up(GetEngine().FindComponent<RewardAchievementView>())) {
            return true;
        }
        // Nothing is tapped here, because home offers the reward by itself. The one-second wait
        // from startedAt gives a reward time to become pending before its absence counts as a
        // failure.
        if (atHome && PlayerData::IsReady() && !PlayerData::Pending("") && now - startedAt > 1.0) {
            Fail("no reward is pending");
        }
        return false;
    }
    case Screen::Victory: {
        if (Up(GetEngine().FindComponent<RewardVictoryView>())) {
            return true;
        }
        if (atHome && phase == 0) {
            // Tested before the view is shown, so the box is not opened without a reward to put in
            // it.
            if (!PlayerData::Pending("victory:")) {
                Fail("no victory reward is pending");
                return false;
            }
            // The box the win view opens.
            ui.rewardVictoryView.ShowView();
            phase = 1;
        }
        return false;
    }
    case Screen::RankBonus:
    case Screen::Drop: {
        if (manager->currentState == State::IN_HOME) {
            // The play tap takes phase from 0 to 1, and the in-level code below acts only at 1. So
            // the popup is shown once, and only in a level that this tour started.
            if (atHome && phase == 0) {
                press(ScreenTaps::PlayButton(home->GetNode()));
            }
            return false;
        }
        if (target.screen == Screen::RankBonus) {
            if (Up(GetEngine().FindComponent<RewardRankView>())) {
                return true;
            }
            // Showing the view moves phase to 2. After that the calls only wait for Up, even if
            // the view takes several ticks to appear.
            if (manager->currentState == State::IN_GAME && phase == 1) {
                if (!PlayerData::Pending("rank:")) {
                    Fail("no rank reward is pending");
                    return false;
                }
                // What the rank bar opens when it fills.
                ui.rwRankView.ShowView();
                phase = 2;
            }
            return false;
        }
        if (Up(GetEngine().FindComponent<UnlockStampView>())) {
            return true;
        }
        // The stamp was checked against the album above and the item by Parse, so both are in
        // range when the popup is set up.
        if (manager->currentState == State::IN_GAME && phase == 1) {
            // What a drop shows, without collecting the item.
            ui.unlockStampView.InitView(target.stamp, target.item);
            ui.unlockStampView.ShowView();
            phase = 2;
        }
        return false;
    }
    }
    return false;
}

// Null means "not now" as well as "no such operation". Tick asks again until PressWithin runs out,
// so a misspelt operation ends with the same message as a control that never appears.
const platform::Node* ScreenTour::Control(const std::string& operation) const
{
    const auto upView = [](const BaseView* view) { return view != nullptr && Up(view); };
    // The cast is only there to reach the engine from a const method; the tour's own state is not
    // changed here.
    platform::Engine& engine = const_cast<ScreenTour*>(this)->GetEngine();
    switch (target.screen) {
    case Screen::Settings: {
        const SettingView* view = engine.FindComponent<SettingView>();
        if (!upView(view)) {
            return nullptr;
        }
        // Operation first, then the child node under Card. The two can differ: ToggleHaptic is
        // found at ToggleHaptics, and HideView at Close.
        static const std::pair<const char*, const char*> controls[] = {{"ToggleMusic", "ToggleMusic"},
            {"ToggleSound", "ToggleSound"}, {"ToggleHaptic", "ToggleHaptics"}, {"ContactUs", "ContactUs"},
            {"Rate", "Rate"}, {"Term", "Term"}, {"Policy", "Policy"}, {"Restore", "Restore"},
            {"Logout", "Logout"}, {"QuitGame", "QuitGame"}, {"HideView", "Close"}};
        for (const auto& [op, child] : controls) {
            if (operation == op) {
                return Usable(view->GetNode().FindChild(std::string("Card/") + child));
            }
        }
        return nullptr;
    }
    case Screen::Rate: {
        const RateView* view = engine.FindComponent<RateView>();
        // The operation becomes part of the node path below, so anything but these two names is
        // stopped first.
        if (!upView(view) || (operation != "Rate" && operation != "No")) {
            return nullptr;
        }
        return Usable(view->GetNode().FindChild("Card/" + operation));
    }
    case Screen::Wheel: {
        const LuckyWheelView* view = engine.FindComponent<LuckyWheelView>();
        if (!upView(view)) {
            return nullptr;
        }
        if (operation == "FreeSpin") {
            return Usable(view->GetNode().FindChild("Card/Spin"));
        }
        if (operation == "WatchAdsSpin") {
            return Usable(view->GetNode().FindChild("Card/ExtraSpin"));
        }
        if (operation == "Close") {
            // Two nodes can close the wheel: Close is taken when it can be tapped, otherwise
            // Later.
            if (const platform::Node* close = Usable(view->GetNode().FindChild("Card/Close"))) {
                return close;
            }
            return Usable(view->GetNode().FindChild("Card/Later"));
        }
        return nullptr;
    }
    case Screen::Ranking: {
        const RankLayer* page = engine.FindComponent<RankLayer>();
        if (page == nullptr) {
            return nullptr;
        }
        if (operation == "ChooseAllTab") {
            return Usable(page->GetNode().FindChild("AllTab"));
        }
        if (operation == "ChooseMonthlyTab") {
            return Usable(page->GetNode().FindChild("MonthlyTab"));
        }
        return nullptr;
    }
    case Screen::StorePage:
        // CloseIfOpen is about the panel lying over the page, so it shares the store's code below.
        // The others go to StorePageControl, which gives null while that panel is open; after
        // OpenStore, list CloseIfOpen before the next page control.
        if (operation != "CloseIfOpen") {
            return StorePageControl(operation);
        }
        // The store panel a buy control opened.
        [[fallthrough]];
    case Screen::Store: {
        const DynamicStorePanel* panel = DynamicStorePanel::Instance();
        if (!DynamicStorePanel::IsOpen() || panel == nullptr) {
            return nullptr;
        }
        if (operation == "CloseIfOpen") {
            return Usable(panel->GetNode().FindChild("Close"));
        }
        // Cards can arrive after the panel opens, so an empty list is simply "not yet" and Tick
        // asks again.
        if (operation == "Purchase" && !panel->Cards().empty() && panel->Cards().front()) {
            const auto* card
                = panel->Cards().front()->GetNode().GetComponent<TarvoIntegration::CoinPackageView>();
            if (card != nullptr && !card->Buttons().empty() && card->Buttons().front()) {
                return Usable(&card->Buttons().front()->GetNode());
            }
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

// May need more than one call: when the control lies outside the list's window, this call scrolls
// and returns null, and a later one finds the control at its new place.
const platform::Node* ScreenTour::StorePageControl(const std::string& operation) const
{
    platform::Engine& engine = const_cast<ScreenTour*>(this)->GetEngine();
    const StoreLayer* page = engine.FindComponent<StoreLayer>();
    if (page == nullptr || DynamicStorePanel::IsOpen()) {
        return nullptr;
    }
    const platform::Node* control = nullptr;
    if (operation == "OpenStore" || operation == "FreeCoin" || operation == "RemoveAds"
        || operation == "Restore") {
        control = page->GetNode().FindChild(operation);
    } else if (operation == "GiftPackageView.Purchase" && !page->giftCards.empty()
        && page->giftCards.front()) {
        control = page->giftCards.front()->GetNode().FindChild("Buy");
    } else if (operation == "LifePackageView.Purchase" && !page->lifeCards.empty()
        && page->lifeCards.front()) {
        control = page->lifeCards.front()->GetNode().FindChild("Buy");
    } else if (operation == "CoinPackageView.Purchase" && !page->coinCards.empty()
        && page->coinCards.front()) {
        // The coin card's button is found by type, not by node name, and the first one stands for
        // the purchase.
        const auto buttons = page->coinCards.front()->GetComponentsInChildren<platform::UiButton>();
        control = buttons.empty() ? nullptr : &buttons.front()->GetNode();
    }
    // Checked before any scrolling, so a hidden or disabled control does not move the list.
    control = Usable(control);
    if (control == nullptr) {
        return nullptr;
    }
    // A card below or above the list's window: scroll it into view first, as a player would.
    const platform::Node* list = page->GetNode().FindChild("Packages");
    const platform::UiRect* window = list != nullptr ? list->GetComponent<platform::UiRect>() : nullptr;
    const platform::UiRect* rect = platform::UiRect::Nearest(*control);
    bool inList = false;
    // Climbs from the control to the root. Controls outside the list, or a page with no list,
    // leave inList false and are returned without scrolling.
    for (const platform::Node* up = control; up != nullptr && !inList; up = up->Parent()) {
        inList = up == list;
    }
    if (window != nullptr && rect != nullptr && page->scroll && inList) {
        const platform::ScreenRect view = window->ScreenArea();
        const platform::ScreenRect area = rect->ScreenArea();
        const float middle = area.y + area.height * 0.5f;
        // Only the middle counts, since that is where Tap lands. With a window from 200 to 800, a
        // middle at 900 scrolls to 0.0 and one at 100 to 1.0, while 790 is tapped even if the
        // control's edge is cut off.
        if (middle < view.y || middle > view.y + view.height) {
            page->scroll->SetVerticalScroll(middle < view.y ? 1.0f : 0.0f);
            return nullptr;
        }
    }
    return control;
}

// Runs again on each tick that gets past the sign-out wait, so the summary follows what the
// presses change and the caller reads the latest state. A screen without a case leaves it as it
// was.
void ScreenTour::Summarise()
{
    platform::Engine& engine = GetEngine();
    switch (target.screen) {
    case Screen::Wheel:
        if (const LuckyWheelView* view = engine.FindComponent<LuckyWheelView>(true)) {
            if (!view->pendingKey) {
                outcome->summary = "wheel: key none";
                break;
            }
            const auto* store = PlayerData::Store();
            // "no" also covers a profile that is not ready, so during a rebuild a claimed key can
            // read as unclaimed for a while.
            const bool claimed
                = store != nullptr && PlayerData::IsReady() && store->WasApplied(*view->pendingKey);
            outcome->summary = fmt::format("wheel: key {} segment {} claimed {}", *view->pendingKey,
                view->randomRound, claimed ? "yes" : "no");
        }
        break;
    case Screen::Ranking:
        if (const RankLayer* page = engine.FindComponent<RankLayer>(true)) {
            const GameManager* gm = GameManager::Existing();
            outcome->summary = fmt::format("ranking: all {} monthly {} own 100+ score {}",
                page->allRows.size(), page->monthlyRows.size(), gm != nullptr ? gm->currentStar : 0);
        }
        break;
    case Screen::Settings:
        if (const AudioManager* audio = AudioManager::Instance()) {
            const auto onOff = [](int state) { return state != 0 ? "on" : "off"; };
            outcome->summary = fmt::format("settings: music={} sound={} haptic={}", onOff(audio->musicState),
                onOff(audio->soundState), onOff(audio->hapticState));
        }
        break;
    case Screen::Store: {
        const DynamicStorePanel* panel = DynamicStorePanel::Instance();
        outcome->summary = fmt::format("store: panel {} cards {}",
            DynamicStorePanel::IsOpen() ? "open" : "closed", panel != nullptr ? panel->Cards().size() : 0);
        break;
    }
    case Screen::StorePage:
        if (const StoreLayer* page = engine.FindComponent<StoreLayer>(true)) {
            outcome->summary = fmt::format("store page: gift {} coins {} lives {} panel {}",
                page->giftCards.size(), page->coinCards.size(), page->lifeCards.size(),
                DynamicStorePanel::IsOpen() ? "open" : "closed");
        }
        break;
    default:
        break;
    }
}

// The order matters: pending pointer steps, then failure, then the shown screen, then the way
// there. A tick that runs a step does nothing else, so no decision is made between the down and
// the up of a tap.
void ScreenTour::Tick(float /*dt*/)
{
    if (!steps.empty()) {
        // Taken off the queue before it runs, so the queue is already in order if a step were to
        // add to it.
        auto step = std::move(steps.front());
        steps.pop_front();
        step();
        return;
    }
    if (Failed()) {
        return;
    }
    const double now = GetEngine().GetClock().GameTime();
    if (Shown()) {
        // Poll disarms the watch when it gives a line, so a sign-out is reported once.
        if (const std::optional<std::string> line = signOut.Poll()) {
            if (report) {
                report(*line);
            }
            if (SignOutWatch::Restarted()) {
                // The game goes on in a new process; this one is done.
                GetEngine().GetApp().Quit(0);
                return;
            }
        }
        // While a sign-out is under way there is no summary, no press and no frame count. The next
        // operation's time limit has not started either, so a slow rebuild does not use it up.
        if (signOut.Armed()) {
            return;
        }
        Summarise();
        if (pressed >= presses.size()) {
            // The count is compared before it rises: with 3, three ticks pass and the fourth
            // quits; with 0 the first one does. Without quitAfter nothing is counted and the game
            // runs on.
            if (steps.empty() && quitAfter && framesSinceLast++ >= *quitAfter) {
                GetEngine().GetApp().Quit(0);
            }
            return;
        }
        // A negative pressSince means that the current operation has not been tried yet. Both
        // clocks start together, for the two limits below.
        if (pressSince < 0.0) {
            pressSince = now;
            wallPressSince = std::chrono::steady_clock::now();
        }
        if (now < nextTap) {
            return;
        }
        if (const platform::Node* control = Control(presses[pressed])) {
            if (target.screen == Screen::Settings && presses[pressed] == "Logout") {
                // Armed before the tap is even queued, so the epoch it stores is the one from
                // before the sign-out.
                signOut.Arm();
            }
            Tap(*platform::UiRect::Nearest(*control));
            nextTap = now + kTapPause;
            ++pressed;
            // Lets the next operation start its own time limit.
            pressSince = -1.0;
        } else if (now - pressSince > PressWithin && WallFloor(wallPressSince, PressWithin)) {
            // Both clocks must pass the limit: 12 game seconds in 3 real ones still waits.
            Fail("press: " + presses[pressed] + " not available");
        }
        return;
    }
    // Counts from the first tick that looks for the screen, not from creation. It must be set
    // before Advance, whose reward case reads it.
    if (startedAt < 0.0) {
        startedAt = now;
        wallStartedAt = std::chrono::steady_clock::now();
    }
    if (Advance(now)) {
        // Nothing in this class clears the flag, so a press that closes the screen does not send
        // the tour back to Advance.
        outcome->shown = true;
        return;
    }
    // Advance may have failed with a more exact reason, in which case the time limit has nothing
    // to add.
    if (!Failed() && now - startedAt > OpenWithin && WallFloor(wallStartedAt, OpenWithin)) {
        Fail(fmt::format("it did not open within {} s", OpenWithin));
    }
}

bool ScreenTour::WallFloor(std::chrono::steady_clock::time_point since, double seconds)
{
    // The steady clock does not jump when the system time is changed, so the span is real elapsed
    // time.
    return std::chrono::steady_clock::now() - since > std::chrono::duration<double>(seconds);
}

} // namespace tarvo

/*
 * Looks at the screens around a level and taps their controls, spaced by a shared pause. Step
 * first settles earlier claims against the profile store, then deals with the front-most popup,
 * and turns to the home screen only when no popup needs it and the game is at home. A claim tapped
 * on a popup goes into a waiting set and counts once the store shows it applied, so the count
 * follows the profile and not the taps.
 */
#include "bot/ScreenTaps.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiRect.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerData.h"
#include "session/GameManager.h"
#include "session/HomeContent.h"
#include "session/UIManager.h"
#include "ui/album/AlbumView.h"
#include "ui/album/CellStamp.h"
#include "ui/album/StampLayer.h"
#include "ui/album/UnlockStampView.h"
#include "ui/home/HomeView.h"
#include "ui/milestones/MileStoneView.h"
#include "ui/milestones/MilestoneLayer.h"
#include "ui/rewards/CoinView.h"
#include "ui/rewards/RewardAchievementView.h"
#include "ui/rewards/RewardRankView.h"
#include "ui/rewards/RewardVictoryView.h"
#include "ui/views/SliderView.h"
#include "ui/wheel/LuckyWheelView.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

namespace {

// Between two taps on these screens: long enough for a fade (0.1 s) and a slide (0.35 s).
constexpr double kTapPause = 0.45;
// At home, how long the bot waits for the home screen to offer what is pending (it offers after
// 0.3 s, and the next one 0.15 s after a claim closes).
constexpr double kOfferWait = 1.2;
// Compared with the slider's currentNodeIndex, so they must follow the order of its pages.
constexpr std::int32_t kStampPage = 1;
constexpr std::int32_t kHomePage = 2;
constexpr std::int32_t kMilestonePage = 3;

bool Up(const BaseView* view)
{
    return view != nullptr && view->IsShowing();
}

// Stricter than Up: a view that is Up but not Ready already blocks what lies behind it, yet gets
// no tap.
bool Ready(const BaseView* view)
{
    return view != nullptr && view->IsShowing() && view->isShow;
}

bool Tappable(const platform::UiButton* button)
{
    return button != nullptr && button->GetNode().ActiveInTree() && button->Interactable();
}

const platform::UiRect* RectOf(const platform::Node* node)
{
    return node != nullptr ? platform::UiRect::Nearest(*node) : nullptr;
}

} // namespace

ScreenTaps::ScreenTaps(bool collectAll, Report reportLine)
    : collect(collectAll)
    , report(std::move(reportLine))
{
}

platform::Node* ScreenTaps::PlayButton(platform::Node& home)
{
    if (platform::Node* play = home.FindChild("Play")) {
        return play;
    }
    return home.FindChild("Slider/HomePage/Play");
}

void ScreenTaps::LeftHome() noexcept
{
    homeSince = -1.0;
    homeSettled = false;
}

void ScreenTaps::Claimed(const std::optional<std::string>& key)
{
    if (key) {
        // A set, so noting the same key on several looks still gives one claim.
        awaiting.insert(*key);
    }
}

void ScreenTaps::Settle()
{
    const TarvoIntegration::AccountProfileStore* store = PlayerData::Store();
    if (!PlayerData::IsReady() || store == nullptr) {
        return;
    }
    for (auto key = awaiting.begin(); key != awaiting.end();) {
        if (store->WasApplied(*key)) {
            ++claims;
            if (report) {
                report("claim " + *key);
            }
            key = awaiting.erase(key);
        } else if (!PlayerData::PendingRewards(*key)) {
            // Gone without being applied (another account): nothing was claimed.
            key = awaiting.erase(key);
        } else {
            ++key;
        }
    }
}

std::string ScreenTaps::Summary() const
{
    // Counts the rewards still in the profile, which may include some the bot has not tapped for;
    // it stays 0 without a store or without a pendingRewards object.
    std::size_t pending = 0;
    if (const TarvoIntegration::AccountProfileStore* store = PlayerData::Store(); store != nullptr) {
        const platform::Json document = store->Snapshot();
        if (const auto rewards = document.find("pendingRewards");
            rewards != document.end() && rewards->is_object()) {
            pending = rewards->size();
        }
    }
    return fmt::format("claims {} drops {} pending {}", claims, drops, pending);
}

// Returns true for the first screen found up, even when it gets no tap, so nothing behind it is
// touched. The drop is reported ahead of these early returns and gets its line even while another
// screen covers it.
bool ScreenTaps::Popups(platform::Engine& engine, GameManager& /*manager*/, double now, const Tap& tap)
{
    UnlockStampView* drop = engine.FindComponent<UnlockStampView>();
    const bool dropUp = Up(drop);
    if (dropUp && reportedDrop < 0) {
        // A value of 0 or more marks the popup as reported; it goes back to -1 once the popup is
        // down, so the next one gets its own line.
        reportedDrop = drop->shownPackage * HomeContent::ItemsPerStamp + drop->shownItem;
        ++drops;
        if (report) {
            report(fmt::format("drop {} {}", drop->shownPackage, drop->shownItem));
        }
    } else if (!dropUp) {
        reportedDrop = -1;
    }
    const bool tapNow = now >= nextTap;
    auto press = [&](const platform::Node* node) {
        if (const platform::UiRect* rect = RectOf(node); rect != nullptr && tapNow) {
            tap(*rect);
            nextTap = now + kTapPause;
        }
    };

    // Top-most first: the coin counter, the reward screens, the drop popup, the album.
    if (Up(engine.FindComponent<CoinView>())) {
        return true;
    }
    // The wheel: spun for its pending reward (unless it is to be kept), then closed.
    if (LuckyWheelView* wheel = engine.FindComponent<LuckyWheelView>(); Up(wheel)) {
        if (Ready(wheel) && !wheel->Turning()) {
            if (!keepSpin && !wheel->spinning && wheel->pendingKey && Tappable(wheel->freeBtn.Get())) {
                // The key is noted even when the pause holds back the tap; the press is tried
                // again on a later look.
                Claimed(wheel->pendingKey);
                press(&wheel->freeBtn->GetNode());
            } else if (Tappable(wheel->closeBtn.Get())) {
                press(&wheel->closeBtn->GetNode());
            } else if (Tappable(wheel->closeTextBtn.Get())) {
                press(&wheel->closeTextBtn->GetNode());
            }
        }
        return true;
    }
    if (RewardAchievementView* achievement = engine.FindComponent<RewardAchievementView>(); Up(achievement)) {
        if (Ready(achievement) && tapNow) {
            // Under keepSpin a spin reward is closed instead of claimed, and so is a screen with
            // no pending key. With a key but a claim button not yet tappable neither branch runs,
            // and the screen is looked at again.
            const bool kept
                = keepSpin && achievement->pendingKey && achievement->pendingKey->starts_with("spin:");
            if (!kept && Tappable(achievement->claimBtn.Get()) && achievement->pendingKey) {
                Claimed(achievement->pendingKey);
                press(&achievement->claimBtn->GetNode());
            } else if (kept || !achievement->pendingKey) {
                press(achievement->GetNode().FindChild("Card/Close"));
            }
        }
        return true;
    }
    if (RewardVictoryView* victory = engine.FindComponent<RewardVictoryView>(); Up(victory)) {
        if (Ready(victory) && !victory->claimed && victory->btnGroupTrans
            && victory->btnGroupTrans->ActiveSelf()) {
            Claimed(victory->pendingKey);
            press(victory->btnGroupTrans->FindChild("Claim"));
        }
        return true;
    }
    if (RewardRankView* rank = engine.FindComponent<RewardRankView>(); Up(rank)) {
        if (Ready(rank) && Tappable(rank->getCoinBtn.Get())) {
            Claimed(rank->pendingKey);
            press(&rank->getCoinBtn->GetNode());
        }
        return true;
    }
    if (dropUp) {
        if (Ready(drop)) {
            press(drop->GetNode().FindChild("Card/Close"));
        }
        return true;
    }
    if (AlbumView* album = engine.FindComponent<AlbumView>(); Up(album)) {
        if (Ready(album)) {
            press(album->GetNode().FindChild("Card/Close"));
        }
        return true;
    }
    return false;
}

// Returns false only when nothing is left to do and the home page is in front, or when there is no
// HomeView; the other paths make the caller wait for the next look. At most one tap goes out per
// look, in the order chest, stamps, milestones.
bool ScreenTaps::Home(platform::Engine& engine, GameManager& manager, double now, const Tap& tap)
{
    HomeView* home = engine.FindComponent<HomeView>();
    if (home == nullptr) {
        homeSettled = true;
        return false;
    }
    if (!Ready(home)) {
        return true;
    }
    if (homeSince < 0.0) {
        homeSince = now;
    }
    // The home screen offers what is pending on its own; give it the time to.
    if (PlayerData::Pending("").has_value() && now - homeSince < kOfferWait) {
        // With homeSince at 10.0 the bot holds back until 11.2, then goes on even if the reward is
        // still pending. A tap made here restarts the span.
        return true;
    }
    if (now < nextTap) {
        return true;
    }
    SliderView* slider = home->sliderView.Get();
    if (slider == nullptr || slider->currentState != SliderView::MovingState::IDLE) {
        return true;
    }
    auto press = [&](const platform::Node* node) {
        if (const platform::UiRect* rect = RectOf(node)) {
            tap(*rect);
            nextTap = now + kTapPause;
            // What the tap opens is offered again in its own time.
            homeSince = now;
            return true;
        }
        return false;
    };
    // Collecting from another page takes two looks: the first taps the tab and returns false, and
    // a later one, with the slider idle on that page, returns true and lets the caller tap the
    // item.
    auto onPage = [&](std::int32_t page, const char* tab) {
        if (slider->currentNodeIndex == page) {
            return true;
        }
        press(home->GetNode().FindChild(std::string("TabBar/") + tab));
        return false;
    };

    if (collect && PlayerData::IsReady()) {
        // The test for more than 0 matters: with openChestNumber at 0 the first test would hold
        // even at 0 stars, and the bot would keep tapping the chest.
        if (manager.currentStar >= manager.gamePlaySetting.openChestNumber
            && manager.gamePlaySetting.openChestNumber > 0) {
            if (onPage(kHomePage, "HomeTab")) {
                press(home->GetNode().FindChild("Slider/HomePage/Chest"));
            }
            return true;
        }
        if (const StampLayer* stamps = home->stampLayer.Get()) {
            for (const platform::Ref<CellStamp>& card : stamps->stampList) {
                if (card && card->currentStamp.stampState == 1
                    && card->currentStamp.stampProgress == HomeContent::ItemsPerStamp) {
                    if (onPage(kStampPage, "StampTab")) {
                        press(&card->GetNode());
                    }
                    return true;
                }
            }
        }
        if (MilestoneLayer* milestones = home->milestoneLayer.Get()) {
            for (std::size_t i = 0; i < milestones->mileStoneList.size(); ++i) {
                const MileStoneView* row = milestones->mileStoneList[i].Get();
                // At level 12 an unclaimed row with levelUnlock 10 qualifies and one with 15 does
                // not.
                if (row != nullptr && row->currentItem.gotReward == 0
                    && manager.currentLevel >= row->currentItem.levelUnlock && row->rewardButton) {
                    if (onPage(kMilestonePage, "MilestoneTab")) {
                        // Scrolled first so that the button lies in view when its rectangle is
                        // tapped.
                        milestones->ScrollTo(i);
                        press(&row->rewardButton->GetNode());
                    }
                    return true;
                }
            }
        }
    }
    // The slider's play button sits on the home page, so the bot goes back there before it reports
    // the screen settled.
    if (!onPage(kHomePage, "HomeTab")) {
        return true;
    }
    homeSettled = true;
    return false;
}

bool ScreenTaps::Step(
    platform::Engine& engine, GameManager& manager, UIManager& /*ui*/, double now, const Tap& tap)
{
    // Runs whatever the game state, so a claim applied after leaving home is still counted.
    Settle();
    if (Popups(engine, manager, now, tap)) {
        // A popup may change what home holds, so home has to be looked at again before it counts
        // as settled.
        homeSettled = false;
        return true;
    }
    if (manager.currentState == GameManager::GAME_STATE::IN_HOME) {
        return Home(engine, manager, now, tap);
    }
    LeftHome();
    return false;
}

} // namespace tarvo

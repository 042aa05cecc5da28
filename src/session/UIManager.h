#pragma once

// The registry through which everything reaches a view (GameManager.uiManager.<view>). The
// in-level views live in the session and are held directly; the screens of the layers above (home,
// store, rewards, wheel, album, settings...) are reached through hooks of their own kind, which
// each installs when it is made. A hook that is not installed does nothing, so the session runs
// without those screens.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

class BuyBoostView;
class FailView;
class GameLoadingView;
class GameView;
class PauseView;
class WinView;

// What every view of a higher layer installs: show, hide, and whether it is up. A hook that is
// not set does nothing (and a view that is not there is never shown).
struct ViewHooks {
    std::function<void()> initView;
    std::function<void()> showView;
    std::function<void()> hideView;
    std::function<bool()> isShown;

    void InitView() const { Call(initView); }
    void ShowView() const { Call(showView); }
    void HideView() const { Call(hideView); }
    [[nodiscard]] bool IsShown() const { return isShown ? isShown() : false; }
    // Whether a view has installed itself.
    [[nodiscard]] bool Present() const { return static_cast<bool>(showView); }

protected:
    static void Call(const std::function<void()>& hook)
    {
        if (hook) {
            hook();
        }
    }
};

// The home and store screens: their coin and star counters.
struct CounterViewHooks : ViewHooks {
    std::function<void()> updateCoinTxt;
    std::function<void()> updateStarTxt;

    void UpdateCoinTxt() const { Call(updateCoinTxt); }
    void UpdateStarTxt() const { Call(updateStarTxt); }
};

struct HomeViewHooks : CounterViewHooks { };

// The store view: its counters, and the lives texts the home screen forwards to it.
struct StoreViewHooks : CounterViewHooks {
    std::function<void()> onLivesChanged;
    std::function<void()> onTimeToNextLifeChanged;

    void OnLivesChanged() const { Call(onLivesChanged); }
    void OnTimeToNextLifeChanged() const { Call(onTimeToNextLifeChanged); }
};

// The album: redraw, and collect an item.
struct AlbumViewHooks : ViewHooks {
    std::function<void()> refresh;
    // True when the item was stored by this call.
    std::function<bool(std::int32_t packageIndex, std::int32_t itemIndex)> unlockItem;

    void Refresh() const { Call(refresh); }
    [[nodiscard]] bool UnlockItem(std::int32_t packageIndex, std::int32_t itemIndex) const
    {
        return unlockItem ? unlockItem(packageIndex, itemIndex) : false;
    }
};

// The drop popup: which item of which stamp it shows.
struct UnlockStampViewHooks : ViewHooks {
    std::function<void(std::int32_t packageID, std::int32_t stampID)> initStamp;

    void InitView(std::int32_t packageID, std::int32_t stampID) const
    {
        if (initStamp) {
            initStamp(packageID, stampID);
        }
    }
};

// The achievement reward view: the pending key it offers.
struct RewardAchievementViewHooks : ViewHooks {
    std::function<void(const std::string& key)> initPending;

    void InitPending(const std::string& key) const
    {
        if (initPending) {
            initPending(key);
        }
    }
};

// A page that redraws from the projection (the stamp page, the milestone page).
struct ProjectionPageHooks {
    std::function<void()> reloadProjection;

    void ReloadProjection() const { Call(reloadProjection); }

protected:
    static void Call(const std::function<void()>& hook)
    {
        if (hook) {
            hook();
        }
    }
};

// A page of the home slider, told about every profile change: a milestone page reloads its
// projection, a home page redraws itself; each sets the hook that applies to it.
struct SliderPageHooks : ProjectionPageHooks {
    std::function<void()> initView;

    void InitView() const { Call(initView); }
};

class UIManager final : public platform::Component {
public:
    platform::Ref<GameView> gameView;
    platform::Ref<WinView> winView;
    platform::Ref<GameLoadingView> gameLoadingView;
    platform::Ref<PauseView> pauseView;
    platform::Ref<FailView> failView;
    platform::Ref<BuyBoostView> buyBoostView;

    ViewHooks giftCodeView;
    HomeViewHooks homeView;
    ViewHooks rwRankView;
    ViewHooks coinView;
    ViewHooks rewardVictoryView;
    ViewHooks luckyWheelView;
    AlbumViewHooks albumView;
    RewardAchievementViewHooks rewardAchievementView;
    ViewHooks settingView;
    ViewHooks rateView;
    ViewHooks storeLayer;
    ProjectionPageHooks stampLayer;
    StoreViewHooks storeView;
    UnlockStampViewHooks unlockStampView;
    // The home slider's pages, in slider order.
    std::vector<SliderPageHooks> sliderNodes;

    // Services the views call that live above the session.
    std::function<void()> openStoreCatalog;
    std::function<void()> removeAds;
    // Signs the player out (the session's sign-out service), when there is one.
    std::function<void()> signOut;
    std::function<void(std::string_view title, std::string_view message)> dialog;

    void OpenStoreCatalog() const
    {
        if (openStoreCatalog) {
            openStoreCatalog();
        }
    }
    void SignOut() const
    {
        if (signOut) {
            signOut();
        }
    }
    void Dialog(std::string_view title, std::string_view message) const
    {
        if (dialog) {
            dialog(title, message);
        }
    }
};

} // namespace tarvo

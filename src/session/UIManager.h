#pragma once

// The registry through which everything reaches a view (GameManager.uiManager.<view>). The
// in-level views live in the session and are held directly; the screens that later parts of the
// game build on top (home, store, rewards, wheel, album, settings...) are reached through a small
// set of hooks each, which they install when they are made. A hook that is not installed does
// nothing, so the session runs without those screens.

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

// A view of a higher layer, reached through what it installed.
struct ViewHooks {
    std::function<void()> initView;
    std::function<void()> showView;
    std::function<void()> hideView;
    std::function<bool()> isShown;
    // Counter redraws of the home and store screens.
    std::function<void()> updateCoinTxt;
    std::function<void()> updateStarTxt;
    // Projection reloads (stamp layer, milestones, the home slider's pages).
    std::function<void()> reloadProjection;
    // The album: refresh, and show an item as collected.
    std::function<void()> refresh;
    std::function<void(std::int32_t packageIndex, std::int32_t itemIndex)> unlockItem;
    // The stamp unlock view: what it shows.
    std::function<void(std::int32_t packageID, std::int32_t stampID)> initStamp;
    // The achievement reward view: the pending key it offers.
    std::function<void(const std::string& key)> initPending;

    void InitView() const { Call(initView); }
    void ShowView() const { Call(showView); }
    void HideView() const { Call(hideView); }
    [[nodiscard]] bool IsShown() const { return isShown ? isShown() : false; }
    void UpdateCoinTxt() const { Call(updateCoinTxt); }
    void UpdateStarTxt() const { Call(updateStarTxt); }
    void ReloadProjection() const { Call(reloadProjection); }
    void Refresh() const { Call(refresh); }
    void UnlockItem(std::int32_t packageIndex, std::int32_t itemIndex) const
    {
        if (unlockItem) {
            unlockItem(packageIndex, itemIndex);
        }
    }
    void InitView(std::int32_t packageID, std::int32_t stampID) const
    {
        if (initStamp) {
            initStamp(packageID, stampID);
        }
    }
    void InitPending(const std::string& key) const
    {
        if (initPending) {
            initPending(key);
        }
    }

private:
    static void Call(const std::function<void()>& hook)
    {
        if (hook) {
            hook();
        }
    }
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
    ViewHooks homeView;
    ViewHooks rwRankView;
    ViewHooks coinView;
    ViewHooks rewardVictoryView;
    ViewHooks luckyWheelView;
    ViewHooks albumView;
    ViewHooks rewardAchievementView;
    ViewHooks settingView;
    ViewHooks rateView;
    ViewHooks storeLayer;
    ViewHooks stampLayer;
    ViewHooks storeView;
    ViewHooks unlockStampView;
    // The home slider's pages: milestone pages reload their projection, home pages init.
    std::vector<ViewHooks> sliderNodes;

    // Services the views call that live above the session.
    std::function<void()> openStoreCatalog;
    std::function<void()> removeAds;
    std::function<void(std::string_view title, std::string_view message)> dialog;

    void OpenStoreCatalog() const
    {
        if (openStoreCatalog) {
            openStoreCatalog();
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

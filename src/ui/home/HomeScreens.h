#pragma once

// Puts the home screen and the screens that hang off it into the game scene: the home view with
// its slider pages, the album, the reward views, the drop popup and the coin counter, each on its
// canvas (album, then rewards over the win view, then the coin counter), with their hooks in the
// view registry. The content (stamps, album, milestones) is read once per scene; a broken file is
// reported to the player and its page stays empty rather than the game not starting.

#include <string>
#include <string_view>

namespace platform {
class Engine;
class Node;
} // namespace platform

namespace tarvo {

class AlbumView;
class CoinView;
class HomeView;
class LuckyWheelView;
class RateView;
class SettingView;
class StoreView;
class RewardAchievementView;
class RewardRankView;
class RewardVictoryView;
class UIManager;
class UnlockStampView;

class HomeScreens {
public:
    HomeScreens() = delete;

    // The canvas the store panel and the store view open on, above the popups and the rewards.
    static constexpr std::string_view StoreCanvas = "StoreCanvas";

    // The screens of the last build, for the bot, the screenshot tour and tests.
    struct Built {
        HomeView* homeView = nullptr;
        AlbumView* albumView = nullptr;
        RewardAchievementView* rewardAchievementView = nullptr;
        RewardVictoryView* rewardVictoryView = nullptr;
        RewardRankView* rewardRankView = nullptr;
        UnlockStampView* unlockStampView = nullptr;
        CoinView* coinView = nullptr;
        SettingView* settingView = nullptr;
        LuckyWheelView* luckyWheelView = nullptr;
        RateView* rateView = nullptr;
        StoreView* storeView = nullptr;
        // Why the content could not be read, when it could not.
        std::string contentError;
    };

    // Has every later build of the game scene use these screens.
    static void Install();
    static void Uninstall();
    static Built Build(platform::Engine& engine, platform::Node& homeCanvas, UIManager& ui);
};

} // namespace tarvo

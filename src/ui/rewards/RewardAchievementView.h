#pragma once

// The generic reward screen: it lists what a pending reward holds (a full stamp, a milestone, a
// chest, or whatever is still pending when the home screen shows) and claims it with one tap,
// exactly once. With coins the coin counter shows the credit for 2 s before the screen closes;
// on the home screen the next pending reward is then offered, one after another. Its close
// button leaves the reward pending for a later visit.

#include "ui/views/BaseView.h"

#include "platform/engine/tasks/Task.h"
#include "profile/RewardModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class Node;
class UiButton;
class UiLabel;
} // namespace platform

namespace tarvo {

class CoinView;

class RewardAchievementView final : public BaseView {
public:
    static constexpr double CoinCloseSeconds = 2.0;
    static constexpr double NextPendingSeconds = 0.15;

    static RewardAchievementView& Create(platform::Node& parent, CoinView* coinView);

    std::vector<TarvoIntegration::RewardModel> rewardList;
    platform::Ref<platform::Node> coinRewardItem;
    platform::Ref<platform::Node> hintRewardItem;
    platform::Ref<platform::Node> shuffleRewardItem;
    platform::Ref<platform::Node> freezeRewardItem;
    platform::Ref<platform::UiButton> claimBtn;
    platform::Ref<platform::UiLabel> coinRewardTxt;
    platform::Ref<platform::UiLabel> hintRewardTxt;
    platform::Ref<platform::UiLabel> shuffleRewardTxt;
    platform::Ref<platform::UiLabel> freezeRewardTxt;
    bool hasCoin = false;
    std::optional<std::string> pendingKey;
    std::int32_t accountEpoch = 0;
    platform::Ref<CoinView> coinView;

    void InitPending(const std::string& key);
    void InitView(const std::vector<TarvoIntegration::RewardModel>& rewardPackage);
    void InitView() override { }
    using BaseView::ShowView;
    void ShowView() override;
    void HideView() override;
    void Claim();
    void ShowNextPending();

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }

private:
    void HideRows();
    [[nodiscard]] platform::Task CloseAfterCoins(std::int32_t epoch);
    [[nodiscard]] platform::Task NextPending(std::int32_t epoch);
};

} // namespace tarvo

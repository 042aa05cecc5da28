#pragma once

// The victory reward: after every few won levels the win view opens this box. The box opens
// (1.5 s), then the title, the reward (10 coins and one booster) and the buttons appear. Claim
// credits it once and closes after the coin counter's 2 s; declining leaves it pending, and the
// home screen offers it later.

#include "ui/views/BaseView.h"

#include "platform/engine/tasks/Task.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {

class CoinView;
class GiftBox;

class RewardVictoryView final : public BaseView {
public:
    static constexpr double OpenSeconds = 1.5;
    static constexpr double CoinCloseSeconds = 2.0;

    static RewardVictoryView& Create(platform::Node& parent, CoinView* coinView);

    platform::Ref<platform::Node> titleTrans;
    platform::Ref<platform::Node> rewardItemTrans;
    platform::Ref<platform::Node> btnGroupTrans;
    platform::Ref<GiftBox> boxAnim;
    std::int32_t secondItemIndex = 0;
    // The booster picture shown, and the three pictures (hint, shuffle, freeze) it is taken from.
    platform::Ref<platform::UiLabel> secondItemSpr;
    std::array<std::string, 3> secondItemArr{"Hint", "Shuffle", "Freeze"};
    std::optional<std::string> pendingKey;
    std::int32_t accountEpoch = 0;
    bool claimed = false;
    platform::Ref<CoinView> coinView;

    void InitView() override { }
    using BaseView::ShowView;
    void ShowView() override;
    void Claim();
    void ClaimCB();
    void LoseIt();

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }

private:
    [[nodiscard]] platform::Task OpenBox(std::int32_t epoch);
    [[nodiscard]] platform::Task CloseAfterCoins(std::int32_t epoch);
    void ShowContent(bool shown);
};

} // namespace tarvo

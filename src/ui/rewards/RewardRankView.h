#pragma once

// The rank bonus offered during play when the rank bar fills: it stops the level's clock while
// it is open, and its button credits the pending "rank:" coins once. Closing it resumes play when
// no other popup is open.

#include "ui/views/BaseView.h"

#include "platform/engine/tasks/Task.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Node;
class UiButton;
class UiLabel;
} // namespace platform

namespace tarvo {

class CoinView;

class RewardRankView final : public BaseView {
public:
    static constexpr double CloseSeconds = 1.5;

    static RewardRankView& Create(platform::Node& parent, CoinView* coinView);

    platform::Ref<platform::UiButton> getCoinBtn;
    platform::Ref<platform::UiButton> getCoinX2Btn;
    platform::Ref<platform::UiLabel> coinTxt;
    std::optional<std::string> pendingKey;
    std::int32_t accountEpoch = 0;
    platform::Ref<CoinView> coinView;

    void InitView() override { }
    using BaseView::ShowView;
    void ShowView() override;
    void HideView() override;
    void GetCoin();
    void GetCoinX2();
    void GetCoinX2CB();

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }

private:
    [[nodiscard]] platform::Task CloseAfterCoins(std::int32_t epoch);
    void EnableButtons(bool enabled);
};

} // namespace tarvo

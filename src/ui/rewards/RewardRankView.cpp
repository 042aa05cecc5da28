/*
 * Opens a bonus popup for a pending "rank:" reward, claims it on a button press and closes itself
 * after a short wait. ShowView stores the pending key and the account epoch, so it has to run
 * before GetCoin, which claims with that key, shows the coin view and starts CloseAfterCoins. The
 * stored epoch ties these steps together: if it no longer matches, neither the claim nor the
 * delayed close goes ahead. ShowView puts the game manager into its popup state and HideView calls
 * LeavePopup, so the two belong together.
 */
#include <fmt/format.h>

#include "ui/rewards/RewardRankView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/tasks/Waits.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/PlayerData.h"
#include "session/GameManager.h"
#include "session/IconGraphic.h"
#include "session/Theme.h"
#include "ui/rewards/CoinView.h"
#include "ui/rewards/RewardViewParts.h"
#include "ui/views/ViewBuild.h"

namespace tarvo {

using TarvoIntegration::PlayerData;

RewardRankView& RewardRankView::Create(platform::Node& parent, CoinView* coinView)
{
    auto& view = MakeView<RewardRankView>(parent, "RewardRankView");
    view.coinView = coinView;
    platform::Node& card = RewardViewParts::Card(view.GetNode(), "Rank up!", {540, 560});
    Theme::Label(card,
        {.name = "Message",
            .pos = {0, 140},
            .size = {460, 60},
            .text = "Your rank bar is full: a bonus!",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark,
            .face = platform::FontFace::Regular});
    Theme::Icon(card,
        {.name = "Icon",
            .pos = {-80, 30},
            .size = {100, 100},
            .shape = IconShape::Coin,
            .color = Theme::Coin});
    view.coinTxt = &Theme::Label(card,
        {.name = "Amount",
            .pos = {60, 30},
            .size = {200, 90},
            .text = "+0",
            .fontSize = Theme::TitleSize,
            .color = Theme::TextDark});
    view.getCoinBtn = &Theme::Button(card,
        {.name = "GetCoin",
            .anchor = Theme::Bottom,
            .pos = {0, 150},
            .size = {320, 100},
            .caption = "COLLECT",
            .fontSize = Theme::HeadingSize,
            .clicked = Calls(view, &RewardRankView::GetCoin)});
    view.getCoinX2Btn = &Theme::Button(card,
        {.name = "GetCoinX2",
            .anchor = Theme::Bottom,
            .pos = {0, 50},
            .size = {320, 80},
            .color = Theme::ButtonAlt,
            .caption = "Collect x2",
            .clicked = Calls(view, &RewardRankView::GetCoinX2)});
    // HideView is virtual, so the pointer to the base method still runs RewardRankView::HideView
    // and with it LeavePopup. Closing this way claims nothing.
    CloseButton(card, Calls<BaseView>(view, &BaseView::HideView));
    return view;
}

void RewardRankView::EnableButtons(bool enabled)
{
    if (getCoinBtn) {
        getCoinBtn->SetInteractable(enabled);
    }
    if (getCoinX2Btn) {
        getCoinX2Btn->SetInteractable(enabled);
    }
}

void RewardRankView::ShowView()
{
    pendingKey = PlayerData::Pending("rank:");
    // With nothing pending the view stays closed and the game state is left as it was.
    if (!pendingKey) {
        return;
    }
    accountEpoch = PlayerData::Epoch();
    // An earlier claim may have left the button disabled, because CloseAfterCoins returns before
    // EnableButtons(true) when the epoch changed during its wait.
    if (getCoinBtn) {
        getCoinBtn->SetInteractable(true);
    }
    if (getCoinX2Btn) {
        getCoinX2Btn->GetNode().SetActive(false);
    }
    BaseView::ShowView();
    RewardViewParts::PlayGiftSound();
    GameManager* gm = GameManager::Existing();
    if (gm != nullptr) {
        gm->currentState = GameManager::GAME_STATE::IN_GAME_POPUP;
        if (coinTxt) {
            coinTxt->SetText(fmt::format("+{}", gm->gamePlaySetting.rankRewardBonus));
        }
    }
}

void RewardRankView::HideView()
{
    BaseView::HideView();
    if (GameManager* gm = GameManager::Existing()) {
        gm->LeavePopup();
    }
}

void RewardRankView::GetCoin()
{
    PlayButtonSound();
    // Claim stands last so that it is tried only when the button is live and the epoch is the one
    // ShowView stored. The disabled button turns away a second press during the closing wait.
    if (!getCoinBtn || !getCoinBtn->Interactable() || PlayerData::Epoch() != accountEpoch
        || !PlayerData::Claim(pendingKey)) {
        return;
    }
    EnableButtons(false);
    if (coinView) {
        coinView->ShowView();
        coinView->UpdateCoinPanel();
        coinView->UpdateCoinPanelVfx();
    }
    RewardViewParts::PlayCoinSound();
    StartTask(CloseAfterCoins(accountEpoch));
}

void RewardRankView::GetCoinX2()
{
    GetCoin();
}

void RewardRankView::GetCoinX2CB()
{
    GetCoin();
}

// The epoch comes by value because another ShowView may overwrite accountEpoch during the wait.
platform::Task RewardRankView::CloseAfterCoins(std::int32_t epoch)
{
    co_await platform::WaitGame(CloseSeconds);
    if (PlayerData::Epoch() != epoch || !PlayerData::IsReady()) {
        co_return;
    }
    EnableButtons(true);
    HideView();
    if (coinView) {
        coinView->HideView();
    }
}

} // namespace tarvo

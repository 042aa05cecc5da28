/*
 * Shows what a pending reward holds and claims it. InitPending reads the reward by its key, fills
 * the rows through InitView and remembers the key and the account epoch, which Claim checks before
 * it asks PlayerData to credit anything. After a claim the screen closes, at once or after the
 * coin flight, and a short wait leads on to the next pending reward. Both waiting tasks carry the
 * epoch they began with and stop if it has changed.
 */
#include <fmt/format.h>

#include "ui/rewards/RewardAchievementView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/tasks/Waits.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/PlayerData.h"
#include "session/GameManager.h"
#include "session/Theme.h"
#include "ui/rewards/CoinView.h"
#include "ui/rewards/RewardViewParts.h"
#include "ui/views/ViewBuild.h"

namespace tarvo {

using TarvoIntegration::PlayerData;
using TarvoIntegration::RewardModel;
using TarvoIntegration::RewardType;

RewardAchievementView& RewardAchievementView::Create(platform::Node& parent, CoinView* coinView)
{
    auto& view = MakeView<RewardAchievementView>(parent, "RewardAchievementView");
    view.coinView = coinView;
    platform::Node& card = RewardViewParts::Card(view.GetNode(), "Your reward", {560, 700});
    // Each Row call below overwrites this pointer, so it has to be stored before the next call.
    platform::Node* row = nullptr;
    view.coinRewardTxt = &RewardViewParts::Row(card, "CoinReward", RewardType::COIN, {0, 170}, row);
    view.coinRewardItem = row;
    view.hintRewardTxt = &RewardViewParts::Row(card, "HintReward", RewardType::HINT, {0, 60}, row);
    view.hintRewardItem = row;
    view.shuffleRewardTxt = &RewardViewParts::Row(card, "ShuffleReward", RewardType::SHUFFLE, {0, -50}, row);
    view.shuffleRewardItem = row;
    view.freezeRewardTxt = &RewardViewParts::Row(card, "FreezeReward", RewardType::FREEZE, {0, -160}, row);
    view.freezeRewardItem = row;
    view.claimBtn = &Theme::Button(card,
        {.name = "Claim",
            .anchor = Theme::Bottom,
            .pos = {0, 80},
            .size = {320, 100},
            .caption = "CLAIM",
            .fontSize = Theme::HeadingSize,
            .clicked = Calls(view, &RewardAchievementView::Claim)});
    // HideView is virtual, so the override here runs even through the base class pointer. It
    // claims nothing.
    CloseButton(card, Calls<BaseView>(view, &BaseView::HideView));
    view.HideRows();
    return view;
}

void RewardAchievementView::HideRows()
{
    for (const auto* row : {&coinRewardItem, &hintRewardItem, &shuffleRewardItem, &freezeRewardItem}) {
        if (*row) {
            (*row)->SetActive(false);
        }
    }
}

void RewardAchievementView::InitPending(const std::string& key)
{
    const std::optional<platform::Json> rewards = PlayerData::PendingRewards(key);
    // With nothing pending under this key, dropping the old key and disabling the button keep a
    // tap from claiming the reward shown before.
    if (!rewards) {
        pendingKey.reset();
        if (claimBtn) {
            claimBtn->SetInteractable(false);
        }
        return;
    }
    InitView(PlayerData::RewardModels(*rewards));
    // This must follow InitView, which clears pendingKey; in the other order there would be no key
    // left to claim.
    pendingKey = key;
    accountEpoch = PlayerData::Epoch();
}

void RewardAchievementView::InitView(const std::vector<RewardModel>& rewardPackage)
{
    // Whatever the former reward left behind is cleared first, since hasCoin later decides how the
    // screen closes.
    pendingKey.reset();
    hasCoin = false;
    HideRows();
    if (claimBtn) {
        claimBtn->SetInteractable(true);
    }
    rewardList = rewardPackage;
    // Each type has a single row, so a second entry of the same type replaces the amount shown. A
    // value of 50 reads "+50".
    for (const RewardModel& reward : rewardList) {
        platform::Ref<platform::Node> row;
        platform::Ref<platform::UiLabel> text;
        switch (reward.rewardType) {
        case RewardType::COIN:
            row = coinRewardItem;
            text = coinRewardTxt;
            hasCoin = true;
            break;
        case RewardType::HINT:
            row = hintRewardItem;
            text = hintRewardTxt;
            break;
        case RewardType::SHUFFLE:
            row = shuffleRewardItem;
            text = shuffleRewardTxt;
            break;
        case RewardType::FREEZE:
            row = freezeRewardItem;
            text = freezeRewardTxt;
            break;
        }
        // Both refs stay empty for a type outside the four cases, and nothing is shown for it.
        if (row) {
            row->SetActive(true);
        }
        if (text) {
            text->SetText(fmt::format("+{}", reward.rewardValue));
        }
    }
}

void RewardAchievementView::ShowView()
{
    BaseView::ShowView();
    RewardViewParts::PlayGiftSound();
}

void RewardAchievementView::HideView()
{
    BaseView::HideView();
    HideRows();
}

void RewardAchievementView::Claim()
{
    // The order counts: PlayerData::Claim has the lasting effect, so it runs only after the button
    // and epoch tests pass. The epoch test refuses a reward that was loaded before the account
    // changed.
    if (!claimBtn || !claimBtn->Interactable() || PlayerData::Epoch() != accountEpoch
        || !PlayerData::Claim(pendingKey)) {
        return;
    }
    RewardViewParts::PlayCoinSound();
    // A second tap now stops at the Interactable test above.
    claimBtn->SetInteractable(false);
    if (hasCoin) {
        if (coinView) {
            // The counter gets its number before it appears, and the flight starts once it is
            // visible.
            coinView->InitView();
            coinView->ShowView();
            coinView->UpdateCoinPanelVfx();
        }
        // The screen stays open meanwhile; the task hides it and goes on to the next reward.
        StartTask(CloseAfterCoins(accountEpoch));
        return;
    }
    HideView();
    ShowNextPending();
}

platform::Task RewardAchievementView::CloseAfterCoins(std::int32_t epoch)
{
    // Two seconds outlast the flight, whose last coin lands after one.
    co_await platform::WaitGame(CoinCloseSeconds);
    // The account may have changed during the wait, and then this task touches nothing more.
    if (PlayerData::Epoch() != epoch || !PlayerData::IsReady()) {
        co_return;
    }
    if (coinView) {
        coinView->HideView();
    }
    HideView();
    ShowNextPending();
}

void RewardAchievementView::ShowNextPending()
{
    // The epoch is read now and passed along, so the task can compare it with the one after its
    // wait.
    StartTask(NextPending(PlayerData::Epoch()));
}

platform::Task RewardAchievementView::NextPending(std::int32_t epoch)
{
    co_await platform::WaitReal(NextPendingSeconds);
    const GameManager* gm = GameManager::Existing();
    // The player may have left the home screen during the wait, and the next reward is offered
    // only there.
    if (PlayerData::Epoch() != epoch || !PlayerData::IsReady() || gm == nullptr
        || gm->currentState != GameManager::GAME_STATE::IN_HOME) {
        co_return;
    }
    GameManager::Existing()->ShowPendingReward();
}

} // namespace tarvo

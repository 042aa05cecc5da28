/*
 * Presents a chest, swaps it for its reward after a wait, and claims that reward when the player
 * accepts. ShowView reads the pending "victory:" key and its rewards, shows the box and starts
 * OpenBox, which hides the box and reveals the title, items and buttons. Claim goes through
 * ClaimCB to PlayerData::Claim, and CloseAfterCoins then hides the coin view and this one. The
 * stored account epoch guards the claim and both delayed steps, while the claimed flag stops a
 * second claim in the same showing.
 */
#include "ui/rewards/RewardVictoryView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/tasks/Waits.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/PlayerData.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/rewards/CoinView.h"
#include "ui/rewards/GiftBox.h"
#include "ui/rewards/RewardViewParts.h"
#include "ui/views/ViewBuild.h"

namespace tarvo {

using TarvoIntegration::PlayerData;

RewardVictoryView& RewardVictoryView::Create(platform::Node& parent, CoinView* coinView)
{
    auto& view = MakeView<RewardVictoryView>(parent, "RewardVictoryView");
    view.coinView = coinView;
    platform::Node& root = view.GetNode();
    Backdrop(root);
    // A dark card under the box and its reward, so the gold title reads over any screen.
    Theme::Panel(
        root, {.name = "Card", .pos = {0, 30}, .size = {640, 860}, .color = {0.30f, 0.19f, 0.12f, 1.0f}});
    view.boxAnim = &GiftBox::Create(root);
    platform::Node& title
        = Theme::Rect(root, {.name = "Title", .pos = {0, 330}, .size = {620, 120}}).GetNode();
    Theme::Label(title,
        {.name = "Text",
            .size = {620, 110},
            .text = "Victory chest!",
            .fontSize = Theme::TitleSize,
            .color = Theme::Gold});
    view.titleTrans = &title;
    platform::Node& items
        = Theme::Rect(root, {.name = "RewardItems", .pos = {0, 40}, .size = {560, 220}}).GetNode();
    platform::Node& coins
        = Theme::Panel(items, {.name = "Coins", .pos = {-130, 0}, .size = {220, 200}, .color = Theme::Card})
              .GetNode();
    Theme::Icon(coins,
        {.name = "Icon", .pos = {0, 25}, .size = {96, 96}, .shape = IconShape::Coin, .color = Theme::Coin});
    Theme::Label(coins,
        {.name = "Amount",
            .pos = {0, -65},
            .size = {180, 50},
            .text = "+10",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    platform::Node& booster
        = Theme::Panel(items, {.name = "Booster", .pos = {130, 0}, .size = {220, 200}, .color = Theme::Card})
              .GetNode();
    // A radius of 48 is half the 96-unit side, which rounds the square badge into a disc.
    platform::Node& badge = Theme::Panel(
        booster, {.name = "Icon", .pos = {0, 25}, .size = {96, 96}, .color = Theme::Booster, .radius = 48})
                                .GetNode();
    // ShowView rewrites this text to match the reward; the "+10" and "+1" amounts are fixed here
    // and it leaves them alone.
    view.secondItemSpr
        = &Theme::Label(badge, {.name = "Name", .size = {90, 60}, .text = "Hint", .fontSize = 24});
    Theme::Label(booster,
        {.name = "Amount",
            .pos = {0, -65},
            .size = {180, 50},
            .text = "+1",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    view.rewardItemTrans = &items;
    platform::Node& buttons
        = Theme::Rect(root, {.name = "Buttons", .pos = {0, -250}, .size = {560, 240}}).GetNode();
    Theme::Button(buttons,
        {.name = "Claim",
            .pos = {0, 50},
            .size = {340, 110},
            .caption = "CLAIM",
            .fontSize = Theme::HeadingSize,
            .clicked = Calls(view, &RewardVictoryView::Claim)});
    Theme::Button(buttons,
        {.name = "LoseIt",
            .pos = {0, -70},
            .size = {260, 70},
            .color = Theme::ButtonQuiet,
            .caption = "No thanks",
            .clicked = Calls(view, &RewardVictoryView::LoseIt)});
    view.btnGroupTrans = &buttons;
    // Has to come after the three references are set, since ShowContent passes over empty ones and
    // would leave those parts visible.
    view.ShowContent(false);
    return view;
}

void RewardVictoryView::ShowContent(bool shown)
{
    // Pointers to the members avoid copying the references.
    for (const auto* part : {&titleTrans, &rewardItemTrans, &btnGroupTrans}) {
        if (*part) {
            (*part)->SetActive(shown);
        }
    }
}

void RewardVictoryView::ShowView()
{
    pendingKey = PlayerData::Pending("victory:");
    const std::optional<platform::Json> rewards = PlayerData::PendingRewards(pendingKey);
    // Without rewards the view doesn't open, and claimed and accountEpoch keep their earlier
    // values.
    if (!rewards) {
        return;
    }
    claimed = false;
    accountEpoch = PlayerData::Epoch();
    BaseView::ShowView();
    RewardViewParts::PlayGiftSound();
    // Key "101" takes precedence, then "102", and anything else falls to 2. Rewards holding "102"
    // but not "101" give index 1, so the label reads "Shuffle". The result stays within 0 to 2, as
    // the three-element secondItemArr needs.
    secondItemIndex = rewards->contains("101") ? 0 : rewards->contains("102") ? 1 : 2;
    if (secondItemSpr) {
        secondItemSpr->SetText(secondItemArr[static_cast<std::size_t>(secondItemIndex)]);
    }
    // A previous showing may have left the content visible, so it is hidden again before the box
    // opens.
    ShowContent(false);
    if (boxAnim) {
        boxAnim->GetNode().SetActive(true);
        boxAnim->SetBool(GiftBox::OpenParameter, true);
    }
    StartTask(OpenBox(accountEpoch));
}

platform::Task RewardVictoryView::OpenBox(std::int32_t epoch)
{
    co_await platform::WaitGame(OpenSeconds);
    // The epoch passed in at the start is compared after the wait, so a reward read under one
    // epoch isn't revealed under another.
    if (PlayerData::Epoch() != epoch) {
        co_return;
    }
    RewardViewParts::PlayGiftSound();
    if (boxAnim) {
        // ShowView sets the parameter to true again at the next opening.
        boxAnim->SetBool(GiftBox::OpenParameter, false);
        boxAnim->GetNode().SetActive(false);
    }
    ShowContent(true);
}

void RewardVictoryView::Claim()
{
    if (!claimed) {
        ClaimCB();
    }
}

void RewardVictoryView::ClaimCB()
{
    // The flag is tested here too because ClaimCB is public and can be called without Claim. It is
    // set only after PlayerData::Claim succeeds, so a failed claim leaves the button usable for
    // another try.
    if (claimed || PlayerData::Epoch() != accountEpoch || !PlayerData::Claim(pendingKey)) {
        return;
    }
    claimed = true;
    if (coinView) {
        coinView->InitView();
        coinView->ShowView();
        coinView->UpdateCoinPanelVfx();
    }
    StartTask(CloseAfterCoins(accountEpoch));
}

platform::Task RewardVictoryView::CloseAfterCoins(std::int32_t epoch)
{
    co_await platform::WaitGame(CoinCloseSeconds);
    // The 2-second wait leaves time for a change of epoch or for the player data to stop being
    // ready; in both cases this task hides nothing.
    if (PlayerData::Epoch() != epoch || !PlayerData::IsReady()) {
        co_return;
    }
    if (coinView) {
        coinView->HideView();
    }
    HideView();
}

void RewardVictoryView::LoseIt()
{
    HideView();
}

} // namespace tarvo

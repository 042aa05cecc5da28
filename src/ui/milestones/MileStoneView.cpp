/*
 * Builds one row of the milestone list in code and runs its reward button. The list creates a row
 * and passes it an item through ShowView, which keeps a copy and repaints the row from that copy
 * and the game manager's current level. A tap goes to Unlock, which asks HomeRules to take the
 * milestone, marks the row's own copy as taken and hands the resulting key to the reward screen. A
 * reward already pending in PlayerData skips the level and taken checks, so a tap can open it
 * again.
 */
#include "ui/milestones/MileStoneView.h"
#include "ui/views/ViewBuild.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/PlayerData.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/HomeRules.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "session/UIManager.h"
#include "ui/home/HomeParts.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

MileStoneView& MileStoneView::Create(platform::Node& root, std::size_t index, float rowHeight)
{
    // Rows are placed by their middle, hence the added half: with a height of 128, row 0 sits at
    // -64 and row 1 at -192. Taking 14 off the height leaves the gap between neighbours.
    platform::Node& row = Theme::Panel(root,
        {.name = "Milestone" + std::to_string(index + 1),
            .anchor = Theme::Top,
            .pos = {0, -rowHeight * (static_cast<float>(index) + 0.5f)},
            .size = {660, rowHeight - 14.0f},
            .color = Theme::Card})
                              .GetNode();
    auto& view = row.AddComponent<MileStoneView>();
    platform::Node& badge = Theme::Panel(
        row, {.name = "Level", .pos = {-255, 0}, .size = {120, 84}, .color = Theme::Bar, .radius = 20})
                                .GetNode();
    view.levelUnlockTxt = &Theme::Label(
        badge, {.name = "Text", .size = {112, 70}, .text = "", .fontSize = Theme::BodySize + 2.0f});
    view.titleTxt = &Theme::Label(row,
        {.name = "Title",
            .pos = {-20, 24},
            .size = {320, 44},
            .text = "",
            .fontSize = Theme::BodySize + 2.0f,
            .color = Theme::TextDark,
            .align = platform::UiTextAlign::Left});
    view.progressBar = &HomeParts::Bar(row, "Progress", {-20, -24}, {320, 28}, Theme::Progress);
    platform::UiButton& reward = Theme::Button(row,
        {.name = "Reward",
            .pos = {235, 0},
            .size = {150, 96},
            .color = Theme::ButtonAlt,
            .caption = "",
            .clicked = Calls(view, &MileStoneView::Unlock)});
    view.rewardButton = &reward;
    HomeParts::ChestPicture(reward.GetNode(), {0, 0});
    view.rewardIcon = reward.GetNode().FindChild("Picture");
    platform::Node& got = Theme::Panel(reward.GetNode(),
        {.name = "Taken",
            .size = {150, 96},
            .color = {0.20f, 0.55f, 0.28f, 0.92f},
            .radius = Theme::ButtonRadius})
                              .GetNode();
    Theme::Label(got, {.name = "Text", .size = {140, 60}, .text = "TAKEN", .fontSize = Theme::BodySize});
    view.gotObj = &got;
    // Stays hidden until ShowView gets an item whose gotReward is 1.
    got.SetActive(false);
    return view;
}

void MileStoneView::ShowView(const MileStoneItem& item)
{
    // Unlock acts on this copy, so a tap concerns the item last shown. Unlock also passes
    // currentItem itself back in, which makes this a self-assignment.
    currentItem = item;
    const GameManager* gm = GameManager::Existing();
    // Without a game manager the level counts as 0.
    const std::int32_t level = gm != nullptr ? gm->currentLevel : 0;
    if (levelUnlockTxt) {
        levelUnlockTxt->SetText(fmt::format("LV.{}", item.levelUnlock));
    }
    if (titleTxt) {
        titleTxt->SetText(item.name);
    }
    if (progressBar) {
        // The casts matter: integer division would give 0 until the level is reached. Level 5 of
        // 20 gives 0.25.
        progressBar->SetFillAmount(static_cast<float>(level) / static_cast<float>(item.levelUnlock));
    }
    // Reaching the level exactly already unlocks, the same boundary that Unlock tests.
    const platform::Color tint = level < item.levelUnlock ? lockColor : unLockColor;
    if (rewardButton) {
        if (auto* face = rewardButton->GetNode().GetComponent<RoundedBox>()) {
            face->SetColor(tint);
        }
    }
    if (gotObj) {
        gotObj->SetActive(item.gotReward == 1);
    }
}

void MileStoneView::Unlock()
{
    GameManager* gm = GameManager::Existing();
    if (gm == nullptr) {
        return;
    }
    // A pending reward has been recorded but not claimed yet, for example because its screen was
    // closed.
    const bool pending
        = PlayerData::PendingRewards(HomeRules::MilestoneKey(currentItem.mileStoneID)).has_value();
    if (!pending) {
        if (currentItem.gotReward != 0 || gm->currentLevel < currentItem.levelUnlock) {
            return;
        }
        AudioManager::ButtonSound();
    }
    const std::optional<std::string> key
        = HomeRules::TakeMilestone(currentItem, gm->currentLevel, gm->gamePlaySetting.openChestReward);
    if (!key) {
        return;
    }
    // The row changes at once, without waiting for the layer to reload its items from the profile.
    // A pending reward that is only reopened leaves the row alone.
    if (!pending) {
        currentItem.gotReward = 1;
        ShowView(currentItem);
    }
    // InitPending goes first, since it fills the screen that ShowView then opens.
    if (gm->uiManager) {
        gm->uiManager->rewardAchievementView.InitPending(*key);
        gm->uiManager->rewardAchievementView.ShowView();
    }
}

} // namespace tarvo

/*
 * Draws a stamp's card according to its state and turns a tap into a reward claim, an opened
 * album, or just a click sound. currentStamp is the card's own copy of the data: ShowView replaces
 * it, MoreUnlock refreshes its progress from the profile, and Unlock and ShowDetail work from it.
 * StampLayer has to fill stampSprList before the first ShowView and set albumView before a tap can
 * open the album.
 */
#include "ui/album/CellStamp.h"
#include "ui/views/ViewBuild.h"

#include "platform/Log.h"
#include "platform/engine/Engine.h"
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
#include "ui/album/AlbumPictures.h"
#include "ui/album/AlbumView.h"
#include "ui/home/HomeParts.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

CellStamp& CellStamp::Create(platform::Node& row, const std::string& name, float x)
{
    RoundedBox& bg = Theme::Panel(
        row, {.name = name, .pos = {x, 0}, .size = {300, 330}, .color = UnlockColor, .catchesTaps = true});
    platform::Node& node = bg.GetNode();
    auto& cell = node.AddComponent<CellStamp>();
    cell.bgImage = &bg;
    node.AddComponent<platform::UiButton>().AddClickListener(Calls(cell, &CellStamp::ShowDetail));
    cell.stampIcon = &Theme::Image(node, {.name = "Icon", .pos = {0, 45}, .size = {190, 190}});
    platform::Node& ribbon = Theme::Panel(node,
        {.name = "Ribbon",
            .anchor = Theme::Bottom,
            .pos = {0, 88},
            .size = {280, 52},
            .color = Theme::Bar,
            .radius = 16})
                                 .GetNode();
    cell.stampNameTxt
        = &Theme::Label(ribbon, {.name = "Name", .size = {268, 46}, .text = "", .fontSize = Theme::BodySize});
    cell.unlockTxt = &Theme::Label(node,
        {.name = "Caption",
            .anchor = Theme::Bottom,
            .pos = {0, 34},
            .size = {260, 44},
            .text = "",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark});
    // The progress bar, the level caption and the finished marker share this spot at the bottom of
    // the card, so each state handled in ShowView must hide the other two.
    platform::Node& progress
        = Theme::Rect(node, {.name = "Progress", .anchor = Theme::Bottom, .pos = {0, 34}, .size = {260, 40}})
              .GetNode();
    cell.progressBar = &HomeParts::Bar(progress, "Bar", {0, 0}, {250, 34}, Theme::Progress);
    cell.progressValueTxt = &Theme::Label(
        progress, {.name = "Value", .size = {240, 34}, .text = "0/8", .fontSize = Theme::SmallSize + 2.0f});
    cell.progressRoot = &progress;
    platform::Node& finish = Theme::Panel(node,
        {.name = "Finished",
            .anchor = Theme::Bottom,
            .pos = {0, 34},
            .size = {230, 44},
            .color = Theme::ButtonColor,
            .radius = 22})
                                 .GetNode();
    Theme::Label(
        finish, {.name = "Text", .size = {220, 40}, .text = "COMPLETE", .fontSize = Theme::BodySize});
    cell.finishObj = &finish;
    return cell;
}

void CellStamp::Tint(platform::Color color)
{
    if (bgImage) {
        bgImage->SetColor(color);
    }
    if (stampIcon) {
        stampIcon->SetColor(color);
    }
    if (stampNameTxt) {
        stampNameTxt->SetColor(color);
    }
}

void CellStamp::ShowView(const StampData& stampData)
{
    // The copy comes first because Unlock, called below for state 1, reads currentStamp rather
    // than the argument. MoreUnlock passes currentStamp itself, so here the argument can be the
    // same object.
    currentStamp = stampData;
    if (stampNameTxt) {
        stampNameTxt->SetText(stampData.stampName);
    }
    // The sprite list is indexed by stampID, not by the card's position on the page. An id outside
    // the list leaves the current picture in place.
    if (stampIcon && stampData.stampID >= 0
        && static_cast<std::size_t>(stampData.stampID) < stampSprList.size()) {
        AlbumPictures::SetPicture(*stampIcon, stampSprList[static_cast<std::size_t>(stampData.stampID)]);
    }
    auto show = [](const platform::Ref<platform::Node>& part, bool shown) {
        if (part) {
            part->SetActive(shown);
        }
    };
    // State 0 is locked and shows the required level, 1 is in progress and 2 is finished. Another
    // value changes the name and picture but leaves the tint and the bottom parts as they were.
    switch (stampData.stampState) {
    case 2:
        Tint(unlockColor);
        if (unlockTxt) {
            unlockTxt->GetNode().SetActive(false);
        }
        show(progressRoot, false);
        show(finishObj, true);
        break;
    case 1:
        Unlock();
        break;
    case 0:
        Tint(lockColor);
        if (unlockTxt) {
            unlockTxt->GetNode().SetActive(true);
            unlockTxt->SetText(fmt::format("Level {}", stampData.levelUnlock));
        }
        show(progressRoot, false);
        show(finishObj, false);
        break;
    default:
        break;
    }
}

void CellStamp::Unlock()
{
    Tint(unlockColor);
    if (unlockTxt) {
        unlockTxt->GetNode().SetActive(false);
    }
    if (progressRoot) {
        progressRoot->SetActive(true);
    }
    if (progressBar) {
        // One eighth per collected item: a progress of 5 fills 5 * 0.125 = 0.625 of the bar and
        // reads "5/8". The factor and the text both assume eight items, so they have to change
        // together.
        progressBar->SetFillAmount(static_cast<float>(currentStamp.stampProgress) * 0.125f);
    }
    if (progressValueTxt) {
        progressValueTxt->SetText(fmt::format("{}/8", currentStamp.stampProgress));
    }
    if (finishObj) {
        finishObj->SetActive(false);
    }
}

void CellStamp::MoreUnlock()
{
    if (PlayerData::IsReady()) {
        // Just the progress is read again; the state stays as the card last had it, so a locked
        // card still shows its level after an item is collected.
        currentStamp.stampProgress
            = PlayerData::GetInt(fmt::format("StampProgress{}", currentStamp.stampID), 0);
    }
    ShowView(currentStamp);
}

void CellStamp::ShowDetail()
{
    AudioManager::ButtonSound();
    GameManager* gm = GameManager::Existing();
    // A claim needs a full stamp that is still in state 1. The state test keeps a finished stamp
    // from being claimed again on later taps, which then simply open the album.
    if (currentStamp.stampProgress == HomeContent::ItemsPerStamp && currentStamp.stampState == 1
        && gm != nullptr) {
        const std::optional<std::string> key
            = HomeRules::ClaimStamp(currentStamp.stampID, gm->gamePlaySetting.unlockStampReward);
        // A full stamp whose claim gives no key stays in state 1 and the tap ends here, without
        // opening the album, so a later tap can try again.
        if (!key) {
            return;
        }
        // The card's copy is updated by hand so that it redraws as finished at once, without
        // waiting for StampLayer to reload. State 2 also satisfies the test below, so a successful
        // claim goes on to open the album after the reward view.
        currentStamp.stampState = 2;
        currentStamp.isStampClaim = 1;
        ShowView(currentStamp);
        if (gm->uiManager) {
            gm->uiManager->rewardAchievementView.InitPending(*key);
            gm->uiManager->rewardAchievementView.ShowView();
        }
    }
    if ((currentStamp.stampState == 1 || currentStamp.stampState == 2) && albumView) {
        // The album's fields must be set before ShowView, which takes its title and slots from
        // them. A locked stamp does not get this far.
        albumView->packageName = currentStamp.stampName;
        albumView->currentPackage = currentStamp.stampID;
        albumView->ShowView();
    }
}

} // namespace tarvo

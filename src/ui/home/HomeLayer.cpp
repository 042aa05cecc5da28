/*
 * Builds the home page and connects its play button and chest to the game manager. Create lays the
 * page out with placeholder texts, and InitView replaces them with the manager's current counters;
 * it has to be called again whenever those change, as OpenChest does. InitView, PlayGame and
 * OpenChest each look the manager up anew and do nothing to the game or the texts when there is
 * none.
 */
#include "ui/home/HomeLayer.h"
#include "ui/views/ViewBuild.h"

#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/LivesManager.h"
#include "profile/PlayerData.h"
#include "session/AudioManager.h"
#include "session/GameLoadingView.h"
#include "session/GameManager.h"
#include "session/HomeRules.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "session/UIManager.h"
#include "ui/home/HomeParts.h"
#include "ui/views/SliderView.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;
using State = GameManager::GAME_STATE;

// The texts "Level 1", "0/30" and "0/3" and the empty bars are placeholders that stay until
// InitView has run with a game manager present.
HomeLayer& HomeLayer::Create(platform::Node& parent)
{
    platform::Node& page = HomeParts::Page(parent, "HomePage");
    auto& layer = page.AddComponent<HomeLayer>();
    Theme::Label(page,
        {.name = "Title",
            .anchor = Theme::Top,
            .pos = {0, -90},
            .size = {640, 110},
            .text = "Tarvo Shelf Sort",
            .fontSize = Theme::TitleSize + 6.0f,
            .color = Theme::TextDark});
    layer.levelTxt = &Theme::Label(page,
        {.name = "Level",
            .pos = {0, 170},
            .size = {420, 70},
            .text = "Level 1",
            .fontSize = Theme::HeadingSize + 6.0f,
            .color = Theme::TextDark});
    layer.playButton = &Theme::Button(page,
        {.name = "Play",
            .pos = {0, 40},
            .size = {400, 140},
            .caption = "PLAY",
            .fontSize = Theme::TitleSize + 8.0f,
            .clicked = Calls(layer, &HomeLayer::PlayGame)});

    platform::Node& chest = Theme::Panel(page,
        {.name = "Chest", .pos = {0, -170}, .size = {560, 150}, .color = Theme::Card, .catchesTaps = true})
                                .GetNode();
    // The whole card is the button, so a tap on the picture or the bar counts as well. It is never
    // disabled; OpenChest decides whether there are enough stars.
    layer.chestButton = &chest.AddComponent<platform::UiButton>();
    layer.chestButton->AddClickListener(Calls(layer, &HomeLayer::OpenChest));
    HomeParts::ChestPicture(chest, {-200, 0});
    Theme::Label(chest,
        {.name = "Caption",
            .pos = {50, 35},
            .size = {380, 50},
            .text = "Star chest",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark,
            .align = platform::UiTextAlign::Left});
    layer.openChestProgressBar = &HomeParts::Bar(chest, "Progress", {50, -25}, {380, 34}, Theme::Gold);
    layer.openChestProgressTxt = &Theme::Label(chest,
        {.name = "ProgressText",
            .pos = {50, -25},
            .size = {360, 34},
            .text = "0/30",
            .fontSize = Theme::SmallSize + 2.0f});

    platform::Node& spin
        = Theme::Panel(page, {.name = "Spin", .pos = {0, -340}, .size = {560, 120}, .color = Theme::Card})
              .GetNode();
    Theme::Label(spin,
        {.name = "Caption",
            .pos = {0, 28},
            .size = {500, 44},
            .text = "Won levels to the next lucky spin",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark});
    layer.luckySpinProgressBar = &HomeParts::Bar(spin, "Progress", {0, -25}, {480, 34}, Theme::Rank);
    layer.luckySpinProgressTxt = &Theme::Label(spin,
        {.name = "ProgressText",
            .pos = {0, -25},
            .size = {460, 34},
            .text = "0/3",
            .fontSize = Theme::SmallSize + 2.0f});
    return layer;
}

// Copies the counters into the labels and bars. It changes no game state, so it may be called as
// often as needed.
void HomeLayer::InitView()
{
    const GameManager* gm = GameManager::Existing();
    if (gm == nullptr) {
        return;
    }
    const GamePlaySetting& setting = gm->gamePlaySetting;
    // Turns a count into a bar's fill, for example 12 of 30 stars into 0.4. A maximum of 0 in the
    // settings gives an empty bar instead of a division by zero.
    auto share = [](std::int32_t value, std::int32_t max) {
        return max != 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f;
    };
    if (openChestProgressTxt) {
        openChestProgressTxt->SetText(fmt::format("{}/{}", gm->currentStar, setting.openChestNumber));
    }
    if (openChestProgressBar) {
        openChestProgressBar->SetFillAmount(share(gm->currentStar, setting.openChestNumber));
    }
    if (luckySpinProgressTxt) {
        luckySpinProgressTxt->SetText(
            fmt::format("{}/{}", gm->currentLuckySpinProgress, setting.luckySpinProgressMax));
    }
    if (luckySpinProgressBar) {
        luckySpinProgressBar->SetFillAmount(
            share(gm->currentLuckySpinProgress, setting.luckySpinProgressMax));
    }
    if (levelTxt) {
        // Levels are shown from 1 up, so a stored level of 0 or less reads "Level 1".
        levelTxt->SetText(fmt::format("Level {}", gm->currentLevel < 1 ? 1 : gm->currentLevel));
    }
}

// Starts the current level, or slides to another page when the player cannot play now. The state
// test comes first, so a tap outside the home state does neither.
void HomeLayer::PlayGame()
{
    GameManager* gm = GameManager::Existing();
    // Only from the home screen at rest: a second tap while the home view fades out must not
    // start the level twice.
    if (gm == nullptr || gm->currentState != State::IN_HOME) {
        return;
    }
    const TarvoIntegration::LivesManager* lives = gm->Lives();
    // Having no lives blocks play only when no infinite-lives time is left either: 0 lives with 90
    // seconds remaining may play, 0 lives with 0 seconds may not. Without a lives manager nothing
    // is blocked here.
    const bool noLife
        = lives != nullptr && lives->lives <= 0 && lives->remainingSecondsWithInfiniteLives <= 0;
    // Player data that is not ready takes the same way out as a lack of lives, before InitGame has
    // touched anything.
    if (!PlayerData::IsReady() || noLife) {
        if (sliderView) {
            sliderView->ShowNodeByIndex(0);
        }
        return;
    }
    platform::Log::Info("PLAY GAME");
    gm->InitGame();
    // The game is already initialised at this point; a missing loading view only means that none
    // is shown.
    if (gm->uiManager && gm->uiManager->gameLoadingView) {
        gm->uiManager->gameLoadingView->ShowView();
    }
}

// Opens the chest in two stages: a quick test of the star count, then HomeRules::OpenChest, which
// can still refuse. The tap sound comes before both, so a tap on a chest that isn't full is heard
// too.
void HomeLayer::OpenChest()
{
    AudioManager::ButtonSound();
    GameManager* gm = GameManager::Existing();
    if (gm == nullptr || gm->currentStar < gm->gamePlaySetting.openChestNumber) {
        return;
    }
    // The key names the pending reward that the achievement view will present. When there is none,
    // the page stays as it is and no reward view opens.
    const std::optional<std::string> key
        = HomeRules::OpenChest(gm->gamePlaySetting.openChestNumber, gm->gamePlaySetting.openChestReward);
    if (!key) {
        return;
    }
    // Reads the star count again now that the chest has been opened, so the page under the reward
    // view is up to date.
    InitView();
    if (gm->uiManager) {
        // The key has to be handed over before the view is shown, so that it opens on this reward.
        gm->uiManager->rewardAchievementView.InitPending(*key);
        gm->uiManager->rewardAchievementView.ShowView();
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->openGiftSound);
    }
}

} // namespace tarvo

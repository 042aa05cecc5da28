#include "session/PlayHomeView.h"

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
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "session/UIManager.h"

#include <string>

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

PlayHomeView& PlayHomeView::Create(platform::Engine& engine, platform::Node& parent, UIManager& uiManager)
{
    platform::UiRect& root = Theme::Fill(engine, parent, "HomeView");
    root.GetNode().AddComponent<platform::UiImage>().SetColor({0.96f, 0.86f, 0.70f, 1.0f});
    auto& view = root.GetNode().AddComponent<PlayHomeView>();
    platform::Ref<PlayHomeView> self(view);
    platform::Node& bar
        = Theme::Image(engine, root.GetNode(), "TopBar", Theme::Top, {0, -70}, {720, 140}, Theme::Bar)
              .GetNode();
    const char* names[3] = {"Coins", "Stars", "Lives"};
    const IconShape shapes[3] = {IconShape::Coin, IconShape::Star, IconShape::Heart};
    const platform::Color colors[3] = {Theme::Coin, Theme::Gold, Theme::Heart};
    platform::Ref<platform::UiLabel>* texts[3] = {&view.coinTxt, &view.starTxt, &view.livesTxt};
    for (int i = 0; i < 3; ++i) {
        const float x = -230.0f + 230.0f * static_cast<float>(i);
        platform::Node& box = Theme::Panel(
            engine, bar, names[i], Theme::Center, {x, 0}, {200, 80}, Theme::BarTrack, false, 40.0f)
                                  .GetNode();
        Theme::Icon(engine, box, "Icon", Theme::Center, {-62, 0}, {58, 58}, shapes[i], colors[i]);
        *texts[i]
            = &Theme::Label(engine, box, "Value", Theme::Center, {25, 0}, {120, 60}, "0", Theme::HeadingSize);
    }
    Theme::Label(engine, root.GetNode(), "Title", Theme::Center, {0, 300}, {640, 120}, "Tarvo Shelf Sort",
        Theme::TitleSize + 8.0f, Theme::TextDark);
    view.levelTxt = &Theme::Label(engine, root.GetNode(), "Level", Theme::Center, {0, 40}, {400, 60},
        "Level 1", Theme::HeadingSize, Theme::TextDark);
    view.playButton = &Theme::Button(engine, root.GetNode(), "Play", Theme::Center, {0, -120}, {380, 130},
        Theme::ButtonColor, "PLAY", Theme::TitleSize);
    view.playButton->AddClickListener([self] {
        if (self) {
            self->PlayGame();
        }
    });
    uiManager.homeView.initView = [self] {
        if (self) {
            self->InitView();
        }
    };
    uiManager.homeView.showView = [self] {
        if (self) {
            self->ShowView();
        }
    };
    uiManager.homeView.hideView = [self] {
        if (self) {
            self->HideView();
        }
    };
    uiManager.homeView.isShown = [self] { return self && self->isShow; };
    uiManager.homeView.updateCoinTxt = [self] {
        if (self) {
            self->UpdateCoinTxt();
        }
    };
    uiManager.homeView.updateStarTxt = [self] {
        if (self) {
            self->UpdateStarTxt();
        }
    };
    view.HideNow();
    return view;
}

void PlayHomeView::InitView()
{
    UpdateCoinTxt();
    UpdateStarTxt();
    UpdateLivesTxt();
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && levelTxt) {
        levelTxt->SetText(fmt::format("Level {}", gm->currentLevel < 1 ? 1 : gm->currentLevel));
    }
}

void PlayHomeView::UpdateCoinTxt()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && coinTxt) {
        coinTxt->SetText(std::to_string(gm->currentCoin));
    }
    UpdateLivesTxt();
}

void PlayHomeView::UpdateStarTxt()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && starTxt) {
        starTxt->SetText(std::to_string(gm->currentStar));
    }
}

void PlayHomeView::UpdateLivesTxt()
{
    const GameManager* gm = GameManager::Existing();
    if (gm != nullptr && livesTxt && gm->Lives() != nullptr) {
        livesTxt->SetText(gm->Lives()->LivesText());
    }
}

void PlayHomeView::PlayGame()
{
    AudioManager::ButtonSound();
    GameManager* gm = GameManager::Existing();
    if (gm == nullptr || !PlayerData::IsReady()) {
        return;
    }
    const TarvoIntegration::LivesManager* lives = gm->Lives();
    if (lives != nullptr && lives->lives <= 0 && !lives->HasInfiniteLives()) {
        platform::Log::Info("No lives left to play.");
        return;
    }
    gm->InitGame();
    if (gm->uiManager && gm->uiManager->gameLoadingView) {
        gm->uiManager->gameLoadingView->ShowView();
    }
}

} // namespace tarvo

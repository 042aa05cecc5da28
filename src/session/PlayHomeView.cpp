/*
 * Builds a home screen and plugs it into the UIManager by filling the callbacks of its homeView,
 * so the manager drives the screen without knowing its type. The counters hold no values of their
 * own: each update reads the GameManager or its lives manager and leaves the text alone when there
 * is none. The play button checks the profile and the lives, then starts the level and brings up
 * the loading view.
 */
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

#include <functional>
#include <string>

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

PlayHomeView& PlayHomeView::Create(platform::Engine& /*engine*/, platform::Node& parent, UIManager& uiManager)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "HomeView"});
    root.GetNode().AddComponent<platform::UiImage>().SetColor({0.96f, 0.86f, 0.70f, 1.0f});
    auto& view = root.GetNode().AddComponent<PlayHomeView>();
    // Both the play listener and the homeView callbacks capture this reference, because the
    // UIManager's callbacks may be called after the view has been removed.
    platform::Ref<PlayHomeView> self(view);
    platform::Node& bar = Theme::Image(root.GetNode(),
        {.name = "TopBar", .anchor = Theme::Top, .pos = {0, -70}, .size = {720, 140}, .color = Theme::Bar})
                              .GetNode();
    const char* names[3] = {"Coins", "Stars", "Lives"};
    const IconShape shapes[3] = {IconShape::Coin, IconShape::Star, IconShape::Heart};
    const platform::Color colors[3] = {Theme::Coin, Theme::Gold, Theme::Heart};
    // Points at the view's own label references, so the loop below can fill them. The four arrays
    // run in parallel: coins, stars and lives must keep the same index in each.
    platform::Ref<platform::UiLabel>* texts[3] = {&view.coinTxt, &view.starTxt, &view.livesTxt};
    for (int i = 0; i < 3; ++i) {
        // Spaces the boxes 230 apart around the middle of the bar: -230, 0 and 230 for i = 0, 1
        // and 2. At 200 wide they leave gaps of 30.
        const float x = -230.0f + 230.0f * static_cast<float>(i);
        platform::Node& box = Theme::Panel(bar,
            {.name = names[i],
                .pos = {x, 0},
                .size = {200, 80},
                .color = Theme::BarTrack,
                .catchesTaps = false,
                .radius = 40.0f})
                                  .GetNode();
        Theme::Icon(
            box, {.name = "Icon", .pos = {-62, 0}, .size = {58, 58}, .shape = shapes[i], .color = colors[i]});
        *texts[i] = &Theme::Label(box,
            {.name = "Value",
                .pos = {25, 0},
                .size = {120, 60},
                .text = "0",
                .fontSize = Theme::HeadingSize});
    }
    Theme::Label(root.GetNode(),
        {.name = "Title",
            .pos = {0, 300},
            .size = {640, 120},
            .text = "Tarvo Shelf Sort",
            .fontSize = Theme::TitleSize + 8.0f,
            .color = Theme::TextDark});
    view.levelTxt = &Theme::Label(root.GetNode(),
        {.name = "Level",
            .pos = {0, 40},
            .size = {400, 60},
            .text = "Level 1",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    view.playButton = &Theme::Button(root.GetNode(),
        {.name = "Play",
            .pos = {0, -120},
            .size = {380, 130},
            .color = Theme::ButtonColor,
            .caption = "PLAY",
            .fontSize = Theme::TitleSize});
    view.playButton->AddClickListener([self] {
        if (self) {
            self->PlayGame();
        }
    });
    // The online services, until the home and settings screens carry them.
    platform::Ref<UIManager> registry(uiManager);
    // One row for each button, with its node name, caption, x position and action. The handlers
    // check the registry reference first, so a tap without a UIManager does nothing.
    const struct {
        const char* name;
        const char* caption;
        float x;
        std::function<void()> clicked;
    } services[] = {
        {"Shop", "SHOP", -230.0f,
            [registry] {
                if (registry) {
                    registry->OpenStoreCatalog();
                }
            }},
        {"GiftCode", "GIFT CODE", 0.0f,
            [registry] {
                if (registry) {
                    registry->giftCodeView.ShowView();
                }
            }},
        {"SignOut", "SIGN OUT", 230.0f,
            [registry] {
                if (registry) {
                    registry->SignOut();
                }
            }},
    };
    for (const auto& service : services) {
        Theme::Button(root.GetNode(),
            {.name = service.name,
                .pos = {service.x, -330},
                .size = {210, 90},
                .color = Theme::ButtonAlt,
                .caption = service.caption,
                .fontSize = Theme::SmallSize,
                .clicked = service.clicked});
    }
    // From here on the UIManager reaches the screen through these callbacks. They replace whatever
    // was set before, so the view created last is the one in use.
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
    // Reports isShow, which changes when a fade completes, and not IsShown: it is still false
    // during the fade in and still true during the fade out. A removed view counts as not shown.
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
    // Leaves the screen hidden after it is wired up; it appears once the showView callback is
    // called.
    view.HideNow();
    return view;
}

void PlayHomeView::InitView()
{
    UpdateCoinTxt();
    UpdateStarTxt();
    UpdateLivesTxt();
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && levelTxt) {
        // Levels are shown from 1 up: a currentLevel of 0 reads "Level 1", and 7 reads "Level 7".
        // Only the text is clamped, the manager's value stays as it is.
        levelTxt->SetText(fmt::format("Level {}", gm->currentLevel < 1 ? 1 : gm->currentLevel));
    }
}

void PlayHomeView::UpdateCoinTxt()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && coinTxt) {
        coinTxt->SetText(std::to_string(gm->currentCoin));
    }
    // The lives are refreshed along with the coins because homeView gets no callback for lives, so
    // this is how a caller outside the view brings them up to date. It runs even when the coin
    // text could not be written.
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
        // The lives manager formats the text itself, so this label need not be a bare number like
        // the coins and stars.
        livesTxt->SetText(gm->Lives()->LivesText());
    }
}

void PlayHomeView::PlayGame()
{
    AudioManager::ButtonSound();
    GameManager* gm = GameManager::Existing();
    // The click has already sounded by now, so a refused tap is still heard. Nothing is started
    // before the profile is ready.
    if (gm == nullptr || !PlayerData::IsReady()) {
        return;
    }
    const TarvoIntegration::LivesManager* lives = gm->Lives();
    // Infinite lives override the count: 0 lives with them active still plays, while 0 without
    // them stops here. When there is no lives manager the check is skipped and the level starts.
    if (lives != nullptr && lives->lives <= 0 && !lives->HasInfiniteLives()) {
        platform::Log::Info("No lives left to play.");
        return;
    }
    // The level is set up before the loading view is asked for, and it starts even if there is no
    // loading view to show.
    gm->InitGame();
    if (gm->uiManager && gm->uiManager->gameLoadingView) {
        gm->uiManager->gameLoadingView->ShowView();
    }
}

} // namespace tarvo

/*
 * Offers a player whose time ran out the choice between paying to go on and giving up. Create
 * builds the card hidden and wires its buttons to Close, ResumeByCoin and ResumeByAds. These act
 * only while Open holds, which ties the card to the TIME_OUT state of GameManager. Giving up
 * spends a life before going home; resuming spends coins before the clock restarts, so a refused
 * payment leaves the card and the level as they were.
 */
#include "session/FailView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/LivesManager.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "session/UIManager.h"

namespace tarvo {

FailView& FailView::Create(platform::Engine& /*engine*/, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "FailView"});
    auto& view = root.GetNode().AddComponent<FailView>();
    // Captured by the button listeners, which test it before calling into the view.
    platform::Ref<FailView> self(view);
    root.GetNode().AddComponent<platform::UiImage>().SetColor(Theme::Backdrop);
    platform::Node& card = Theme::Panel(
        root.GetNode(), {.name = "Card", .size = {540, 560}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .pos = {0, -60},
            .size = {460, 70},
            .text = "Time's up!",
            .fontSize = Theme::TitleSize,
            .color = Theme::TextDark});
    Theme::Label(card,
        {.name = "Offer",
            .pos = {0, 70},
            .size = {460, 60},
            .text = "+60 seconds to finish the level",
            .fontSize = Theme::BodySize,
            .color = Theme::TextDark,
            .align = platform::UiTextAlign::Center,
            .face = platform::FontFace::Regular});
    Theme::Button(card,
        {.name = "ResumeByCoin",
            .pos = {0, -40},
            .size = {380, 96},
            .color = Theme::ButtonColor,
            .caption = "Continue  400 coins",
            .fontSize = Theme::BodySize})
        .AddClickListener([self] {
            if (self) {
                self->ResumeByCoin();
            }
        });
    Theme::Button(card,
        {.name = "ResumeByAds",
            .pos = {0, -150},
            .size = {380, 80},
            .color = Theme::ButtonAlt,
            .caption = "Watch an ad"})
        .AddClickListener([self] {
            if (self) {
                self->ResumeByAds();
            }
        });
    // Giving up costs a life: the button says so in words and with the heart it takes.
    platform::UiButton& close = Theme::Button(card,
        {.name = "Close",
            .anchor = Theme::Bottom,
            .pos = {0, 62},
            .size = {300, 72},
            .color = Theme::ButtonQuiet,
            .caption = ""});
    Theme::Label(close.GetNode(),
        {.name = "Text", .pos = {-40, 0}, .size = {170, 50}, .text = "Give up", .fontSize = Theme::BodySize});
    Theme::Icon(close.GetNode(),
        {.name = "Heart",
            .pos = {80, 0},
            .size = {44, 44},
            .shape = IconShape::Heart,
            .color = Theme::Heart});
    Theme::Label(close.GetNode(),
        {.name = "Cost", .pos = {122, 0}, .size = {50, 40}, .text = "-1", .fontSize = Theme::BodySize});
    close.AddClickListener([self] {
        if (self) {
            self->Close();
        }
    });
    // The clock's offer, with the coin it costs.
    if (platform::Node* resume = card.FindChild("ResumeByCoin")) {
        // The button was built with a one-line caption. It is blanked here because the text, coin
        // and price added below take its place, and leaving it would draw two texts over each
        // other. The component is dereferenced without a test, so the node of this name must stay
        // a button.
        if (platform::UiLabel* caption = Theme::Caption(*resume->GetComponent<platform::UiButton>())) {
            caption->SetText("");
        }
        Theme::Label(*resume,
            {.name = "Text",
                .pos = {-60, 0},
                .size = {220, 50},
                .text = "Continue",
                .fontSize = Theme::BodySize});
        Theme::Icon(*resume,
            {.name = "Coin",
                .pos = {70, 0},
                .size = {40, 40},
                .shape = IconShape::Coin,
                .color = Theme::Coin});
        Theme::Label(*resume,
            {.name = "Price", .pos = {130, 0}, .size = {80, 50}, .text = "400", .fontSize = Theme::BodySize});
    }
    view.HideNow();
    return view;
}

bool FailView::Open() const
{
    // Its buttons act only while it is up for a level that ran out of time: a second tap lands
    // while it fades out, after the first one already gave up or resumed.
    const GameManager* gm = GameManager::Existing();
    // Both halves matter: the state alone would still let a tap through if the card is hidden
    // before the state changes, and being shown alone says nothing about the level.
    return IsShown() && gm != nullptr && gm->currentState == GameManager::GAME_STATE::TIME_OUT;
}

void FailView::Close()
{
    if (!Open()) {
        return;
    }
    AudioManager::ButtonSound();
    // Needs no null test, since Open has just found the manager.
    GameManager* gm = GameManager::Existing();
    // The life is taken first. If there is no lives manager or it refuses, the card stays up and
    // the level is not left, so nobody goes home without paying.
    if (gm->Lives() == nullptr || !gm->Lives()->ConsumeLife()) {
        return;
    }
    HideView();
    gm->BackToHome();
}

void FailView::ResumeByCoin()
{
    if (!Open()) {
        return;
    }
    AudioManager::ButtonSound();
    GameManager* gm = GameManager::Existing();
    // With 399 coins the store opens and this card is not hidden. The state stays TIME_OUT, so the
    // button works again once the player has the coins.
    if (gm->currentCoin < kResumeCost) {
        if (gm->uiManager) {
            gm->uiManager->storeView.ShowView();
        }
        return;
    }
    // The cost is added as a negative amount, -400. The clock restarts only after the profile has
    // accepted it.
    if (gm->AddCoin(-kResumeCost)) {
        if (gm->uiManager && gm->uiManager->gameView) {
            gm->uiManager->gameView->ResumeTimer();
        }
        HideView();
    }
}

void FailView::ResumeByAds()
{
    // Shares the price and the checks of the coin button.
    ResumeByCoin();
}

} // namespace tarvo

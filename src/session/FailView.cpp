#include "session/FailView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "profile/LivesManager.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/GameView.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "session/UIManager.h"

namespace tarvo {

FailView& FailView::Create(platform::Engine& engine, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(engine, parent, "FailView");
    auto& view = root.GetNode().AddComponent<FailView>();
    platform::Ref<FailView> self(view);
    root.GetNode().AddComponent<platform::UiImage>().SetColor(Theme::Backdrop);
    platform::Node& card
        = Theme::Panel(engine, root.GetNode(), "Card", Theme::Center, {0, 0}, {540, 560}, Theme::Card, true)
              .GetNode();
    Theme::Label(engine, card, "Title", Theme::Top, {0, -60}, {460, 70}, "Time's up!", Theme::TitleSize,
        Theme::TextDark);
    Theme::Label(engine, card, "Offer", Theme::Center, {0, 70}, {460, 60}, "+60 seconds to finish the level",
        Theme::BodySize, Theme::TextDark, platform::UiTextAlign::Center, platform::FontFace::Regular);
    Theme::Button(engine, card, "ResumeByCoin", Theme::Center, {0, -40}, {380, 96}, Theme::ButtonColor,
        "Continue  400 coins", Theme::BodySize)
        .AddClickListener([self] {
            if (self) {
                self->ResumeByCoin();
            }
        });
    Theme::Button(
        engine, card, "ResumeByAds", Theme::Center, {0, -150}, {380, 80}, Theme::ButtonAlt, "Watch an ad")
        .AddClickListener([self] {
            if (self) {
                self->ResumeByAds();
            }
        });
    Theme::Button(engine, card, "Close", Theme::TopRight, {-40, -40}, {64, 64}, Theme::Badge, "X")
        .AddClickListener([self] {
            if (self) {
                self->Close();
            }
        });
    view.HideNow();
    return view;
}

bool FailView::Open() const
{
    // Its buttons act only while it is up for a level that ran out of time: a second tap lands
    // while it fades out, after the first one already gave up or resumed.
    const GameManager* gm = GameManager::Existing();
    return IsShown() && gm != nullptr && gm->currentState == GameManager::GAME_STATE::TIME_OUT;
}

void FailView::Close()
{
    if (!Open()) {
        return;
    }
    AudioManager::ButtonSound();
    GameManager* gm = GameManager::Existing();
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
    if (gm->currentCoin < kResumeCost) {
        if (gm->uiManager) {
            gm->uiManager->storeView.ShowView();
        }
        return;
    }
    if (gm->AddCoin(-kResumeCost)) {
        if (gm->uiManager && gm->uiManager->gameView) {
            gm->uiManager->gameView->ResumeTimer();
        }
        HideView();
    }
}

void FailView::ResumeByAds()
{
    ResumeByCoin();
}

} // namespace tarvo

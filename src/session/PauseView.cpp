/*
 * Builds the pause popup in code and turns its taps into calls on the game manager. Showing it
 * fades the view in through SessionView and marks the game state as a popup; each of the three
 * exits first hides the view and then tells the manager how to go on. The audio switches are drawn
 * and flipped by AudioSwitches, which works on the node references kept in the view.
 */
#include "session/PauseView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "session/AudioManager.h"
#include "session/AudioSwitches.h"
#include "session/GameManager.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

namespace tarvo {

using State = GameManager::GAME_STATE;

PauseView& PauseView::Create(platform::Engine& /*engine*/, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "PauseView"});
    auto& view = root.GetNode().AddComponent<PauseView>();
    // The click listeners hold this reference rather than the view itself, so a tap that arrives
    // after the view is gone does nothing.
    platform::Ref<PauseView> self(view);
    auto& backdrop = root.GetNode().AddComponent<platform::UiImage>();
    backdrop.SetColor(Theme::Backdrop);
    platform::Node& card = Theme::Panel(
        root.GetNode(), {.name = "Card", .size = {520, 640}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .pos = {0, -60},
            .size = {440, 70},
            .text = "Paused",
            .fontSize = Theme::TitleSize,
            .color = Theme::TextDark});

    AudioSwitches::BuildFor(view, card, {0, 110});
    Theme::Button(card,
        {.name = "Continue",
            .pos = {0, -60},
            .size = {360, 90},
            .color = Theme::ButtonColor,
            .caption = "Continue",
            .fontSize = Theme::HeadingSize})
        .AddClickListener([self] {
            if (self) {
                self->Continue();
            }
        });
    Theme::Button(card,
        {.name = "Replay",
            .pos = {-95, -180},
            .size = {170, 80},
            .color = Theme::ButtonAlt,
            .caption = "Replay"})
        .AddClickListener([self] {
            if (self) {
                self->Replay();
            }
        });
    Theme::Button(card,
        {.name = "Home",
            .pos = {95, -180},
            .size = {170, 80},
            .color = Theme::ButtonQuiet,
            .caption = "Home"})
        .AddClickListener([self] {
            if (self) {
                self->BackToHome();
            }
        });
    // Comes last, once the node is fully built: it leaves the view transparent and its node
    // inactive until the first ShowView.
    view.HideNow();
    return view;
}

void PauseView::ShowView()
{
    SessionView::ShowView();
    // The switches are redrawn at each showing, so a setting changed elsewhere in the meantime
    // shows correctly. Without an audio manager they stay as they are.
    if (AudioManager::Instance() != nullptr) {
        AudioSwitches::ShowCurrent(*this);
    }
    if (GameManager* gm = GameManager::Existing()) {
        // Continue undoes this through LeavePopup; Replay and BackToHome leave the popup state to
        // the manager calls they make.
        gm->currentState = State::IN_GAME_POPUP;
    }
}

// The three buttons act once per showing: a second tap lands while the view fades out, after
// the first has already moved the game on.
void PauseView::Continue()
{
    // IsShown turns false as soon as HideView runs, while isShow stays true until the fade has
    // ended, so only IsShown can stop the second tap.
    if (!IsShown()) {
        return;
    }
    AudioManager::ButtonSound();
    HideView();
    if (GameManager* gm = GameManager::Existing()) {
        gm->LeavePopup();
    }
}

void PauseView::Replay()
{
    if (!IsShown()) {
        return;
    }
    AudioManager::ButtonSound();
    HideView();
    if (GameManager* gm = GameManager::Existing()) {
        gm->ReplayLevel();
    }
}

void PauseView::BackToHome()
{
    if (!IsShown()) {
        return;
    }
    AudioManager::ButtonSound();
    HideView();
    if (GameManager* gm = GameManager::Existing()) {
        gm->BackToHome();
    }
}

void PauseView::ToggleSound()
{
    // The pair is passed with the on node first, and it has to belong to the kind named beside it.
    AudioSwitches::Flip(AudioSwitches::Kind::Sound, {soundOn, soundOff});
}

void PauseView::ToggleMusic()
{
    AudioSwitches::Flip(AudioSwitches::Kind::Music, {musicOn, musicOff});
}

void PauseView::ToggleHaptic()
{
    AudioSwitches::Flip(AudioSwitches::Kind::Haptic, {vibrationOn, vibrationOff});
}

} // namespace tarvo

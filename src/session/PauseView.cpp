#include "session/PauseView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

namespace tarvo {

using State = GameManager::GAME_STATE;

PauseView& PauseView::Create(platform::Engine& engine, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(engine, parent, "PauseView");
    auto& view = root.GetNode().AddComponent<PauseView>();
    platform::Ref<PauseView> self(view);
    auto& backdrop = root.GetNode().AddComponent<platform::UiImage>();
    backdrop.SetColor(Theme::Backdrop);
    platform::Node& card
        = Theme::Panel(engine, root.GetNode(), "Card", Theme::Center, {0, 0}, {520, 640}, Theme::Card, true)
              .GetNode();
    Theme::Label(
        engine, card, "Title", Theme::Top, {0, -60}, {440, 70}, "Paused", Theme::TitleSize, Theme::TextDark);

    const char* names[3] = {"Music", "Sound", "Haptics"};
    platform::Ref<platform::Node>* ons[3] = {&view.musicOn, &view.soundOn, &view.vibrationOn};
    platform::Ref<platform::Node>* offs[3] = {&view.musicOff, &view.soundOff, &view.vibrationOff};
    for (int i = 0; i < 3; ++i) {
        const float x = -150.0f + 150.0f * static_cast<float>(i);
        platform::UiButton& toggle = Theme::Button(engine, card, std::string("Toggle") + names[i],
            Theme::Center, {x, 110}, {120, 120}, Theme::ButtonQuiet, "");
        Theme::Label(engine, toggle.GetNode(), "Name", Theme::Bottom, {0, -22}, {140, 30}, names[i],
            Theme::SmallSize, Theme::TextDark);
        *ons[i] = &Theme::Label(engine, toggle.GetNode(), "On", Theme::Center, {0, 0}, {110, 110}, "ON",
            Theme::BodySize, Theme::Progress)
                       .GetNode();
        *offs[i] = &Theme::Label(engine, toggle.GetNode(), "Off", Theme::Center, {0, 0}, {110, 110}, "OFF",
            Theme::BodySize, Theme::Badge)
                        .GetNode();
        toggle.AddClickListener([self, i] {
            if (!self) {
                return;
            }
            if (i == 0) {
                self->ToggleMusic();
            } else if (i == 1) {
                self->ToggleSound();
            } else {
                self->ToggleHaptic();
            }
        });
    }
    Theme::Button(engine, card, "Continue", Theme::Center, {0, -60}, {360, 90}, Theme::ButtonColor,
        "Continue", Theme::HeadingSize)
        .AddClickListener([self] {
            if (self) {
                self->Continue();
            }
        });
    Theme::Button(engine, card, "Replay", Theme::Center, {-95, -180}, {170, 80}, Theme::ButtonAlt, "Replay")
        .AddClickListener([self] {
            if (self) {
                self->Replay();
            }
        });
    Theme::Button(engine, card, "Home", Theme::Center, {95, -180}, {170, 80}, Theme::ButtonQuiet, "Home")
        .AddClickListener([self] {
            if (self) {
                self->BackToHome();
            }
        });
    view.HideNow();
    return view;
}

void PauseView::SetToggle(
    const platform::Ref<platform::Node>& on, const platform::Ref<platform::Node>& off, bool state)
{
    if (on) {
        on->SetActive(state);
    }
    if (off) {
        off->SetActive(!state);
    }
}

void PauseView::ShowView()
{
    SessionView::ShowView();
    if (const AudioManager* audio = AudioManager::Instance()) {
        SetToggle(musicOn, musicOff, audio->musicState == 1);
        SetToggle(soundOn, soundOff, audio->soundState == 1);
        SetToggle(vibrationOn, vibrationOff, audio->hapticState == 1);
    }
    if (GameManager* gm = GameManager::Existing()) {
        gm->currentState = State::IN_GAME_POPUP;
    }
}

// The three buttons act once per showing: a second tap lands while the view fades out, after
// the first has already moved the game on.
void PauseView::Continue()
{
    if (!IsShown()) {
        return;
    }
    AudioManager::ButtonSound();
    HideView();
    GameManager* gm = GameManager::Existing();
    if (gm != nullptr && gm->currentState == State::IN_GAME_POPUP) {
        gm->currentState = State::IN_GAME;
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
    if (AudioManager* audio = AudioManager::Instance()) {
        const bool on = audio->soundState == 1;
        SetToggle(soundOn, soundOff, !on);
        audio->ToogleSound(!on);
    }
}

void PauseView::ToggleMusic()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        const bool on = audio->musicState == 1;
        SetToggle(musicOn, musicOff, !on);
        audio->ToogleMusic(!on);
    }
}

void PauseView::ToggleHaptic()
{
    if (AudioManager* audio = AudioManager::Instance()) {
        const bool on = audio->hapticState == 1;
        SetToggle(vibrationOn, vibrationOff, !on);
        audio->ToogleHaptic(!on);
    }
}

} // namespace tarvo

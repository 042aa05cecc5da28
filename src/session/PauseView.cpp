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

PauseView& PauseView::Create(platform::Engine& /*engine*/, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "PauseView"});
    auto& view = root.GetNode().AddComponent<PauseView>();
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

    const char* names[3] = {"Music", "Sound", "Haptics"};
    platform::Ref<platform::Node>* ons[3] = {&view.musicOn, &view.soundOn, &view.vibrationOn};
    platform::Ref<platform::Node>* offs[3] = {&view.musicOff, &view.soundOff, &view.vibrationOff};
    for (int i = 0; i < 3; ++i) {
        const float x = -150.0f + 150.0f * static_cast<float>(i);
        platform::UiButton& toggle = Theme::Button(card,
            {.name = std::string("Toggle") + names[i],
                .pos = {x, 110},
                .size = {120, 120},
                .color = Theme::ButtonQuiet,
                .caption = ""});
        Theme::Label(toggle.GetNode(),
            {.name = "Name",
                .anchor = Theme::Bottom,
                .pos = {0, -16},
                .size = {140, 30},
                .text = names[i],
                .fontSize = Theme::SmallSize,
                .color = Theme::TextDark});
        // On: the switch's picture bright on a green ground. Off: the same picture greyed out,
        // struck through.
        const IconShape pictures[3] = {IconShape::Note, IconShape::Speaker, IconShape::Phone};
        platform::Node& on = Theme::Panel(toggle.GetNode(),
            {.name = "On",
                .pos = {0, 8},
                .size = {96, 80},
                .color = Theme::ButtonColor,
                .catchesTaps = false,
                .radius = 16.0f})
                                 .GetNode();
        Theme::Icon(
            on, {.name = "Picture", .size = {64, 64}, .shape = pictures[i], .color = Theme::TextLight});
        *ons[i] = &on;
        platform::Node& off = Theme::Panel(toggle.GetNode(),
            {.name = "Off",
                .pos = {0, 8},
                .size = {96, 80},
                .color = {0.36f, 0.33f, 0.31f, 1.0f},
                .catchesTaps = false,
                .radius = 16.0f})
                                  .GetNode();
        Theme::Icon(off,
            {.name = "Picture",
                .size = {64, 64},
                .shape = pictures[i],
                .color = {0.62f, 0.60f, 0.58f, 1.0f}});
        Theme::Icon(
            off, {.name = "Slash", .size = {70, 70}, .shape = IconShape::Slash, .color = Theme::Badge});
        *offs[i] = &off;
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

/*
 * Lays out three toggle buttons and maps each Kind to its field and setter in AudioManager. The
 * numeric values of Kind tie the parts together: the loop index in Build picks the caption, the
 * picture, the slot in the returned array and the Kind passed to the callback. Build does not
 * choose between the two looks, so a view has to call Show or ShowCurrent after it. Flip then
 * changes the look and the stored setting together.
 */
#include "session/AudioSwitches.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "session/AudioManager.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

#include <string>
#include <utility>

namespace tarvo {

std::array<AudioSwitches::Looks, 3> AudioSwitches::Build(
    platform::Node& parent, glm::vec2 pos, std::function<void(Kind)> tapped)
{
    static constexpr const char* names[3] = {"Music", "Sound", "Haptics"};
    static constexpr IconShape pictures[3] = {IconShape::Note, IconShape::Speaker, IconShape::Phone};
    // The three listeners share one callback object, which stays alive for as long as a listener
    // holds it, well after Build has returned.
    const auto shared = std::make_shared<std::function<void(Kind)>>(std::move(tapped));
    std::array<Looks, 3> looks;
    for (int i = 0; i < 3; ++i) {
        // The middle button sits on pos: with pos.x at 400 the centres are 250, 400 and 550.
        const float x = pos.x - 150.0f + 150.0f * static_cast<float>(i);
        platform::UiButton& toggle = Theme::Button(parent,
            {.name = std::string("Toggle") + names[i],
                .pos = {x, pos.y},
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
        // Both looks are children lying over the button, and they let taps through so that a tap
        // on the picture still reaches the toggle.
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
        const auto index = static_cast<std::size_t>(i);
        looks[index].on = &on;
        looks[index].off = &off;
        const Kind kind = static_cast<Kind>(i);
        toggle.AddClickListener([shared, kind] {
            // Calling an empty std::function throws, so a caller that passes none gets buttons
            // that do nothing.
            if (*shared) {
                (*shared)(kind);
            }
        });
    }
    return looks;
}

void AudioSwitches::Show(const Looks& looks, bool on)
{
    if (looks.on) {
        looks.on->SetActive(on);
    }
    if (looks.off) {
        looks.off->SetActive(!on);
    }
}

bool AudioSwitches::IsOn(Kind kind)
{
    const AudioManager* audio = AudioManager::Instance();
    if (audio == nullptr) {
        return true;
    }
    switch (kind) {
    case Kind::Music:
        return audio->musicState != 0;
    case Kind::Sound:
        return audio->soundState != 0;
    case Kind::Haptic:
        return audio->hapticState != 0;
    }
    // Reached only with a value outside the three kinds; it gives the same answer as a missing
    // manager.
    return true;
}

void AudioSwitches::Flip(Kind kind, const Looks& looks)
{
    AudioManager* audio = AudioManager::Instance();
    if (audio == nullptr) {
        return;
    }
    // The new value is worked out once, before anything changes, and drives both look and setting.
    // With musicState at 1, on becomes false: the off look appears and ToogleMusic(false) follows.
    const bool on = !IsOn(kind);
    Show(looks, on);
    switch (kind) {
    case Kind::Music:
        audio->ToogleMusic(on);
        break;
    case Kind::Sound:
        audio->ToogleSound(on);
        break;
    case Kind::Haptic:
        audio->ToogleHaptic(on);
        break;
    }
}

} // namespace tarvo

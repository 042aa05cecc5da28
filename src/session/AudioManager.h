#pragma once

// The game's sound sources and the three player switches (music, sound, haptics), kept in the
// engine's preference store under "Music", "Sound" and "Haptic" (1 on, 0 off, missing = on).
// One instance lives across scene reloads; a second one, built by a reloaded scene, removes
// itself. Effects are played by calling the sources directly; the sound switch works through
// the volume of the sources in soundList, and the combo sound checks it as well.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string_view>
#include <vector>

namespace platform {
class Engine;
class SoundSource;
} // namespace platform

namespace tarvo {

class AudioManager final : public platform::Component {
public:
    static constexpr std::string_view MusicKey = "Music";
    static constexpr std::string_view SoundKey = "Sound";
    static constexpr std::string_view HapticKey = "Haptic";

    // Builds the manager's node with one child per source, clips named as the sound bank
    // registers them, and then the manager itself (whose creation reads the switches).
    static AudioManager& Create(platform::Engine& engine);

    // The live instance, or null before one was created / after it went.
    [[nodiscard]] static AudioManager* Instance() noexcept;

    void ToogleMusic(bool toogle);
    void ToogleSound(bool toogle);
    void ToogleHaptic(bool toogle);
    // One random clear sound, only while sound is on.
    void PlayComboSound();

    // Plays a source if it is still there (callers need not check).
    static void Play(const platform::Ref<platform::SoundSource>& source);
    // The button sound of the live instance, if there is one.
    static void ButtonSound();

    platform::Ref<platform::SoundSource> backgroundMusic;
    std::vector<platform::Ref<platform::SoundSource>> soundList;
    std::vector<platform::Ref<platform::SoundSource>> comboSound;
    platform::Ref<platform::SoundSource> winSound;
    platform::Ref<platform::SoundSource> moreCoinSound;
    platform::Ref<platform::SoundSource> loadingGameSound;
    platform::Ref<platform::SoundSource> fireworkSound;
    platform::Ref<platform::SoundSource> openGiftSound;
    platform::Ref<platform::SoundSource> selectItemSound;
    platform::Ref<platform::SoundSource> btnSound;
    platform::Ref<platform::SoundSource> unlockMission;

    int musicState = 1;
    int soundState = 1;
    int hapticState = 1;

private:
    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;

    static AudioManager* instance;
};

} // namespace tarvo

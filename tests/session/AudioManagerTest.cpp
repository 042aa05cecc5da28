/*
 * Checks that the audio manager keeps its music, sound and haptic switches in step with the stored
 * preferences and with the volume of its sources, and that one manager survives a scene reload.
 * Each audio test runs a headless engine on its own scratch directory, so the preferences start
 * out empty unless the test writes them first. Playback is judged from the history of a null audio
 * device. The last test covers haptic clicks, whose counter is static and is therefore compared
 * with its earlier value.
 */
#include "session/AudioManager.h"
#include "session/TarvoHaptics.h"

#include "SessionTestEngine.h"

#include "platform/PosixFileSystem.h"
#include "platform/engine/app/Prefs.h"
#include "platform/engine/audio/SoundSource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvo {
namespace {

// Counts the clips that were started, not those still playing, and matches on the beginning of the
// clip name.
int CountPlayed(const platform::NullAudioDevice& audio, std::string_view prefix)
{
    return static_cast<int>(std::count_if(audio.History().begin(), audio.History().end(),
        [prefix](const auto& played) { return played.clip.starts_with(prefix); }));
}

TEST(AudioManagerTest, FirstStartTurnsEverythingOnAndStoresIt)
{
    test::ScratchDir data;
    test::SessionTestEngine game(data.path);
    AudioManager& audio = AudioManager::Create(*game.engine);

    EXPECT_EQ(&audio, AudioManager::Instance());
    EXPECT_EQ(audio.musicState, 1);
    EXPECT_EQ(audio.soundState, 1);
    EXPECT_EQ(audio.hapticState, 1);
    platform::PosixFileSystem files;
    // A second reader on the same file shows that the values are already on disk, not just in the
    // engine's memory.
    platform::Prefs stored(files, (data.path / "prefs.json").string());
    for (const auto key : {AudioManager::MusicKey, AudioManager::SoundKey, AudioManager::HapticKey}) {
        EXPECT_TRUE(stored.HasKey(key)) << key;
        // The fallback of -1 is no valid switch value, so a missing key cannot pass for a stored
        // one.
        EXPECT_EQ(stored.GetInt(key, -1), 1) << key;
    }
    game.engine->Step(1.0 / 60);
    EXPECT_EQ(CountPlayed(game.audio, "music"), 1);
    EXPECT_TRUE(game.audio.History().front().loop);
}

TEST(AudioManagerTest, SoundOffSilencesEffectsAndSkipsTheComboSoundButNotMusic)
{
    test::ScratchDir data;
    test::SessionTestEngine game(data.path);
    AudioManager& audio = AudioManager::Create(*game.engine);
    audio.ToogleSound(false);

    for (const auto& source : audio.soundList) {
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Volume(), 0.0f) << source->Clip();
    }
    EXPECT_EQ(audio.backgroundMusic->Volume(), 1.0f);
    audio.PlayComboSound();
    // The combo sound is not started at all, rather than played at zero volume, so the history
    // stays empty.
    EXPECT_EQ(CountPlayed(game.audio, "combo"), 0);
    EXPECT_EQ(game.engine->GetPrefs().GetInt(AudioManager::SoundKey, -1), 0);

    audio.ToogleSound(true);
    audio.PlayComboSound();
    EXPECT_EQ(CountPlayed(game.audio, "combo"), 1);
    EXPECT_EQ(audio.btnSound->Volume(), 1.0f);
}

TEST(AudioManagerTest, StoredSwitchesAreAppliedAtStart)
{
    test::ScratchDir data;
    {
        // The block ends the life of this preferences object before the engine opens the same
        // file.
        platform::PosixFileSystem files;
        platform::Prefs prefs(files, (data.path / "prefs.json").string());
        prefs.SetInt(AudioManager::MusicKey, 0);
        prefs.SetInt(AudioManager::HapticKey, 0);
    }
    test::SessionTestEngine game(data.path);
    AudioManager& audio = AudioManager::Create(*game.engine);
    EXPECT_EQ(audio.musicState, 0);
    EXPECT_EQ(audio.backgroundMusic->Volume(), 0.0f);
    // The sound key was never written, so that switch takes its default of on while the two stored
    // ones stay off.
    EXPECT_EQ(audio.soundState, 1);
    EXPECT_EQ(audio.hapticState, 0);
}

TEST(AudioManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesAReload)
{
    test::ScratchDir data;
    test::SessionTestEngine game(data.path);
    // Each load of the scene creates a manager, so the reload below makes a second one while the
    // first still lives.
    game.engine->RegisterScene("Game", [](platform::Engine& engine) { AudioManager::Create(engine); });
    game.engine->LoadScene("Game");
    game.engine->Step(1.0 / 60);
    AudioManager* first = AudioManager::Instance();
    ASSERT_NE(first, nullptr);
    // A value other than the default shows later that the second manager did not reset the
    // switches.
    first->ToogleMusic(false);

    game.engine->ReloadScene();
    game.engine->Step(1.0 / 60);
    // The extra frame gives the second manager time to be gone before the managers are counted.
    game.engine->Step(1.0 / 60);
    EXPECT_EQ(AudioManager::Instance(), first);
    EXPECT_EQ(game.engine->FindComponents<AudioManager>(true).size(), 1u);
    EXPECT_EQ(game.engine->GetPrefs().GetInt(AudioManager::MusicKey, -1), 0);
    EXPECT_EQ(first->musicState, 0);
}

TEST(TarvoHapticsTest, ClickNeverFailsEvenWhenThePlatformThrows)
{
    const auto before = TarvoHaptics::ClickCount();
    TarvoHaptics::SetPlatformClick([] { throw std::runtime_error("no view"); });
    EXPECT_NO_THROW(TarvoHaptics::MediumImpact());
    TarvoHaptics::SetPlatformClick({});
    TarvoHaptics::MediumImpact();
    // Both calls count: the one whose platform click threw and the one with no platform click set.
    EXPECT_EQ(TarvoHaptics::ClickCount(), before + 2);
}

} // namespace
} // namespace tarvo

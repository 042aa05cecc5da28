#include "session/AudioManager.h"

#include "platform/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/app/Prefs.h"
#include "platform/engine/audio/SoundSource.h"

#include <string>

namespace tarvo {

AudioManager* AudioManager::instance = nullptr;

namespace {

void AddSource(platform::Engine& engine, platform::Node& parent, const std::string& clip, bool loop = false)
{
    platform::Node& node = engine.CreateNode("Sound " + clip, &parent);
    node.AddComponent<platform::SoundSource>(clip, 1.0f, loop);
}

} // namespace

AudioManager& AudioManager::Create(platform::Engine& engine)
{
    platform::Node& node = engine.CreateNode("AudioManager");
    // The sources exist before the manager, in the order its creation step reads them back, so
    // that the switches are applied to them at once.
    for (const char* clip : {"win", "coin", "loading", "firework", "gift", "select", "button", "unlock",
             "combo1", "combo2", "combo3"}) {
        AddSource(engine, node, clip);
    }
    AddSource(engine, node, "music", true);
    return node.AddComponent<AudioManager>();
}

AudioManager* AudioManager::Instance() noexcept
{
    return instance;
}

void AudioManager::OnCreate()
{
    // The sources are the node's children, made by Create in this order.
    auto sourceAt = [this](std::size_t index) -> platform::Ref<platform::SoundSource> {
        if (index >= GetNode().ChildCount()) {
            return {};
        }
        return platform::Ref<platform::SoundSource>(
            GetNode().Child(index).GetComponent<platform::SoundSource>());
    };
    winSound = sourceAt(0);
    moreCoinSound = sourceAt(1);
    loadingGameSound = sourceAt(2);
    fireworkSound = sourceAt(3);
    openGiftSound = sourceAt(4);
    selectItemSound = sourceAt(5);
    btnSound = sourceAt(6);
    unlockMission = sourceAt(7);
    comboSound = {sourceAt(8), sourceAt(9), sourceAt(10)};
    backgroundMusic = sourceAt(11);
    soundList = {winSound, moreCoinSound, loadingGameSound, fireworkSound, openGiftSound, selectItemSound,
        btnSound, unlockMission, comboSound[0], comboSound[1], comboSound[2]};

    platform::Prefs& prefs = GetEngine().GetPrefs();
    // A first start stores the three switches as on, in one write; a later start writes nothing
    // (the toggles below store a value only when it changes).
    prefs.SetMissingInts({{MusicKey, 1}, {SoundKey, 1}, {HapticKey, 1}});
    musicState = prefs.GetInt(MusicKey, 1) == 1 ? 1 : 0;
    ToogleMusic(musicState == 1);
    soundState = prefs.GetInt(SoundKey, 1) == 1 ? 1 : 0;
    ToogleSound(soundState == 1);
    hapticState = prefs.GetInt(HapticKey, 1) == 1 ? 1 : 0;
    ToogleHaptic(hapticState == 1);

    // A reloaded scene builds a second manager: the first one stays and keeps playing.
    if (GetEngine().FindComponents<AudioManager>(true).size() > 1
        || (instance != nullptr && instance != this)) {
        GetNode().Remove();
        return;
    }
    instance = this;
    GetNode().SetKeepAcrossLoads(true);
}

void AudioManager::OnStart()
{
    if (instance == this) {
        Play(backgroundMusic);
    }
}

void AudioManager::OnRemove()
{
    if (instance == this) {
        instance = nullptr;
    }
}

void AudioManager::ToogleMusic(bool toogle)
{
    musicState = toogle ? 1 : 0;
    if (backgroundMusic) {
        backgroundMusic->SetVolume(toogle ? 1.0f : 0.0f);
    }
    GetEngine().GetPrefs().SetInt(MusicKey, musicState);
}

void AudioManager::ToogleSound(bool toogle)
{
    for (const auto& source : soundList) {
        if (source) {
            source->SetVolume(toogle ? 1.0f : 0.0f);
        }
    }
    soundState = toogle ? 1 : 0;
    GetEngine().GetPrefs().SetInt(SoundKey, soundState);
}

void AudioManager::ToogleHaptic(bool toogle)
{
    hapticState = toogle ? 1 : 0;
    GetEngine().GetPrefs().SetInt(HapticKey, hapticState);
}

void AudioManager::PlayComboSound()
{
    if (soundState != 1 || comboSound.empty()) {
        return;
    }
    const auto pick = platform::Random::Range(0, static_cast<std::int32_t>(comboSound.size()));
    Play(comboSound[static_cast<std::size_t>(pick)]);
}

void AudioManager::ButtonSound()
{
    if (instance != nullptr) {
        Play(instance->btnSound);
    }
}

void AudioManager::Play(const platform::Ref<platform::SoundSource>& source)
{
    if (source) {
        source->Play();
    }
}

} // namespace tarvo

#pragma once

// A sound at a node: a clip name (an asset path), a volume 0..1 and a loop flag. Play() starts
// the clip on the engine's AudioDevice; a source plays one clip at a time, so Play() restarts
// it. Removing or deactivating the source stops a looping clip.

#include "platform/engine/Component.h"

#include <string>
#include <utility>

namespace platform {

class SoundSource final : public Component {
public:
    SoundSource() = default;
    explicit SoundSource(std::string clipName, float clipVolume = 1.0f, bool looping = false)
        : clip(std::move(clipName))
        , volume(clipVolume)
        , loop(looping)
    {
    }

    [[nodiscard]] const std::string& Clip() const noexcept { return clip; }
    void SetClip(std::string clipName) { clip = std::move(clipName); }
    [[nodiscard]] float Volume() const noexcept { return volume; }
    void SetVolume(float clipVolume);
    [[nodiscard]] bool Loop() const noexcept { return loop; }
    void SetLoop(bool looping) noexcept { loop = looping; }
    [[nodiscard]] bool Mute() const noexcept { return mute; }
    void SetMute(bool muted);

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const;

private:
    void OnDeactivate() override;
    void OnRemove() override;
    [[nodiscard]] float EffectiveVolume() const noexcept { return mute ? 0.0f : volume; }

    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    int channel = -1;
};

} // namespace platform

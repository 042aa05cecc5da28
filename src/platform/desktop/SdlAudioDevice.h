#pragma once

// Sound through SDL2_mixer. Clips are registered by name from samples made in code (the
// synthesised set) or loaded from a file under the assets folder the first time a name is
// played. Channel ids handed out are never reused, so asking about a clip that ended does not
// report on whatever plays on its mixer channel now. With no sound device the mixer is opened
// on SDL's dummy driver: the game runs the same, silently.

#include "platform/engine/audio/AudioDevice.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

struct ToneClip;

class SdlAudioDevice final : public AudioDevice {
public:
    // Raises InvalidOperationError when even the dummy driver cannot be opened.
    explicit SdlAudioDevice(std::filesystem::path assetsRoot = {});
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Registers (or replaces) a clip from interleaved samples in the device's format.
    void Register(const std::string& name, const std::vector<std::int16_t>& samples);
    // Renders and registers each clip.
    void RegisterSynthesised(const std::vector<ToneClip>& clips);
    [[nodiscard]] bool Has(const std::string& name) const { return clips.count(name) != 0; }

    int Play(const std::string& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    [[nodiscard]] bool IsPlaying(int channel) const override;

    [[nodiscard]] const std::string& Driver() const noexcept { return driver; }
    [[nodiscard]] int SampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] int Channels() const noexcept { return channels; }

private:
    struct Clip {
        Mix_Chunk* chunk = nullptr;
        std::vector<std::uint8_t> bytes; // the samples a registered chunk points into
    };
    [[nodiscard]] Mix_Chunk* Find(const std::string& name);
    [[nodiscard]] int MixerChannel(int channel) const;

    std::filesystem::path assets;
    std::map<std::string, Clip> clips;
    std::set<std::string> missing;
    std::vector<int> channelOwner; // per mixer channel: the id of the clip started on it
    std::map<int, int> mixerChannelOf;
    int nextId = 1;
    std::string driver;
    int sampleRate = 0;
    int channels = 0;
};

} // namespace platform

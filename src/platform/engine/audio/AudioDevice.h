#pragma once

// The sound output: plays clips by asset name on channels. The desktop front end implements it
// over SDL2_mixer; headless runs use NullAudioDevice.

#include <string>

namespace platform {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts a clip; returns a channel id (negative when nothing could play).
    virtual int Play(const std::string& clip, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    [[nodiscard]] virtual bool IsPlaying(int channel) const = 0;
};

} // namespace platform

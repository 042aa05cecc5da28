#pragma once

// Headless audio: plays nothing but remembers what was asked for, so tests can check that a
// sound was played. A one-shot ends at once; a loop plays until stopped.

#include "platform/engine/audio/AudioDevice.h"

#include <set>
#include <string>
#include <vector>

namespace platform {

class NullAudioDevice final : public AudioDevice {
public:
    struct Played {
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
    };

    int Play(const std::string& clip, float volume, bool loop) override
    {
        played.push_back(Played{clip, volume, loop});
        const int channel = nextChannel++;
        if (loop) {
            looping.insert(channel);
        }
        return channel;
    }
    void Stop(int channel) override { looping.erase(channel); }
    void SetVolume(int, float) override { }
    [[nodiscard]] bool IsPlaying(int channel) const override { return looping.count(channel) != 0; }

    [[nodiscard]] const std::vector<Played>& History() const noexcept { return played; }
    void ClearHistory() { played.clear(); }

private:
    std::vector<Played> played;
    std::set<int> looping;
    int nextChannel = 1;
};

} // namespace platform

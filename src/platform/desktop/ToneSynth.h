#pragma once

// The game's placeholder sounds, made in code at start so the desktop build ships no audio
// files: short tones, sweeps, chords and noise bursts with an attack and a decay, as signed
// 16-bit samples. Pure arithmetic, repeatable (the noise has its own fixed seed).

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class ToneShape { Sine, Square, Triangle, Noise };

struct ToneNote {
    ToneShape shape = ToneShape::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f; // a sweep when it differs from startHz
    float startSeconds = 0.0f;
    float seconds = 0.1f;
    float volume = 0.5f; // 0..1 of full scale
};

struct ToneClip {
    std::string name;
    std::vector<ToneNote> notes;
};

class ToneSynth {
public:
    // Mixes the clip's notes into interleaved samples (all channels alike), clipped to 16 bits.
    [[nodiscard]] static std::vector<std::int16_t> Render(const ToneClip& clip, int sampleRate, int channels);
    // The clips the desktop build registers at start: button, select, combo1..3, win, coin,
    // loading, firework, gift, unlock and a short music loop.
    [[nodiscard]] static std::vector<ToneClip> GameClips();
};

} // namespace platform

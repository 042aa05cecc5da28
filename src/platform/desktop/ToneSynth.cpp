/*
 * Turns lists of notes into 16-bit PCM. Render sizes a float buffer to the latest note end, adds
 * the notes into it as Wave times Envelope times volume, and only then clamps and converts, so
 * overlapping notes sum before any clipping. GameClips supplies the note tables; nothing is kept
 * between calls, so a clip renders the same each time.
 */
#include "platform/desktop/ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// A short attack keeps the start from clicking; the rest decays so notes ring out.
float Envelope(float t, float length)
{
    constexpr float attack = 0.005f;
    if (t < attack) {
        return t / attack;
    }
    // The fall is squared: with length 0.105, t = 0.055 leaves 0.5 and returns 0.25. The 1e-4
    // floor avoids dividing by zero when the note is no longer than the attack.
    const float remaining = std::max(0.0f, 1.0f - (t - attack) / std::max(length - attack, 1e-4f));
    return remaining * remaining;
}

float Wave(ToneShape shape, double phase, std::uint32_t& noiseState)
{
    const double cycle = phase - std::floor(phase);
    switch (shape) {
    case ToneShape::Square:
        return cycle < 0.5 ? 0.6f : -0.6f;
    case ToneShape::Triangle:
        // Runs from 1 at cycle 0 down to -1 at 0.5 and back.
        return static_cast<float>(4.0 * std::abs(cycle - 0.5) - 1.0);
    case ToneShape::Noise:
        // The state wraps in unsigned arithmetic; its top 24 bits divided by 2^23 span 0 to just
        // under 2, hence -1 to just under 1.
        noiseState = noiseState * 1664525u + 1013904223u;
        return static_cast<float>(noiseState >> 8) / static_cast<float>(1u << 23) - 1.0f;
    case ToneShape::Sine:
    default:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle));
    }
}

} // namespace

std::vector<std::int16_t> ToneSynth::Render(const ToneClip& clip, int sampleRate, int channels)
{
    if (sampleRate <= 0 || channels <= 0) {
        return {};
    }
    float length = 0.0f;
    for (const auto& note : clip.notes) {
        length = std::max(length, note.startSeconds + note.seconds);
    }
    const auto frames = static_cast<std::size_t>(std::ceil(length * static_cast<float>(sampleRate)));
    std::vector<float> mix(frames, 0.0f);
    std::uint32_t noiseState = 0x2545F491u;
    for (const auto& note : clip.notes) {
        // A zero length would divide by zero in progress below.
        if (note.seconds <= 0.0f) {
            continue;
        }
        const auto first
            = static_cast<std::size_t>(std::max(0.0f, note.startSeconds) * static_cast<float>(sampleRate));
        const auto count = static_cast<std::size_t>(note.seconds * static_cast<float>(sampleRate));
        double phase = 0.0;
        for (std::size_t i = 0; i < count && first + i < frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
            const float progress = t / note.seconds;
            const float hz = note.startHz + (note.endHz - note.startHz) * progress;
            mix[first + i] += Wave(note.shape, phase, noiseState) * Envelope(t, note.seconds) * note.volume;
            // Adding up cycles per sample keeps the wave unbroken while hz changes; 441 Hz at
            // 44100 adds 0.01 each step.
            phase += static_cast<double>(hz) / static_cast<double>(sampleRate);
        }
    }
    std::vector<std::int16_t> samples;
    samples.reserve(frames * static_cast<std::size_t>(channels));
    for (const float value : mix) {
        // Clamping first keeps the value within int16_t: a sum of 1.3 becomes 32767.
        const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
        for (int c = 0; c < channels; ++c) {
            samples.push_back(sample);
        }
    }
    return samples;
}

std::vector<ToneClip> ToneSynth::GameClips()
{
    using S = ToneShape;
    std::vector<ToneClip> clips;
    // Fields run shape, start Hz, end Hz, start time, length, volume; this one falls from 880 to
    // 660 Hz in 0.06 s.
    clips.push_back({"button", {{S::Sine, 880, 660, 0.0f, 0.06f, 0.4f}}});
    clips.push_back({"select", {{S::Triangle, 520, 780, 0.0f, 0.09f, 0.5f}}});
    // Each combo's second note is 1.5 times the first, 660 to 990 here, and starts halfway through
    // it.
    clips.push_back(
        {"combo1", {{S::Sine, 660, 660, 0.0f, 0.12f, 0.4f}, {S::Sine, 990, 990, 0.06f, 0.16f, 0.3f}}});
    clips.push_back(
        {"combo2", {{S::Sine, 740, 740, 0.0f, 0.12f, 0.4f}, {S::Sine, 1110, 1110, 0.06f, 0.16f, 0.3f}}});
    clips.push_back(
        {"combo3", {{S::Sine, 830, 830, 0.0f, 0.12f, 0.4f}, {S::Sine, 1245, 1245, 0.06f, 0.18f, 0.3f}}});
    clips.push_back({"win",
        {{S::Triangle, 523, 523, 0.0f, 0.15f, 0.4f}, {S::Triangle, 659, 659, 0.12f, 0.15f, 0.4f},
            {S::Triangle, 784, 784, 0.24f, 0.15f, 0.4f}, {S::Triangle, 1047, 1047, 0.36f, 0.4f, 0.4f}}});
    clips.push_back(
        {"coin", {{S::Square, 988, 988, 0.0f, 0.05f, 0.25f}, {S::Square, 1319, 1319, 0.05f, 0.2f, 0.25f}}});
    clips.push_back(
        {"loading", {{S::Noise, 0, 0, 0.0f, 0.35f, 0.15f}, {S::Sine, 200, 600, 0.0f, 0.35f, 0.2f}}});
    clips.push_back(
        {"firework", {{S::Noise, 0, 0, 0.0f, 0.5f, 0.35f}, {S::Sine, 1200, 300, 0.0f, 0.3f, 0.2f}}});
    clips.push_back(
        {"gift", {{S::Sine, 392, 784, 0.0f, 0.3f, 0.4f}, {S::Sine, 1568, 1568, 0.25f, 0.2f, 0.2f}}});
    clips.push_back(
        {"unlock", {{S::Triangle, 587, 587, 0.0f, 0.1f, 0.4f}, {S::Triangle, 880, 880, 0.1f, 0.25f, 0.4f}}});
    // Notes start every 0.5 s and last 0.45 s, so the clip ends with its last note at 1.95 s.
    clips.push_back({"music",
        {{S::Triangle, 262, 262, 0.0f, 0.45f, 0.15f}, {S::Triangle, 330, 330, 0.5f, 0.45f, 0.15f},
            {S::Triangle, 392, 392, 1.0f, 0.45f, 0.15f}, {S::Triangle, 330, 330, 1.5f, 0.45f, 0.15f}}});
    return clips;
}

} // namespace platform

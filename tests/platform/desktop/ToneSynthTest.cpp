/*
 * Renders tone clips to 16-bit samples and checks their length, channel layout, clipping at full
 * scale and the built-in game clips.
 */
#include "platform/desktop/ToneSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace platform {
namespace {

TEST(ToneSynth, ClipLengthAndChannelsFollowTheNotes)
{
    const ToneClip clip{"two",
        {{ToneShape::Sine, 440, 440, 0.0f, 0.1f, 0.5f}, {ToneShape::Square, 220, 220, 0.15f, 0.1f, 0.5f}}};
    const auto stereo = ToneSynth::Render(clip, 1000, 2);
    // The last note ends at 0.15 + 0.1 = 0.25 s, which is 250 frames at 1000 Hz, with two
    // interleaved samples each.
    ASSERT_EQ(stereo.size(), 250u * 2);
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        EXPECT_EQ(stereo[i], stereo[i + 1]);
    }
    // The gap between the notes is silent.
    EXPECT_EQ(stereo[2 * 120], 0);
    // A zero rate or channel count gives an empty result instead of failing.
    EXPECT_TRUE(ToneSynth::Render(clip, 0, 2).empty());
    EXPECT_TRUE(ToneSynth::Render(clip, 1000, 0).empty());
}

TEST(ToneSynth, LoudNotesClipInsteadOfWrapping)
{
    const ToneClip clip{"loud",
        {{ToneShape::Square, 100, 100, 0.0f, 0.2f, 1.0f}, {ToneShape::Square, 100, 100, 0.0f, 0.2f, 1.0f},
            {ToneShape::Square, 100, 100, 0.0f, 0.2f, 1.0f}}};
    const auto samples = ToneSynth::Render(clip, 8000, 1);
    // Three in phase add up past full scale; wrapping would flip signs within a half cycle.
    const auto first
        = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s == 32767; });
    ASSERT_NE(first, samples.end());
    // At 8000 Hz a 100 Hz wave takes 80 samples a cycle, so the first 40 are its positive half and
    // none may be negative.
    EXPECT_GT(*std::max_element(samples.begin(), samples.begin() + 40), 30000);
    EXPECT_TRUE(
        std::all_of(samples.begin() + 1, samples.begin() + 40, [](std::int16_t s) { return s >= 0; }));
}

TEST(ToneSynth, GameClipsHaveDistinctNamesAndSound)
{
    const auto clips = ToneSynth::GameClips();
    std::set<std::string> names;
    for (const auto& clip : clips) {
        // Clips are played by name, so a duplicate would replace an earlier one; insert reports it
        // with false.
        EXPECT_TRUE(names.insert(clip.name).second) << clip.name;
        const auto samples = ToneSynth::Render(clip, 22050, 1);
        ASSERT_FALSE(samples.empty()) << clip.name;
        // Comparing by magnitude finds the strongest sample even when it is negative, and the
        // outer abs makes it positive.
        const auto peak = std::abs(*std::max_element(samples.begin(), samples.end(),
            [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); }));
        EXPECT_GT(peak, 2000) << clip.name;
        // Notes start from silence, without a click.
        EXPECT_LT(std::abs(samples.front()), 500) << clip.name;
    }
    EXPECT_TRUE(names.count("button") && names.count("combo1") && names.count("win"));
}

} // namespace
} // namespace platform

/*
 * Plays synthesised clips on a real or dummy audio device and checks the numbers that Play hands
 * out. Clips are registered under a name, Play returns a positive number for a started clip or a
 * negative one on failure, and that number is then used to query, stop or change the volume. The
 * tests pin down that a number belongs to one playback and does not pass to a later one.
 */
#include "platform/desktop/SdlAudioDevice.h"

#include "platform/desktop/ToneSynth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

// Runs on whatever device there is; with none (as on build machines) on SDL's dummy driver,
// which still plays clips to their end in real time.
class SdlAudioDeviceTest : public testing::Test {
protected:
    SdlAudioDevice device;

    // Waits up to about two seconds, 200 sleeps of 10 ms, for playback that runs in real time. The
    // last call to done() counts a condition met during the final sleep.
    static bool PollUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
};

TEST_F(SdlAudioDeviceTest, SynthesisedClipsPlayByName)
{
    EXPECT_GT(device.SampleRate(), 0);
    device.RegisterSynthesised(ToneSynth::GameClips());
    EXPECT_TRUE(device.Has("button"));
    EXPECT_TRUE(device.Has("music"));
    const int channel = device.Play("music", 0.5f, true);
    ASSERT_GT(channel, 0);
    EXPECT_TRUE(device.IsPlaying(channel));
    device.SetVolume(channel, 0.0f);
    // A silent clip is still playing; only its volume changed.
    EXPECT_TRUE(device.IsPlaying(channel));
    device.Stop(channel);
    EXPECT_FALSE(device.IsPlaying(channel));
}

TEST_F(SdlAudioDeviceTest, UnknownClipsStaySilent)
{
    EXPECT_LT(device.Play("no/such/clip", 1.0f, false), 0);
    EXPECT_LT(device.Play("", 1.0f, false), 0);
    EXPECT_FALSE(device.IsPlaying(-1));
    EXPECT_FALSE(device.IsPlaying(12345));
    // Numbers that were never handed out must be ignored; these two calls pass by simply
    // returning.
    device.Stop(12345);
    device.SetVolume(12345, 1.0f);
}

TEST_F(SdlAudioDeviceTest, AnEndedClipDoesNotReportOnItsChannelsNextClip)
{
    // Lasts 0.02 s, so it ends well within the polling time, while the 2 s clip is still running
    // during the checks that follow it.
    device.Register("blip",
        ToneSynth::Render({"blip", {{ToneShape::Sine, 440, 440, 0.0f, 0.02f, 0.3f}}}, device.SampleRate(),
            device.Channels()));
    device.Register("long",
        ToneSynth::Render({"long", {{ToneShape::Sine, 440, 440, 0.0f, 2.0f, 0.3f}}}, device.SampleRate(),
            device.Channels()));
    const int first = device.Play("blip", 1.0f, false);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(PollUntil([&] { return !device.IsPlaying(first); }));
    const int second = device.Play("long", 1.0f, false);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(device.IsPlaying(second));
    EXPECT_FALSE(device.IsPlaying(first));
    device.Stop(first); // must not cut the clip that took its mixer channel
    EXPECT_TRUE(device.IsPlaying(second));
}

TEST_F(SdlAudioDeviceTest, ReplacingAPlayingClipStopsItFirst)
{
    device.Register("tone",
        ToneSynth::Render({"tone", {{ToneShape::Sine, 440, 440, 0.0f, 2.0f, 0.3f}}}, device.SampleRate(),
            device.Channels()));
    const int channel = device.Play("tone", 1.0f, false);
    ASSERT_GT(channel, 0);
    device.Register("tone",
        ToneSynth::Render({"tone", {{ToneShape::Square, 220, 220, 0.0f, 0.5f, 0.3f}}}, device.SampleRate(),
            device.Channels()));
    // Registering the name again ends the playback of the old samples, and its number goes dead.
    EXPECT_FALSE(device.IsPlaying(channel));
    // Numbers grow from one playback to the next, so an old one is not handed out again here.
    EXPECT_GT(device.Play("tone", 1.0f, false), channel);
}

} // namespace
} // namespace platform

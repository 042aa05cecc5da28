/*
 * Plays one clip at a time on the engine's AudioDevice, with the channel id as the link between
 * the two; a negative id means no channel is held. Play stores the id, the volume and mute setters
 * act through it, and Stop gives it up.
 */
#include "platform/engine/audio/SoundSource.h"

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioDevice.h"

#include <algorithm>

namespace platform {

void SoundSource::SetVolume(float clipVolume)
{
    volume = std::clamp(clipVolume, 0.0f, 1.0f);
    if (channel >= 0) {
        GetEngine().GetAudio().SetVolume(channel, EffectiveVolume());
    }
}

void SoundSource::SetMute(bool muted)
{
    mute = muted;
    if (channel >= 0) {
        GetEngine().GetAudio().SetVolume(channel, EffectiveVolume());
    }
}

void SoundSource::Play()
{
    if (clip.empty() || !IsActive()) {
        return;
    }
    AudioDevice& audio = GetEngine().GetAudio();
    if (channel >= 0) {
        audio.Stop(channel);
    }
    // The loop flag is handed over only here, so SetLoop takes effect at the next Play.
    channel = audio.Play(clip, EffectiveVolume(), loop);
}

void SoundSource::Stop()
{
    if (channel >= 0) {
        GetEngine().GetAudio().Stop(channel);
        channel = -1;
    }
}

bool SoundSource::IsPlaying() const
{
    return channel >= 0 && GetEngine().GetAudio().IsPlaying(channel);
}

void SoundSource::OnDeactivate()
{
    Stop();
}

void SoundSource::OnRemove()
{
    Stop();
}

} // namespace platform

/*
 * Plays named clips on SDL2_mixer channels, handing callers increasing ids in place of mixer
 * channel numbers. Play gets a chunk through Find, lets the mixer pick a free channel and records
 * the pairing both ways in channelOwner and mixerChannelOf. Stop, SetVolume and IsPlaying
 * translate back through MixerChannel, and do nothing or report false once another clip has taken
 * the channel over.
 */
#include "platform/desktop/SdlAudioDevice.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/desktop/ToneSynth.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr int mixerChannels = 24;

bool OpenMixer()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // Undoes the init above so a retry starts the subsystem afresh; otherwise it would stay on
        // the driver already chosen and ignore the new hint.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int MixerVolume(float volume)
{
    // NaN passes through std::clamp unchanged, so it is turned to silence first; 0.5 gives 64 of
    // the mixer's 128.
    const float clamped = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}

} // namespace

SdlAudioDevice::SdlAudioDevice(std::filesystem::path assetsRoot)
    : assets(std::move(assetsRoot))
{
    if (!OpenMixer()) {
        Log::Warning("No sound device ({}); playing on the silent dummy driver", SDL_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!OpenMixer()) {
            throw InvalidOperationError(std::string("The audio mixer did not open: ") + Mix_GetError());
        }
    }
    driver = SDL_GetCurrentAudioDriver() != nullptr ? SDL_GetCurrentAudioDriver() : "";
    // The device may open with another rate or channel count than asked for, and
    // RegisterSynthesised renders to the values read here.
    Uint16 format = 0;
    Mix_QuerySpec(&sampleRate, &format, &channels);
    Mix_AllocateChannels(mixerChannels);
    channelOwner.assign(mixerChannels, 0);
    Log::Info("Audio on the {} driver, {} Hz, {} channels", driver, sampleRate, channels);
}

SdlAudioDevice::~SdlAudioDevice()
{
    // Playback stops before any chunk is freed, and chunks are freed before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips) {
        Mix_FreeChunk(clip.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Register(const std::string& name, const std::vector<std::int16_t>& samples)
{
    Clip clip;
    clip.bytes.resize(samples.size() * sizeof(std::int16_t));
    std::memcpy(clip.bytes.data(), samples.data(), clip.bytes.size());
    // The chunk points into clip.bytes without copying; moving the vector into the map below keeps
    // the same buffer, so the pointer stays valid.
    clip.chunk = Mix_QuickLoad_RAW(clip.bytes.data(), static_cast<Uint32>(clip.bytes.size()));
    if (clip.chunk == nullptr) {
        Log::Warning("Clip {} could not be registered: {}", name, Mix_GetError());
        // Returning here leaves a clip already registered under this name untouched.
        return;
    }
    if (const auto old = clips.find(name); old != clips.end()) {
        // A chunk still playing would read freed samples.
        for (int channel = 0; channel < mixerChannels; ++channel) {
            if (Mix_GetChunk(channel) == old->second.chunk) {
                Mix_HaltChannel(channel);
            }
        }
        Mix_FreeChunk(old->second.chunk);
        clips.erase(old);
    }
    clips.emplace(name, std::move(clip));
}

void SdlAudioDevice::RegisterSynthesised(const std::vector<ToneClip>& toneClips)
{
    for (const ToneClip& clip : toneClips) {
        Register(clip.name, ToneSynth::Render(clip, sampleRate, channels));
    }
}

Mix_Chunk* SdlAudioDevice::Find(const std::string& name)
{
    if (const auto found = clips.find(name); found != clips.end()) {
        return found->second.chunk;
    }
    // Remembered failures spare the disk lookup and a repeated warning; clips is searched first,
    // so registering the name later still works.
    if (missing.count(name) != 0) {
        return nullptr;
    }
    const std::filesystem::path file = assets / name;
    Mix_Chunk* chunk = nullptr;
    std::error_code error;
    if (!name.empty() && std::filesystem::is_regular_file(file, error)) {
        chunk = Mix_LoadWAV(file.string().c_str());
    }
    if (chunk == nullptr) {
        Log::Warning("Sound clip {} is not known; it stays silent", name);
        missing.insert(name);
        return nullptr;
    }
    clips.emplace(name, Clip{chunk, {}});
    return chunk;
}

int SdlAudioDevice::Play(const std::string& clip, float volume, bool loop)
{
    Mix_Chunk* chunk = Find(clip);
    if (chunk == nullptr) {
        return -1;
    }
    const int mixerChannel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (mixerChannel < 0 || mixerChannel >= mixerChannels) {
        return -1;
    }
    // A mixer channel keeps its last volume, so it is set on every play.
    Mix_Volume(mixerChannel, MixerVolume(volume));
    const int id = nextId++;
    const int previous = channelOwner[static_cast<std::size_t>(mixerChannel)];
    // Drops the id that last used this channel, so it no longer resolves; the initial owner 0
    // matches no id, since they start at 1.
    mixerChannelOf.erase(previous);
    channelOwner[static_cast<std::size_t>(mixerChannel)] = id;
    mixerChannelOf.emplace(id, mixerChannel);
    return id;
}

int SdlAudioDevice::MixerChannel(int channel) const
{
    const auto found = mixerChannelOf.find(channel);
    if (found == mixerChannelOf.end()) {
        return -1;
    }
    return channelOwner[static_cast<std::size_t>(found->second)] == channel ? found->second : -1;
}

void SdlAudioDevice::Stop(int channel)
{
    if (const int mixerChannel = MixerChannel(channel); mixerChannel >= 0) {
        Mix_HaltChannel(mixerChannel);
    }
}

void SdlAudioDevice::SetVolume(int channel, float volume)
{
    if (const int mixerChannel = MixerChannel(channel); mixerChannel >= 0) {
        Mix_Volume(mixerChannel, MixerVolume(volume));
    }
}

bool SdlAudioDevice::IsPlaying(int channel) const
{
    const int mixerChannel = MixerChannel(channel);
    return mixerChannel >= 0 && Mix_Playing(mixerChannel) != 0;
}

} // namespace platform

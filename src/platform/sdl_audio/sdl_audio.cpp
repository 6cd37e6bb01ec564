// The mixer keeps channel 0 for the music loop and hands the others to effects. Sounds arrive as
// mono 16-bit samples; each is wrapped in a small in-memory WAV so the mixer converts it to the
// device's own format once, when it is loaded.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"

namespace platform {

namespace {

// Plays named sounds through SDL_mixer and goes on answering its callers when there is no device
// to play on. A sound enters through LoadSound, becomes WAV bytes and then a mixer chunk stored
// under its name, which PlayOnce and PlayMusic look up. SetPaused closes the device and opens it
// again, so mute flags, volumes and the music's name are kept here as well as in the mixer. Sounds
// loaded during a pause wait as WAV bytes until the device returns.
constexpr int kMusicChannel = 0;
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;

// Writes the low bytes of v, lowest first, whatever the host's byte order: 44100 (0xAC44) in 4
// bytes gives 44 AC 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

std::vector<std::uint8_t> MonoWav(std::span<const std::int16_t> samples, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + dataBytes);
    const char* riff = "RIFF";
    wav.insert(wav.end(), riff, riff + 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. Three samples give dataBytes 6, a size of 42 and 50 bytes in
    // all.
    PutLe(wav, 36 + dataBytes, 4);
    const char* fmt = "WAVEfmt ";
    wav.insert(wav.end(), fmt, fmt + 8);
    PutLe(wav, 16, 4); // format chunk size
    PutLe(wav, 1, 2);  // PCM
    PutLe(wav, 1, 2);  // mono
    PutLe(wav, static_cast<std::uint32_t>(rate), 4);
    PutLe(wav, static_cast<std::uint32_t>(rate) * 2, 4); // bytes per second
    PutLe(wav, 2, 2);                                    // bytes per frame
    PutLe(wav, 16, 2);                                   // bits per sample
    const char* data = "data";
    wav.insert(wav.end(), data, data + 4);
    PutLe(wav, dataBytes, 4);
    for (std::int16_t s : samples)
        PutLe(wav, static_cast<std::uint16_t>(s), 2);
    return wav;
}

// Adding 0.5 rounds to the nearest step of the mixer's 0 to 128: 0.7 gives 89.6, then 90.1, so 90.
// The clamp also keeps out negative values, which Mix_Volume takes as a query and not a setting.
int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

class SdlAudio final : public Audio {
public:
    SdlAudio() { Open(); }
    // Playback stops before the chunks it reads are freed, and the device closes before its
    // subsystem quits.
    ~SdlAudio() override {
        if (open)
            Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks)
            if (chunk)
                Mix_FreeChunk(chunk);
        if (open)
            Mix_CloseAudio();
        chunks.clear();
        if (ownsSubsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool LoadSound(const std::string& name, std::span<const std::int16_t> samples, int sampleRate) override {
        if (name.empty() || samples.empty() || sampleRate <= 0 || sampleRate > 384000)
            return false;
        // Must be tested before the plain !open case, which keeps no samples.
        if (!open && suspended) {
            // Made into the device's sound when it is back.
            if (auto it = chunks.find(name); it != chunks.end())
                Release(std::exchange(it->second, nullptr));
            // The null entry makes the name known at once, so HasSound and PlayMusic accept it
            // during the pause.
            chunks[name] = nullptr;
            waiting[name] = MonoWav(samples, sampleRate);
            return true;
        }
        if (!open) {
            chunks[name] = nullptr; // remembered, never heard
            return true;
        }
        return Load(name, MonoWav(samples, sampleRate));
    }

    // Needs the device open, since the chunk is converted to its format. The mixer copies what it
    // needs and closes rw itself, so wav may go after the call. On failure an older sound of this
    // name stays in place.
    bool Load(const std::string& name, const std::vector<std::uint8_t>& wav) {
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            LogLine(LogLevel::Warning,
                    "Audio: sound \"" + name + "\" could not be loaded: " + Mix_GetError());
            return false;
        }
        auto it = chunks.find(name);
        if (it != chunks.end()) {
            Release(it->second);
            it->second = chunk;
        } else {
            chunks.emplace(name, chunk);
        }
        return true;
    }

    bool HasSound(const std::string& name) const override { return chunks.count(name) != 0; }

    // False means only that the name is unknown; true does not promise that anything was heard.
    bool PlayOnce(const std::string& name, float volume) override {
        auto it = chunks.find(name);
        if (it == chunks.end())
            return false;
        if (!open)
            return true;
        int channel = FreeEffectsChannel();
        if (channel < 0)
            return true; // every channel busy: this one is dropped, as a crowded mixer does
        // The wanted volume is stored even while muted, so that SetMuted can bring it back.
        channelVolume[static_cast<std::size_t>(channel)] = volume;
        Mix_Volume(channel, effectsMuted ? 0 : MixVolume(volume));
        Mix_PlayChannel(channel, it->second, 0);
        return true;
    }

    bool PlayMusic(const std::string& name, float volume) override {
        auto it = chunks.find(name);
        if (it == chunks.end())
            return false;
        // Noted even with the device closed: SetPaused starts this music when the device returns.
        music = name;
        musicVolume = volume;
        if (open) {
            Mix_Volume(kMusicChannel, musicMuted ? 0 : MixVolume(volume));
            Mix_PlayChannel(kMusicChannel, it->second, -1);
        }
        return true;
    }

    void StopMusic() override {
        // Without this the stopped music would start again after a pause.
        music.clear();
        if (open)
            Mix_HaltChannel(kMusicChannel);
    }

    std::string CurrentMusic() const override { return music; }

    // Muting only sets volumes to 0. Sounds run on, and one still playing when unmuted is heard
    // from where it has got to.
    void SetMuted(AudioPlayer player, bool muted) override {
        if (player == AudioPlayer::Music) {
            musicMuted = muted;
            if (open)
                Mix_Volume(kMusicChannel, muted ? 0 : MixVolume(musicVolume));
            return;
        }
        effectsMuted = muted;
        if (!open)
            return;
        for (int ch = kMusicChannel + 1; ch < channels; ++ch)
            Mix_Volume(ch, muted ? 0 : MixVolume(channelVolume[static_cast<std::size_t>(ch)]));
    }

    bool IsMuted(AudioPlayer player) const override {
        return player == AudioPlayer::Music ? musicMuted : effectsMuted;
    }

    std::string DriverName() const override { return driver; }

    void SetPaused(bool paused) override {
        if (paused == suspended || driver == "silent")
            return;
        suspended = paused;
        if (paused) {
            if (!open)
                return;
            // Effects cut off here are not resumed; music starts again from its beginning.
            Mix_HaltChannel(-1);
            Mix_CloseAudio(); // the device and its thread go
            open = false;
            return;
        }
        // Keep these arguments the same as in OpenMixer: chunks made before the pause are not
        // converted again. After a failure, waiting is left as it was and the next pause and
        // return try again.
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            LogLine(LogLevel::Warning, std::string("Audio: the device did not come back (") + SDL_GetError() +
                                           "); the game stays silent");
            return;
        }
        open = true;
        // Comes before the music restarts, as that music may be among the waiting sounds.
        for (auto& [name, wav] : std::exchange(waiting, {}))
            Load(name, wav);
        // Closing dropped the mixer's channels, so the earlier count, the reservation and the mute
        // are set up anew.
        channels = Mix_AllocateChannels(channels);
        Mix_ReserveChannels(1);
        for (int ch = kMusicChannel + 1; ch < channels; ++ch)
            Mix_Volume(ch, effectsMuted ? 0 : MIX_MAX_VOLUME);
        if (!music.empty())
            PlayMusic(std::string(music), musicVolume);
    }

    bool IsPaused() const override { return suspended; }

private:
    bool OpenMixer() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            // Undoes the init above. While the subsystem stays up, another init only raises its
            // count and would not pick the dummy driver.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void Open() {
        bool ok = OpenMixer();
        if (!ok) {
            LogLine(LogLevel::Warning, std::string("Audio: no sound device (") + SDL_GetError() +
                                           "); playing to the dummy driver");
            // Override priority is needed to win over a driver named in the environment.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            ok = OpenMixer();
        }
        if (!ok) {
            LogLine(LogLevel::Warning, std::string("Audio: the mixer cannot start (") + SDL_GetError() +
                                           "); the game stays silent");
            driver = "silent";
            return;
        }
        open = true;
        ownsSubsystem = true;
        const char* name = SDL_GetCurrentAudioDriver();
        driver = name ? name : "unknown";
        channels = Mix_AllocateChannels(kFirstChannels);
        Mix_ReserveChannels(1); // the music channel is never handed to an effect
        // Sized for the most channels at once, so growing the mixer never outruns it.
        channelVolume.assign(static_cast<std::size_t>(kMostChannels), 1.0f);
    }

    // Takes the lowest idle channel, or doubles the count: with 1 to 15 busy, 16 grows to 32 and
    // channel 16 is returned. At 64 it gives -1.
    int FreeEffectsChannel() {
        for (int ch = kMusicChannel + 1; ch < channels; ++ch)
            if (!Mix_Playing(ch))
                return ch;
        if (channels >= kMostChannels)
            return -1;
        int first = channels;
        channels = Mix_AllocateChannels(std::min(kMostChannels, channels * 2));
        for (int ch = first; ch < channels; ++ch)
            Mix_Volume(ch, effectsMuted ? 0 : MIX_MAX_VOLUME);
        return first < channels ? first : -1;
    }

    // Frees a chunk after stopping every channel that still plays it.
    void Release(Mix_Chunk* chunk) {
        if (!chunk)
            return;
        for (int ch = 0; ch < channels; ++ch)
            if (Mix_GetChunk(ch) == chunk && Mix_Playing(ch))
                Mix_HaltChannel(ch);
        Mix_FreeChunk(chunk);
    }

    bool open = false;
    bool suspended = false; // let go of while the app is in the background
    bool ownsSubsystem = false;
    // "silent" is also a state: SetPaused does nothing then.
    std::string driver;
    int channels = 0;
    // Owns its chunks. Null marks a known name with nothing to play yet, or ever.
    std::map<std::string, Mix_Chunk*> chunks;
    std::map<std::string, std::vector<std::uint8_t>> waiting; // loaded while let go of
    std::vector<float> channelVolume;
    std::string music;
    float musicVolume = 1.0f;
    bool musicMuted = false;
    bool effectsMuted = false;
};

} // namespace

// Having no sound device is not an error here: the caller still gets a working object, only a
// silent one.
std::unique_ptr<Audio> OpenSdlAudio() {
    return std::make_unique<SdlAudio>();
}

} // namespace platform

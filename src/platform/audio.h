#pragma once
// Audio: named sounds made from PCM samples, played once at a volume on the effects player
// (sounds may overlap), and one looping tune on the music player. Each player can be muted: a
// muted player keeps playing, silently, so unmuting the music picks the tune up where it is.
//
// Implementations: SDL2_mixer (src/platform/sdl_audio, OpenSdlAudio) and a silent one that only
// keeps a record of what it was asked to play (src/platform/headless, SilentAudio), used by tests
// and by runs without a sound device.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class AudioPlayer : std::uint8_t { Music, Effects };

class Audio {
public:
    virtual ~Audio() = default;

    // Adds or replaces the sound `name`: mono 16-bit samples at sampleRate samples a second.
    // False when it cannot be used (no samples, a bad rate, or the device refused it).
    virtual bool LoadSound(const std::string& name, std::span<const std::int16_t> samples,
                           int sampleRate) = 0;
    virtual bool HasSound(const std::string& name) const = 0;

    // Plays the sound once on the effects player at volume 0 to 1. False when there is no such
    // sound.
    virtual bool PlayOnce(const std::string& name, float volume) = 0;
    // Loops the sound on the music player (replacing what it played). False when there is no
    // such sound.
    virtual bool PlayMusic(const std::string& name, float volume) = 0;
    virtual void StopMusic() = 0;
    // The tune the music player loops, empty when it plays none.
    virtual std::string CurrentMusic() const = 0;

    virtual void SetMuted(AudioPlayer player, bool muted) = 0;
    virtual bool IsMuted(AudioPlayer player) const = 0;

    // While the app is in the background (minimised or hidden) nothing is heard and the device
    // is let go, so no sound thread wakes; back, the tune starts again. Effects asked for
    // meanwhile are dropped.
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPaused() const = 0;
    // Where the sound goes: an SDL driver name ("pulseaudio", "alsa", "dummy", "disk") or
    // "silent".
    virtual std::string DriverName() const = 0;
};

// The SDL2_mixer audio (kt_platform_audio). When the sound device cannot be opened it falls back
// to SDL's dummy driver, and when even that fails it stays silent; it never fails to start.
std::unique_ptr<Audio> OpenSdlAudio();

// Plays nothing and remembers every request (kt_platform_headless).
class SilentAudio final : public Audio {
public:
    struct Played {
        std::string name;
        float volume = 0;
        bool muted = false; // the effects player was muted, so nothing could be heard
    };
    std::vector<Played> played;

    bool LoadSound(const std::string& name, std::span<const std::int16_t> samples, int sampleRate) override;
    bool HasSound(const std::string& name) const override;
    bool PlayOnce(const std::string& name, float volume) override;
    bool PlayMusic(const std::string& name, float volume) override;
    void StopMusic() override { music.clear(); }
    std::string CurrentMusic() const override { return music; }
    void SetMuted(AudioPlayer player, bool muted) override;
    bool IsMuted(AudioPlayer player) const override;
    std::string DriverName() const override { return "silent"; }
    void SetPaused(bool p) override { paused = p; }
    bool IsPaused() const override { return paused; }

    // How many samples a loaded sound has (0 when absent).
    std::size_t SampleCount(const std::string& name) const;
    // Heard: the sounds played while the effects player was not muted.
    std::vector<std::string> Heard() const;

private:
    struct Sound {
        std::string name;
        std::size_t samples = 0;
        int rate = 0;
    };
    std::vector<Sound> sounds;
    std::string music;
    bool musicMuted = false;
    bool effectsMuted = false;
    bool paused = false;
};

} // namespace platform

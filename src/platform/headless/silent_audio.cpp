/*
 * Plays nothing and keeps a record of what would have been heard. Sounds must be loaded by name
 * before PlayOnce or PlayMusic accepts them; each accepted effect is logged with its volume and
 * the mute state of that moment, which Heard later filters on.
 */
#include <algorithm>

#include "platform/audio.h"

namespace platform {

bool SilentAudio::LoadSound(const std::string& name, std::span<const std::int16_t> samples, int sampleRate) {
    // Refused input leaves a sound already loaded under that name as it was.
    if (name.empty() || samples.empty() || sampleRate <= 0)
        return false;
    for (Sound& s : sounds) {
        if (s.name == name) {
            // Loading a known name again replaces its length and rate, so names stay unique. The
            // samples themselves are not kept.
            s.samples = samples.size();
            s.rate = sampleRate;
            return true;
        }
    }
    sounds.push_back(Sound{name, samples.size(), sampleRate});
    return true;
}

bool SilentAudio::HasSound(const std::string& name) const {
    return std::any_of(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.name == name; });
}

bool SilentAudio::PlayOnce(const std::string& name, float volume) {
    if (!HasSound(name))
        return false;
    // A muted effect still counts as played and returns true. The flag is copied, so unmuting
    // later does not make it appear in Heard. A volume of 1.5 is logged as 1.
    played.push_back(Played{name, std::clamp(volume, 0.0f, 1.0f), effectsMuted});
    return true;
}

bool SilentAudio::PlayMusic(const std::string& name, float /*volume*/) {
    if (!HasSound(name))
        return false;
    music = name;
    return true;
}

void SilentAudio::SetMuted(AudioPlayer player, bool muted) {
    (player == AudioPlayer::Music ? musicMuted : effectsMuted) = muted;
}

bool SilentAudio::IsMuted(AudioPlayer player) const {
    return player == AudioPlayer::Music ? musicMuted : effectsMuted;
}

std::size_t SilentAudio::SampleCount(const std::string& name) const {
    for (const Sound& s : sounds)
        if (s.name == name)
            return s.samples;
    return 0;
}

std::vector<std::string> SilentAudio::Heard() const {
    std::vector<std::string> out;
    for (const Played& p : played)
        if (!p.muted)
            out.push_back(p.name);
    return out;
}

} // namespace platform

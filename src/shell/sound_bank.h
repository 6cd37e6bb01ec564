#pragma once
// The game's sounds, made in code when the game starts: the effects the screens play by name and
// the background tune. Each is mono 16-bit PCM at kSoundRate samples a second.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Audio;
}

namespace SoundBank {

inline constexpr int kSoundRate = 44100;
// The name the background tune is loaded under.
inline constexpr const char* kMusic = "Music";

struct Sound {
    std::string name;
    float volume = 1.0f; // how loud the game plays it, 0 to 1
    std::vector<std::int16_t> samples;
};

// The nine effects ("Popup", "Notification", "Paper", "Boost", "Upgrade", "Collect", "Cash",
// "Purchased", "Rewarded"), in that order.
std::vector<Sound> Effects();
// The same nine names and volumes, without making the sounds (no samples).
std::vector<Sound> EffectList();
// The background tune: a few bars that loop without a seam.
Sound Music();
// Makes one sound by name; an empty sound for a name it does not know.
Sound Make(const std::string& name);

// Making the sounds takes most of a start-up, so it happens once per process, on a worker
// thread: Prepare starts it (and returns at once), Ready says whether it has finished.
void Prepare();
bool Ready();
// Loads every effect and the tune into the audio (replacing sounds of the same names), waiting
// for them to be made if they are not yet.
void LoadInto(platform::Audio& audio);

} // namespace SoundBank

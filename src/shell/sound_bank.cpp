// A tiny synthesiser for the game's sounds. Notes are sine, triangle or softened square and saw
// waves with an attack, an exponential decay and a short release, so nothing clicks; bells add
// the inharmonic partials of a struck bar; paper and drums are shaped noise. Every sound is
// normalised to one peak level, so the volumes of the soundtrack alone decide loudness.
#include "shell/sound_bank.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>

#include "platform/audio.h"
#include "platform/threads.h"

namespace SoundBank {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSoundRate;

enum class Wave { Sine, Triangle, Square, Saw };

double Osc(Wave w, double phase) {
    const double p = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine:
        return std::sin(2 * kPi * p);
    case Wave::Triangle:
        return 1.0 - 4.0 * std::fabs(p - 0.5);
    // The first three odd harmonics only: a square without the harsh top.
    case Wave::Square:
        return (std::sin(2 * kPi * p) + std::sin(6 * kPi * p) / 3 + std::sin(10 * kPi * p) / 5) * 0.9;
    case Wave::Saw:
        return (std::sin(2 * kPi * p) - std::sin(4 * kPi * p) / 2 + std::sin(6 * kPi * p) / 3 -
                std::sin(8 * kPi * p) / 4) *
               0.6;
    }
    return 0;
}

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct Note {
    double start = 0;    // seconds
    double length = 0.2; // seconds, release included
    double freq = 440;
    double freqEnd = 0; // a sweep to this frequency (0: none)
    double amp = 0.5;
    Wave wave = Wave::Sine;
    double attack = 0.005;
    double decay = 6; // per second, exponential
    double release = 0.03;
    double tremolo = 0; // Hz of a gentle loudness wobble (0: none)
};

class Buffer {
public:
    Buffer(double seconds, bool wraps) : data(static_cast<std::size_t>(seconds * kRate)), wrap(wraps) {}

    void Add(const Note& n) {
        const auto first = static_cast<std::int64_t>(n.start * kRate);
        const auto count = static_cast<std::int64_t>(n.length * kRate);
        double phase = 0;
        for (std::int64_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double u = n.length > 0 ? t / n.length : 1;
            double freq = n.freq;
            if (n.freqEnd > 0)
                freq = n.freq * std::pow(n.freqEnd / n.freq, u);
            phase += freq / kRate;
            double env = (t < n.attack ? t / n.attack : 1.0) * std::exp(-n.decay * t);
            const double left = n.length - t;
            if (left < n.release)
                env *= left / n.release;
            if (n.tremolo > 0)
                env *= 0.8 + 0.2 * std::sin(2 * kPi * n.tremolo * t);
            Put(first + i, n.amp * env * Osc(n.wave, phase));
        }
    }

    // A struck bar: the fundamental and two quieter, quicker partials.
    void Bell(double start, double freq, double amp, double length, double decay = 7) {
        Add({start, length, freq, 0, amp, Wave::Sine, 0.002, decay, 0.04});
        Add({start, length * 0.6, freq * 2.756, 0, amp * 0.25, Wave::Sine, 0.001, decay * 2.2, 0.03});
        Add({start, length * 0.35, freq * 5.404, 0, amp * 0.08, Wave::Sine, 0.001, decay * 4, 0.02});
    }

    // Noise through a band (one-pole high- and low-pass), shaped by a smooth hump.
    void Noise(double start, double length, double amp, double lowCut, double highCut, std::uint32_t seed,
               double decay = 0) {
        const auto first = static_cast<std::int64_t>(start * kRate);
        const auto count = static_cast<std::int64_t>(length * kRate);
        const double hp = std::exp(-2 * kPi * lowCut / kRate);
        const double lp = 1 - std::exp(-2 * kPi * highCut / kRate);
        double lowState = 0, highPrev = 0, highState = 0;
        std::uint32_t x = seed ? seed : 1;
        for (std::int64_t i = 0; i < count; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const double white = static_cast<double>(x) / 4294967295.0 * 2 - 1;
            lowState += lp * (white - lowState);
            highState = hp * (highState + lowState - highPrev);
            highPrev = lowState;
            const double u = static_cast<double>(i) / static_cast<double>(count);
            double env = std::sin(kPi * u);
            env *= env;
            if (decay > 0)
                env = std::min(1.0, u * 40) * std::exp(-decay * u * length) * (1 - u);
            Put(first + i, amp * env * highState * 2.5);
        }
    }

    std::vector<std::int16_t> Finish(double peak) {
        double most = 0;
        for (double v : data)
            most = std::max(most, std::fabs(v));
        const double gain = most > 0 ? peak / most : 0;
        std::vector<std::int16_t> out(data.size());
        // Looping sounds wrap their tails instead, so only one-shots get edge fades.
        const std::size_t fade = wrap ? 0 : std::min<std::size_t>(data.size() / 4, 88);
        for (std::size_t i = 0; i < data.size(); ++i) {
            double v = data[i] * gain;
            if (fade > 0) {
                if (i < fade)
                    v *= static_cast<double>(i) / static_cast<double>(fade);
                const std::size_t left = data.size() - 1 - i;
                if (left < fade)
                    v *= static_cast<double>(left) / static_cast<double>(fade);
            }
            out[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        }
        return out;
    }

private:
    void Put(std::int64_t i, double v) {
        const auto n = static_cast<std::int64_t>(data.size());
        if (wrap)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            return;
        data[static_cast<std::size_t>(i)] += v;
    }
    std::vector<double> data;
    bool wrap;
};

constexpr double kEffectPeak = 0.85;

std::vector<std::int16_t> Popup() {
    Buffer b(0.17, false);
    b.Add({0, 0.16, 420, 880, 0.8, Wave::Sine, 0.004, 16, 0.04});
    b.Add({0, 0.12, 840, 1760, 0.15, Wave::Triangle, 0.004, 22, 0.03});
    return b.Finish(kEffectPeak);
}

std::vector<std::int16_t> Notification() {
    // A soft "uh-oh": a step down, rounded squares.
    Buffer b(0.36, false);
    b.Add({0, 0.13, Midi(74), 0, 0.5, Wave::Square, 0.006, 5, 0.03});
    b.Add({0.15, 0.2, Midi(69), 0, 0.5, Wave::Square, 0.006, 6, 0.06});
    return b.Finish(kEffectPeak * 0.9);
}

std::vector<std::int16_t> Paper() {
    // Two swishes of a sheet being slid across a desk.
    Buffer b(0.34, false);
    b.Noise(0, 0.14, 0.9, 1800, 7000, 0x2F6E2B1u);
    b.Noise(0.15, 0.18, 1.0, 1200, 5500, 0x9E3779B9u);
    return b.Finish(kEffectPeak * 0.8);
}

std::vector<std::int16_t> Boost() {
    // A rising whoosh with a wobble, ending in a sparkle.
    Buffer b(0.55, false);
    b.Add({0, 0.42, 220, 880, 0.45, Wave::Saw, 0.02, 1.5, 0.12, 14});
    b.Add({0, 0.42, 440, 1760, 0.25, Wave::Sine, 0.02, 1.5, 0.12, 14});
    b.Bell(0.36, Midi(96), 0.35, 0.19, 12);
    return b.Finish(kEffectPeak);
}

std::vector<std::int16_t> Upgrade() {
    // Up the major chord to the octave.
    Buffer b(0.58, false);
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        b.Add({0.07 * i, 0.12, Midi(notes[i]), 0, 0.45, Wave::Triangle, 0.003, 10, 0.03});
        b.Bell(0.07 * i, Midi(notes[i]), 0.2, 0.12, 12);
    }
    b.Bell(0.21, Midi(84), 0.55, 0.36, 6);
    b.Add({0.21, 0.36, Midi(84), 0, 0.25, Wave::Triangle, 0.003, 6, 0.08});
    return b.Finish(kEffectPeak);
}

std::vector<std::int16_t> Collect() {
    // A little cascade of coins.
    Buffer b(0.52, false);
    const int notes[] = {91, 93, 95, 96, 98, 100};
    for (int i = 0; i < 6; ++i)
        b.Bell(0.055 * i, Midi(notes[i]), 0.45 - 0.03 * i, 0.18, 16);
    return b.Finish(kEffectPeak * 0.9);
}

std::vector<std::int16_t> Cash() {
    // The coin: a quick low note, then the ring.
    Buffer b(0.32, false);
    b.Add({0, 0.065, Midi(83), 0, 0.35, Wave::Square, 0.002, 4, 0.012});
    b.Bell(0.06, Midi(88), 0.7, 0.26, 9);
    return b.Finish(kEffectPeak);
}

std::vector<std::int16_t> Purchased() {
    // An arpeggio up two octaves that settles on a soft chord.
    Buffer b(0.75, false);
    const int notes[] = {67, 72, 76, 79, 84};
    for (int i = 0; i < 5; ++i)
        b.Bell(0.07 * i, Midi(notes[i]), 0.45, 0.22, 9);
    for (int n : {72, 76, 79})
        b.Add({0.35, 0.4, Midi(n), 0, 0.16, Wave::Triangle, 0.02, 4, 0.15});
    return b.Finish(kEffectPeak);
}

std::vector<std::int16_t> Rewarded() {
    // A short fanfare with glitter on top.
    Buffer b(0.95, false);
    const int lead[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        b.Add({0.08 * i, 0.11, Midi(lead[i]), 0, 0.4, Wave::Square, 0.004, 6, 0.03});
    for (int n : {84, 88, 91})
        b.Add({0.26, 0.66, Midi(n), 0, 0.2, Wave::Triangle, 0.01, 3, 0.25, 9});
    const double sparkleAt[] = {0.3, 0.38, 0.47, 0.55, 0.64, 0.72};
    const int sparkle[] = {100, 103, 105, 108, 103, 107};
    for (int i = 0; i < 6; ++i)
        b.Bell(sparkleAt[i], Midi(sparkle[i]), 0.12, 0.14, 18);
    return b.Finish(kEffectPeak);
}

std::vector<std::int16_t> Tune() {
    // Four bars at 120 beats a minute over C, G, Am and F. The buffer wraps, so tails that run
    // past the end sound at the start and the loop has no seam.
    constexpr double kBeat = 0.5;
    constexpr double kBar = 4 * kBeat;
    Buffer b(4 * kBar, true);
    const int roots[4] = {48, 43, 45, 41};
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const int melody[4][8] = {{76, 79, 84, 79, 76, 74, 72, 74},
                              {74, 79, 83, 79, 74, 71, 74, 79},
                              {76, 81, 84, 81, 79, 76, 72, 76},
                              {77, 81, 84, 81, 79, 77, 76, 74}};
    for (int bar = 0; bar < 4; ++bar) {
        const double at = bar * kBar;
        const int r = roots[bar];
        const int bass[4] = {r, r + 7, r + 12, r + 7};
        for (int q = 0; q < 4; ++q)
            b.Add({at + q * kBeat, 0.6, Midi(bass[q]), 0, 0.5, Wave::Triangle, 0.006, 3.5, 0.1});
        // A quiet pad holds the bar's chord, so the plucks never leave a hole.
        for (int n : chords[bar])
            b.Add({at, kBar + 0.15, Midi(n), 0, 0.05, Wave::Triangle, 0.25, 0.3, 0.3, 3});
        for (int e = 0; e < 8; ++e) {
            const double t = at + e * kBeat / 2;
            // Marimba-like lead: a soft sine with a quick woody overtone.
            b.Add({t, 0.34, Midi(melody[bar][e]), 0, 0.3, Wave::Sine, 0.003, 7, 0.08});
            b.Add({t, 0.06, Midi(melody[bar][e]) * 4, 0, 0.05, Wave::Sine, 0.001, 40, 0.02});
            if (e % 2 == 1) {
                for (int n : chords[bar])
                    b.Add({t, 0.14, Midi(n), 0, 0.09, Wave::Triangle, 0.004, 12, 0.04});
                b.Noise(t, 0.035, 0.12, 6000, 12000, 0x1234567u + static_cast<std::uint32_t>(bar * 8 + e),
                        60);
            }
        }
        for (int q : {0, 2})
            b.Add({at + q * kBeat, 0.2, 110, 45, 0.6, Wave::Sine, 0.002, 12, 0.05});
        for (int q : {1, 3})
            b.Noise(at + q * kBeat, 0.12, 0.22, 900, 5000,
                    0xBADC0DEu + static_cast<std::uint32_t>(bar * 4 + q), 25);
    }
    return b.Finish(0.7);
}

struct Entry {
    const char* name;
    float volume;
    std::vector<std::int16_t> (*make)();
};

constexpr Entry kEffects[] = {
    {"Popup", 0.7f, Popup}, {"Notification", 0.8f, Notification}, {"Paper", 0.8f, Paper},
    {"Boost", 0.8f, Boost}, {"Upgrade", 0.8f, Upgrade},           {"Collect", 0.7f, Collect},
    {"Cash", 0.45f, Cash},  {"Purchased", 0.9f, Purchased},       {"Rewarded", 0.9f, Rewarded},
};

} // namespace

std::vector<Sound> Effects() {
    std::vector<Sound> out;
    for (const Entry& e : kEffects)
        out.push_back(Sound{e.name, e.volume, e.make()});
    return out;
}

std::vector<Sound> EffectList() {
    std::vector<Sound> out;
    for (const Entry& e : kEffects)
        out.push_back(Sound{e.name, e.volume, {}});
    return out;
}

Sound Music() {
    return Sound{kMusic, 0.35f, Tune()};
}

Sound Make(const std::string& name) {
    for (const Entry& e : kEffects)
        if (name == e.name)
            return Sound{e.name, e.volume, e.make()};
    if (name == kMusic)
        return Music();
    return Sound{name, 0.0f, {}};
}

namespace {

struct Made {
    std::vector<Sound> effects;
    Sound tune;
};

// Made once per process: a new game scene (or a test) with a new device copies them over.
std::shared_future<std::shared_ptr<const Made>>& Making() {
    static std::shared_future<std::shared_ptr<const Made>> making;
    return making;
}

} // namespace

void Prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Without worker threads the sounds are made on the game thread, when first asked for.
        const std::launch policy = platform::HasWorkerThreads() ? std::launch::async : std::launch::deferred;
        Making() = std::async(policy, [] {
                       return std::make_shared<const Made>(Made{Effects(), Music()});
                   }).share();
    });
}

bool Ready() {
    auto& making = Making();
    // Made, or to be made when asked for (no worker threads).
    return making.valid() && making.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

void LoadInto(platform::Audio& audio) {
    Prepare();
    const std::shared_ptr<const Made> made = Making().get();
    for (const Sound& s : made->effects)
        audio.LoadSound(s.name, s.samples, kSoundRate);
    audio.LoadSound(made->tune.name, made->tune.samples, kSoundRate);
}

} // namespace SoundBank

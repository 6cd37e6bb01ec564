// The synthesised sounds: each one is there, short, loud enough without clipping, free of clicks
// at its edges, and unlike the others; the tune loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "shell/sound_bank.h"

namespace {

double Seconds(const std::vector<std::int16_t>& s) {
    return static_cast<double>(s.size()) / SoundBank::kSoundRate;
}

int Peak(const std::vector<std::int16_t>& s) {
    int most = 0;
    for (std::int16_t v : s)
        most = std::max(most, std::abs(static_cast<int>(v)));
    return most;
}

// Loudness over 10 ms windows, a coarse picture of how a sound moves in time.
std::vector<double> Envelope(const std::vector<std::int16_t>& s) {
    const std::size_t w = SoundBank::kSoundRate / 100;
    std::vector<double> env;
    for (std::size_t i = 0; i + w <= s.size(); i += w) {
        double sum = 0;
        for (std::size_t j = i; j < i + w; ++j)
            sum += static_cast<double>(s[j]) * s[j];
        env.push_back(std::sqrt(sum / static_cast<double>(w)));
    }
    return env;
}

// Zero crossings per second between two samples: a rough pitch (or noisiness).
double Crossings(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n / (static_cast<double>(to - from) / SoundBank::kSoundRate);
}

// What an ear tells sounds apart by, coarsely: length, pitch, whether the pitch climbs or falls,
// and where in the sound its energy sits.
struct Features {
    double seconds, pitch, climb, centre;
};

Features Describe(const std::vector<std::int16_t>& s) {
    const std::size_t n = s.size();
    double weighted = 0, energy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = static_cast<double>(s[i]) * s[i];
        weighted += e * static_cast<double>(i);
        energy += e;
    }
    return {Seconds(s), Crossings(s, 0, n), Crossings(s, n / 2, n) / Crossings(s, 0, n / 2),
            weighted / energy / static_cast<double>(n)};
}

bool Near(double a, double b, double ratio) {
    return a / b < ratio && b / a < ratio;
}

TEST(SoundBankTest, NineNamedEffectsInOrder) {
    std::vector<std::string> names;
    for (const SoundBank::Sound& s : SoundBank::Effects())
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Popup", "Notification", "Paper", "Boost", "Upgrade",
                                               "Collect", "Cash", "Purchased", "Rewarded"}));
}

TEST(SoundBankTest, EffectsAreShortLoudUnclippedAndStartAndEndInSilence) {
    for (const SoundBank::Sound& s : SoundBank::Effects()) {
        SCOPED_TRACE(s.name);
        EXPECT_GE(Seconds(s.samples), 0.1);
        EXPECT_LE(Seconds(s.samples), 1.0);
        const int peak = Peak(s.samples);
        EXPECT_GT(peak, 32767 * 0.5);
        EXPECT_LT(peak, 32767); // never pinned at full scale
        EXPECT_LE(std::abs(s.samples.front()), 200);
        EXPECT_LE(std::abs(s.samples.back()), 200);
        EXPECT_GT(s.volume, 0.0f);
        EXPECT_LE(s.volume, 1.0f);
        // Sound fills the clip: no long silent tail.
        std::vector<double> env = Envelope(s.samples);
        const double loudest = *std::max_element(env.begin(), env.end());
        const auto lastHeard =
            std::find_if(env.rbegin(), env.rend(), [&](double e) { return e > loudest * 0.02; });
        EXPECT_GT(static_cast<double>(env.rend() - lastHeard), env.size() * 0.6);
    }
}

TEST(SoundBankTest, EveryEffectIsTellableFromEveryOther) {
    const std::vector<SoundBank::Sound> all = SoundBank::Effects();
    for (std::size_t a = 0; a < all.size(); ++a) {
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            SCOPED_TRACE(all[a].name + " / " + all[b].name);
            const Features x = Describe(all[a].samples);
            const Features y = Describe(all[b].samples);
            const bool alike = Near(x.seconds, y.seconds, 1.1) && Near(x.pitch, y.pitch, 1.2) &&
                               Near(x.climb, y.climb, 1.4) && std::fabs(x.centre - y.centre) < 0.1;
            EXPECT_FALSE(alike);
        }
    }
}

TEST(SoundBankTest, TuneIsWholeBarsAndLoopsWithoutASeam) {
    SoundBank::Sound tune = SoundBank::Music();
    EXPECT_EQ(tune.name, SoundBank::kMusic);
    EXPECT_NEAR(Seconds(tune.samples), 8.0, 1e-3); // four bars at 120 beats a minute
    EXPECT_LT(Peak(tune.samples), 32767);
    EXPECT_GT(Peak(tune.samples), 32767 * 0.4);
    // Across the loop point the wave steps no more than it does anywhere inside.
    int largestStep = 0;
    for (std::size_t i = 1; i < tune.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(tune.samples[i] - tune.samples[i - 1]));
    EXPECT_LE(std::abs(tune.samples.front() - tune.samples.back()), largestStep);
    // Never silent for long: music all the way through.
    for (double e : Envelope(tune.samples))
        ASSERT_GT(e, 100);
}

TEST(SoundBankTest, MakeByNameMatchesTheBankAndUnknownNamesAreEmpty) {
    EXPECT_EQ(SoundBank::Make("Cash").samples, SoundBank::Effects()[6].samples);
    EXPECT_TRUE(SoundBank::Make("Explosion").samples.empty());
}

TEST(SoundBankTest, LoadIntoPutsEverySoundOnTheDevice) {
    platform::SilentAudio audio;
    SoundBank::LoadInto(audio);
    for (const SoundBank::Sound& s : SoundBank::Effects())
        EXPECT_EQ(audio.SampleCount(s.name), s.samples.size()) << s.name;
    EXPECT_EQ(audio.SampleCount(SoundBank::kMusic), SoundBank::Music().samples.size());
}

} // namespace

/*
 * Measures the samples of synthesized sounds instead of listening to them. Each test asks
 * synth::synthesize for a clip by name, and small helpers turn the samples it returns into a peak
 * level, a length or a rate of sign changes. The tests that walk kClips check limits shared by the
 * whole set and that no two clips are alike; the others check pitch slides and the refusal of
 * unknown names.
 */
#include "frontend/sound/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Every clip the scenes play.
const std::vector<std::string> kClips = {
    "dice_roll",   "pawn_step_1", "pawn_step_2",   "pawn_step_3",  "pawn_killed",
    "pawn_home",   "my_turn",     "opponent_turn", "time_warning", "win",
    "player_join", "player_left", "button_click"};

// Level in decibels relative to full scale: 16384, half of it, gives about -6. Raising the level
// to at least 1 keeps log10 away from zero, so a silent range reads about -90 instead of minus
// infinity.
double dbfs(int level) {
    return 20 * std::log10(std::max(level, 1) / 32767.0);
}

// Largest distance from zero in the half-open range [first, last); an empty range gives 0.
int peakOf(const synth::Samples& samples, std::size_t first, std::size_t last) {
    int peak = 0;
    for (std::size_t i = first; i < last; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

double seconds(const synth::Samples& samples) {
    return static_cast<double>(samples.size()) / synth::kSampleRate;
}

// Sign changes per second over [from, to) seconds: follows the pitch of a clip dominated by one
// tone.
double crossingRate(const synth::Samples& samples, double from, double to) {
    const auto first = static_cast<std::size_t>(from * synth::kSampleRate);
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * synth::kSampleRate));
    int crossings = 0;
    // Starts one past the first sample because each step looks back at its predecessor. Zero
    // counts as positive, so touching it from above is no crossing. A 440 Hz tone crosses about
    // 880 times a second.
    for (std::size_t i = first + 1; i < last; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    return crossings / (to - from);
}

TEST(SynthTest, EveryClipIsShortLoudEnoughAndNeverClips) {
    for (const std::string& clip : kClips) {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(synth::knows(clip));
        const auto samples = synth::synthesize(clip);
        ASSERT_TRUE(samples.has_value());
        ASSERT_FALSE(samples->empty());
        EXPECT_LE(seconds(*samples), 3.0);
        const int peak = peakOf(*samples, 0, samples->size());
        EXPECT_GE(dbfs(peak), -6.0);
        EXPECT_LE(dbfs(peak), -1.0);
        const auto fullScale = [](std::int16_t s) { return s == 32767 || s == -32768; };
        EXPECT_EQ(std::count_if(samples->begin(), samples->end(), fullScale), 0);
    }
}

TEST(SynthTest, EveryClipStartsAndEndsInSilence) {
    // Over its first and last millisecond a clip stays below -20 dBFS: no click at either end.
    constexpr std::size_t kMillisecond = synth::kSampleRate / 1000;
    for (const std::string& clip : kClips) {
        SCOPED_TRACE(clip);
        const synth::Samples samples = *synth::synthesize(clip);
        // Guards the subtraction below against wrapping round and keeps the two measured ends from
        // overlapping.
        ASSERT_GT(samples.size(), 2 * kMillisecond);
        EXPECT_LT(dbfs(peakOf(samples, 0, kMillisecond)), -20.0);
        EXPECT_LT(dbfs(peakOf(samples, samples.size() - kMillisecond, samples.size())), -20.0);
        EXPECT_LE(std::abs(samples.front()), 100);
        EXPECT_LE(std::abs(samples.back()), 100);
    }
}

TEST(SynthTest, ClipsDifferAndAreTheSameEachTime) {
    std::map<synth::Samples, std::string> seen;
    for (const std::string& clip : kClips) {
        const synth::Samples samples = *synth::synthesize(clip);
        EXPECT_EQ(samples, *synth::synthesize(clip)) << clip << " changes between calls";
        // A map refuses a key it already holds and returns the older entry, so on failure
        // where->second names the clip that sounds the same.
        const auto [where, added] = seen.emplace(samples, clip);
        EXPECT_TRUE(added) << clip << " sounds the same as " << where->second;
    }
}

TEST(SynthTest, SlidingSoundsGoTheirWay) {
    struct Case {
        const char* clip;
        bool rises;
    };
    for (const Case& c :
         {Case{"player_join", true}, Case{"player_left", false}, Case{"pawn_killed", false}}) {
        SCOPED_TRACE(c.clip);
        const synth::Samples samples = *synth::synthesize(c.clip);
        const double length = seconds(samples);
        const double early = crossingRate(samples, 0.0, length / 4);
        const double late = crossingRate(samples, length / 4, length / 2);
        // The rate must change by more than a fifth, in the expected direction. From 1000
        // crossings a second, a rising clip has to pass 1200 and a falling one has to drop below
        // about 833; anything between fails one of the two checks.
        EXPECT_EQ(late > early * 1.2, c.rises) << early << " -> " << late;
        EXPECT_EQ(late < early / 1.2, !c.rises) << early << " -> " << late;
    }
}

TEST(SynthTest, UnknownClipsAreRefused) {
    for (const char* clip : {"", "dice", "pawn_step_4", "DICE_ROLL", "win "}) {
        EXPECT_FALSE(synth::knows(clip)) << clip;
        EXPECT_FALSE(synth::synthesize(clip).has_value()) << clip;
    }
}

} // namespace

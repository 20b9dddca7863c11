#pragma once

#include "frontend/sound/synth.h"

#include <cstdint>
#include <vector>

// The pieces the game's sounds are made of: tones with pitch glides, frequency modulation and
// vibrato, band-passed noise, each under its own envelope, mixed into one clip.
namespace synth {

// Rises linearly over `attack` seconds, then decays exponentially with the time constant
// `decay` (seconds to fall to about 37 %).
struct Envelope {
    double attack = 0.002;
    double decay = 0.1;
};

struct Tone {
    double start = 0;  // seconds into the clip
    double length = 0; // seconds; the voice fades out over its last few milliseconds
    double from = 440; // frequency at the start, Hz
    double to = 440;   // frequency after `glide` seconds (an exponential glide)
    double glide = 0;
    double gain = 1;
    Envelope envelope;
    // A modulator at `ratio` times the carrier's frequency, its index decaying from `index`
    // with the time constant `indexDecay` (0: steady). No modulator when `index` is 0.
    double ratio = 1;
    double index = 0;
    double indexDecay = 0;
    // Vibrato: its rate in Hz and its depth as a fraction of the frequency.
    double vibratoRate = 0;
    double vibratoDepth = 0;
};

// White noise through a band-pass between `low` and `high` Hz.
struct Noise {
    double start = 0;
    double length = 0;
    double low = 1000;
    double high = 4000;
    double gain = 1;
    Envelope envelope;
};

// A clip being made: voices are added into a buffer of `seconds`; finish() scales it.
class Mix {
  public:
    // `seed` makes the noise: the same seed, the same clip.
    Mix(double seconds, std::uint32_t seed = 1);

    void add(const Tone& tone);
    void add(const Noise& noise);

    // The mix scaled so that its loudest sample sits at `peakDb` dBFS (below 0), faded in and
    // out over a few milliseconds so that it starts and ends in silence, as 16-bit samples.
    Samples finish(double peakDb) const;

  private:
    std::vector<float> buffer_;
    std::uint32_t noiseState_;
};

} // namespace synth

/*
 * Sums voices into a float buffer and turns the sum into 16-bit samples. Each voice gets a sample
 * range, then a waveform computed sample by sample under an envelope and a release ramp. Noise
 * voices draw on one generator state that runs on from voice to voice, so the order they are added
 * in changes the clip. The level is settled only at the end, from the loudest sample, so a voice's
 * gain counts only relative to the others.
 */
#include "frontend/sound/tone_kit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Each voice's own fade at its end, and the whole clip's fades: short enough to keep a tap's
// edge, long enough that no step in the waveform is heard as a click.
constexpr double kVoiceRelease = 0.004;
constexpr double kClipFadeIn = 0.005;
constexpr double kClipFadeOut = 0.010;

// An attack of 0 never enters the first branch, as t starts at 0, so nothing is divided by it;
// decay must be above 0.
double envelopeAt(const Envelope& envelope, double t) {
    if (t < envelope.attack)
        return t / envelope.attack;
    return std::exp(-(t - envelope.attack) / envelope.decay);
}

// A raised-cosine ramp from 0 to 1 as `t` goes from 0 to `length`.
double ramp(double t, double length) {
    if (t >= length)
        return 1;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

// Counts back from the voice's end: a 0.1 s voice holds 1 until 0.096 s and is at 0.5 by 0.098 s.
double releaseAt(double t, double length) {
    return ramp(std::max(0.0, length - t), kVoiceRelease);
}

// The samples [first, last) that a voice starting at `start` for `length` seconds covers.
struct Span {
    std::size_t first;
    std::size_t last;
};

// Both ends are clamped to the buffer, so a voice past the clip's end gets an empty span. Start
// 0.5 and length 0.25 in a one-second clip give 22050 to 33075.
Span spanOf(double start, double length, std::size_t size) {
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * kSampleRate);
    const auto count = static_cast<std::size_t>(std::max(0.0, length) * kSampleRate);
    return {std::min(first, size), std::min(first + count, size)};
}

} // namespace

// Xorshift never leaves 0, so seed 0 is replaced by 1 and both give the same noise.
Mix::Mix(double seconds, std::uint32_t seed)
    : buffer_(static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate), 0.0f),
      noiseState_(seed == 0 ? 1 : seed) {}

void Mix::add(const Tone& tone) {
    const Span span = spanOf(tone.start, tone.length, buffer_.size());
    double phase = 0;
    double modulatorPhase = 0;
    const double glideRatio = tone.to / tone.from;
    for (std::size_t i = span.first; i < span.last; ++i) {
        const double t = static_cast<double>(i - span.first) / kSampleRate;
        // Without a glide this is 1 throughout, so the tone sounds at `to` and `from` cancels out.
        const double glided = tone.glide > 0 ? std::min(1.0, t / tone.glide) : 1.0;
        double frequency = tone.from * std::pow(glideRatio, glided);
        if (tone.vibratoRate > 0)
            frequency *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoRate * t);
        double modulation = 0;
        if (tone.index > 0) {
            const double index =
                tone.indexDecay > 0 ? tone.index * std::exp(-t / tone.indexDecay) : tone.index;
            modulation = index * std::sin(modulatorPhase);
            modulatorPhase += kTwoPi * frequency * tone.ratio / kSampleRate;
        }
        const double level = tone.gain * envelopeAt(tone.envelope, t) * releaseAt(t, tone.length);
        buffer_[i] += static_cast<float>(level * std::sin(phase + modulation));
        // Summed step by step, since frequency times t would make the phase jump while the pitch
        // changes.
        phase += kTwoPi * frequency / kSampleRate;
    }
}

void Mix::add(const Noise& noise) {
    const Span span = spanOf(noise.start, noise.length, buffer_.size());
    // A band-pass biquad (constant peak gain) centred between the edges.
    const double centre = std::sqrt(noise.low * noise.high);
    // Edges of 1000 and 4000 give a centre of 2000 and a q of 0.67; the floor of 1 Hz keeps q
    // finite when the edges meet.
    const double q = centre / std::max(1.0, noise.high - noise.low);
    const double w = kTwoPi * centre / kSampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = span.first; i < span.last; ++i) {
        // xorshift32: cheap, and the same every time.
        noiseState_ ^= noiseState_ << 13;
        noiseState_ ^= noiseState_ >> 17;
        noiseState_ ^= noiseState_ << 5;
        const double x = static_cast<double>(noiseState_) / 2147483648.0 - 1.0;
        // The filter's x1 coefficient is 0, so that term is left out; x1 is kept only to become
        // x2.
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        const double t = static_cast<double>(i - span.first) / kSampleRate;
        buffer_[i] += static_cast<float>(noise.gain * envelopeAt(noise.envelope, t) *
                                         releaseAt(t, noise.length) * y);
    }
}

Samples Mix::finish(double peakDb) const {
    // Faded first, then scaled: a tap's peak lies within the fade-in.
    std::vector<double> faded(buffer_.size());
    const double seconds = static_cast<double>(buffer_.size()) / kSampleRate;
    double peak = 0;
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        faded[i] = buffer_[i] * ramp(t, kClipFadeIn) * ramp(seconds - t, kClipFadeOut);
        peak = std::max(peak, std::abs(faded[i]));
    }
    Samples samples(buffer_.size(), 0);
    if (peak <= 0)
        return samples;
    // A peakDb of -6 puts the peak at about 16422; anything above -0.1 is held there, just under
    // full scale.
    const double scale = std::pow(10.0, std::min(peakDb, -0.1) / 20) * 32767.0 / peak;
    for (std::size_t i = 0; i < faded.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>(std::clamp(std::round(faded[i] * scale), -32767.0, 32767.0));
    return samples;
}

} // namespace synth

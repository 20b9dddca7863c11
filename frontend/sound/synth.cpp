#include "frontend/sound/synth.h"

#include "frontend/sound/tone_kit.h"

#include <array>
#include <cmath>

namespace synth {

namespace {

// The loudness of most clips; the quiet ones sit a little lower.
constexpr double kPeakDb = -3.0;
constexpr double kSoftPeakDb = -5.0;

// A note's frequency by its MIDI number (69 = A4 = 440 Hz).
double note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A rattle of clicks, each the dice's corner on the board: a noise burst, a small wooden
// resonance and a low knock, coming faster and then settling, softer towards the end.
Samples diceRoll() {
    struct Click {
        double at;
        double gain;
        double ring;
    };
    constexpr std::array<Click, 9> kClicks = {{{0.000, 1.00, 2100},
                                               {0.045, 0.80, 2600},
                                               {0.095, 0.90, 1900},
                                               {0.140, 0.70, 2400},
                                               {0.195, 0.75, 2200},
                                               {0.255, 0.60, 2700},
                                               {0.320, 0.50, 2000},
                                               {0.390, 0.40, 2500},
                                               {0.450, 0.28, 2300}}};
    Mix mix(0.52, 7);
    for (const Click& click : kClicks) {
        mix.add(Noise{.start = click.at,
                      .length = 0.04,
                      .low = 1500,
                      .high = 6000,
                      .gain = click.gain,
                      .envelope = {0.0005, 0.006}});
        mix.add(Tone{.start = click.at,
                     .length = 0.05,
                     .from = click.ring,
                     .to = click.ring,
                     .gain = 0.35 * click.gain,
                     .envelope = {0.0005, 0.010}});
        mix.add(Tone{.start = click.at,
                     .length = 0.06,
                     .from = 320,
                     .to = 240,
                     .glide = 0.03,
                     .gain = 0.30 * click.gain,
                     .envelope = {0.001, 0.015}});
    }
    return mix.finish(kPeakDb);
}

// A soft wooden tap: a pitch that drops at once, an inharmonic overtone and a breath of noise.
Samples pawnStep(double pitch, std::uint32_t seed) {
    Mix mix(0.12, seed);
    mix.add(Tone{.length = 0.12,
                 .from = pitch * 1.35,
                 .to = pitch,
                 .glide = 0.015,
                 .envelope = {0.0015, 0.022}});
    mix.add(Tone{.length = 0.05,
                 .from = pitch * 2.76,
                 .to = pitch * 2.76,
                 .gain = 0.30,
                 .envelope = {0.001, 0.008}});
    mix.add(
        Noise{.length = 0.03, .low = 700, .high = 3000, .gain = 0.5, .envelope = {0.0005, 0.004}});
    return mix.finish(-4.0);
}

// A capture: a bright "bonk" sliding down fast over a dull thump.
Samples pawnKilled() {
    Mix mix(0.5, 11);
    mix.add(Tone{.length = 0.5,
                 .from = 720,
                 .to = 150,
                 .glide = 0.28,
                 .envelope = {0.002, 0.11},
                 .ratio = 1.5,
                 .index = 2.5,
                 .indexDecay = 0.06});
    mix.add(Tone{.length = 0.3,
                 .from = 130,
                 .to = 60,
                 .glide = 0.12,
                 .gain = 0.7,
                 .envelope = {0.002, 0.06}});
    mix.add(
        Noise{.length = 0.06, .low = 150, .high = 900, .gain = 0.6, .envelope = {0.001, 0.015}});
    return mix.finish(kPeakDb);
}

// A bell: an inharmonic shimmer that fades faster than the note, and a partial an octave up.
void bell(Mix& mix, double start, double frequency, double decay, double length, double gain) {
    mix.add(Tone{.start = start,
                 .length = length,
                 .from = frequency,
                 .to = frequency,
                 .gain = gain,
                 .envelope = {0.002, decay},
                 .ratio = 1.4,
                 .index = 0.8,
                 .indexDecay = 0.08});
    mix.add(Tone{.start = start,
                 .length = length,
                 .from = frequency * 2,
                 .to = frequency * 2,
                 .gain = 0.2 * gain,
                 .envelope = {0.002, decay / 2}});
}

// A pawn reached home: a bright chime rising over a major arpeggio.
Samples pawnHome() {
    constexpr std::array<int, 4> kNotes = {84, 88, 91, 96}; // C6 E6 G6 C7
    constexpr double kLength = 1.0;
    Mix mix(kLength, 13);
    for (std::size_t i = 0; i < kNotes.size(); ++i) {
        const double start = 0.075 * static_cast<double>(i);
        const bool last = i + 1 == kNotes.size();
        bell(mix, start, note(kNotes[i]), last ? 0.2 : 0.12, kLength - start, last ? 1.0 : 0.7);
    }
    return mix.finish(kPeakDb);
}

// A warm note: a sine with a touch of its second harmonic through a gentle modulator.
void warmNote(Mix& mix, double start, double frequency, double attack, double decay, double length,
              double gain) {
    mix.add(Tone{.start = start,
                 .length = length,
                 .from = frequency,
                 .to = frequency,
                 .gain = gain,
                 .envelope = {attack, decay},
                 .ratio = 2,
                 .index = 0.6,
                 .indexDecay = 0.1});
}

// The local player's turn: a friendly rising fourth.
Samples myTurn() {
    Mix mix(0.6);
    warmNote(mix, 0.0, note(76), 0.004, 0.09, 0.6, 0.8);   // E5
    warmNote(mix, 0.12, note(81), 0.004, 0.11, 0.48, 1.0); // A5
    return mix.finish(kPeakDb);
}

// Someone else's turn: one soft low note, slow to start.
Samples opponentTurn() {
    Mix mix(0.5);
    mix.add(Tone{.length = 0.5, .from = note(67), .to = note(67), .envelope = {0.015, 0.1}});
    mix.add(Tone{
        .length = 0.5, .from = note(79), .to = note(79), .gain = 0.12, .envelope = {0.015, 0.06}});
    return mix.finish(kSoftPeakDb);
}

// The turn clock runs out: four sharp ticks, tick and tock.
Samples timeWarning() {
    Mix mix(1.0, 17);
    for (int i = 0; i < 4; ++i) {
        const double start = 0.25 * i;
        const double pitch = note(i % 2 == 0 ? 91 : 86); // G6, D6
        mix.add(Tone{.start = start,
                     .length = 0.2,
                     .from = pitch,
                     .to = pitch,
                     .envelope = {0.001, 0.03},
                     .ratio = 1,
                     .index = 1.4,
                     .indexDecay = 0.03});
        mix.add(Noise{.start = start,
                      .length = 0.02,
                      .low = 3000,
                      .high = 8000,
                      .gain = 0.25,
                      .envelope = {0.0005, 0.003}});
    }
    return mix.finish(kPeakDb);
}

// A brassy note: its brightness swells with the attack and mellows as it sustains.
void brass(Mix& mix, double start, double frequency, double decay, double length, double gain,
           double vibrato) {
    mix.add(Tone{.start = start,
                 .length = length,
                 .from = frequency,
                 .to = frequency,
                 .gain = gain,
                 .envelope = {0.012, decay},
                 .ratio = 1,
                 .index = 2.2,
                 .indexDecay = 0.15,
                 .vibratoRate = vibrato > 0 ? 5.5 : 0,
                 .vibratoDepth = vibrato});
}

// The win: a rising call of four notes and a held major chord.
Samples win() {
    constexpr std::array<int, 4> kCall = {67, 72, 76, 79};  // G4 C5 E5 G5
    constexpr std::array<int, 4> kChord = {72, 76, 79, 84}; // C5 E5 G5 C6
    constexpr double kLength = 1.5;
    constexpr double kChordAt = 0.5;
    Mix mix(kLength);
    for (std::size_t i = 0; i < kCall.size(); ++i)
        brass(mix, 0.11 * static_cast<double>(i), note(kCall[i]), 0.07, 0.3, 0.8, 0);
    for (const int midi : kChord)
        brass(mix, kChordAt, note(midi), 0.28, kLength - kChordAt, 0.5, 0.004);
    return mix.finish(kPeakDb);
}

// A short sliding blip, up for someone arriving and down for someone leaving.
Samples blip(double from, double to, double seconds) {
    Mix mix(seconds);
    mix.add(Tone{.length = seconds,
                 .from = from,
                 .to = to,
                 .glide = seconds * 0.5,
                 .envelope = {0.005, seconds / 3.5}});
    mix.add(Tone{.length = seconds,
                 .from = from * 2,
                 .to = to * 2,
                 .glide = seconds * 0.5,
                 .gain = 0.25,
                 .envelope = {0.005, seconds / 5}});
    return mix.finish(kPeakDb);
}

// A button pressed: a short, dry tick with a little body under it, quieter than the game's
// sounds, as it comes with every press.
Samples buttonClick() {
    Mix mix(0.06, 11);
    mix.add(
        Noise{.length = 0.02, .low = 2500, .high = 7000, .gain = 0.6, .envelope = {0.0004, 0.003}});
    mix.add(Tone{.length = 0.05,
                 .from = 1800,
                 .to = 1200,
                 .glide = 0.01,
                 .gain = 0.5,
                 .envelope = {0.0005, 0.008}});
    return mix.finish(kSoftPeakDb);
}

struct Clip {
    std::string_view name;
    Samples (*make)();
};

constexpr std::array<Clip, 13> kClips = {{
    {"dice_roll", diceRoll},
    {"pawn_step_1", [] { return pawnStep(520, 3); }},
    {"pawn_step_2", [] { return pawnStep(600, 5); }},
    {"pawn_step_3", [] { return pawnStep(680, 9); }},
    {"pawn_killed", pawnKilled},
    {"pawn_home", pawnHome},
    {"my_turn", myTurn},
    {"opponent_turn", opponentTurn},
    {"time_warning", timeWarning},
    {"win", win},
    {"player_join", [] { return blip(note(69), note(81), 0.24); }},
    {"player_left", [] { return blip(note(81), note(69), 0.3); }},
    {"button_click", buttonClick},
}};

const Clip* find(std::string_view clip) {
    for (const Clip& known : kClips)
        if (known.name == clip)
            return &known;
    return nullptr;
}

} // namespace

bool knows(std::string_view clip) {
    return find(clip) != nullptr;
}

std::optional<Samples> synthesize(std::string_view clip) {
    const Clip* known = find(clip);
    if (!known)
        return std::nullopt;
    return known->make();
}

} // namespace synth

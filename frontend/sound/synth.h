#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Every sound the game's scenes name, synthesised by code: no sound files.
namespace synth {

inline constexpr int kSampleRate = 44100;

// Mono 16-bit samples at kSampleRate.
using Samples = std::vector<std::int16_t>;

// Whether `clip` is one the game makes.
bool knows(std::string_view clip);

// The samples of `clip`, or nothing for a name it does not know.
std::optional<Samples> synthesize(std::string_view clip);

} // namespace synth

#pragma once

#include "engine/random.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The computer players' script that every client of a room plays from, carried in the room
// property "bt": 100 throws and 100 thinking delays, written as "4,1,6,...;2.137,2.402,..."
// (throws 1 to 6, delays in seconds with a period as the decimal separator).

constexpr int kBotScriptEntries = 100;
// The script arrives from other clients: longer texts and delays out of range are refused.
constexpr std::size_t kMaxBotScriptText = 8 * 1024;
constexpr float kMaxBotDelay = 60.0f;

struct BotScript {
    std::vector<int> throws;
    std::vector<float> delays;
};

// Draws a new script from `random`; delays lie between max(playerTime / 10, 1.5) and
// playerTime * 0.125 seconds.
std::string generateBotMoves(engine::Random& random, double playerTime);

// The script read from `data`. A script that is malformed or too long is refused with one line
// in the log, and nothing is returned: whoever holds the previous script keeps it.
std::optional<BotScript> extractBotMoves(std::string_view data);

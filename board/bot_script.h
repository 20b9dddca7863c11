#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The computer players' script that every client of a room plays from: 100 throws and 100
// thinking delays, written as "4,1,6,...;2.137,2.402,..." (throws 1 to 6, delays in seconds
// with a period as the decimal separator).

constexpr int kBotScriptEntries = 100;
// The script arrives from other clients: longer texts and delays out of range are refused.
constexpr std::size_t kMaxBotScriptText = 8 * 1024;
constexpr float kMaxBotDelay = 60.0f;

// Draws a new script from the running App's random source; delays lie between
// max(playerTime / 10, 1.5) and playerTime * 0.125 seconds.
std::string generateBotMoves();

// Replaces GameManager's botDiceValues and botDelays with the script read from `data`. A
// script that is malformed or too long is refused with one line in the log, and the previous
// lists stay as they were.
void extractBotMoves(std::string_view data);

#pragma once

#include <string>
#include <string_view>

// A computer player's id: "_BOT" and its opponent slot. Written here alone, below the seat
// record that tells a computer seat by it and the room layer that names its bots by it.

inline constexpr std::string_view kBotIdMark = "_BOT";

inline std::string botId(int slot) {
    return std::string(kBotIdMark) + std::to_string(slot);
}

// The mark anywhere in the id, in capitals only, makes a computer player.
inline bool isBotId(std::string_view id) {
    return id.find(kBotIdMark) != std::string_view::npos;
}

#pragma once

#include <cstdint>

// The event codes the clients of a room send each other. Board events replay a human seat's
// throws and moves; match events carry the turn order, readiness, placings and chat.
enum class EnumGame : std::uint8_t {
    DiceRoll = 50,
    PawnMove = 51,
    PawnRemove = 52,
};

enum class EnumPhoton : std::uint8_t {
    BeginPrivateGame = 171,
    NextPlayerTurn = 172,
    StartWithBots = 173,
    StartGame = 174,
    SendChatMessage = 175,
    SendChatEmojiMessage = 176,
    AddFriend = 177,
    FinishedGame = 178,
    ReadyToPlay = 179,
    SetPhotonRecorder = 180, // reserved: never raised, changes nothing
    SetPhotonId = 181,       // reserved: never raised, changes nothing
};

constexpr std::uint8_t code(EnumGame event) {
    return static_cast<std::uint8_t>(event);
}
constexpr std::uint8_t code(EnumPhoton event) {
    return static_cast<std::uint8_t>(event);
}

#pragma once

#include "board/board_state.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A board and its turn as one line of text that a person can type (docs/POSITION.md), e.g.
//   master 2 turn=0 sixes=0 | s0 c1 f0: 20@0+2 -1 20@1+0* 56 | s1 c0 f0: -1 -1 -1 -1
namespace rules {

// Whose turn it is: the seat to move and the sixes it has thrown in a row this turn before
// the throw being played.
struct TurnState {
    int seat = 0;
    int sixes = 0;
    friend bool operator==(const TurnState&, const TurnState&) = default;
};

struct Position {
    BoardState board;
    TurnState turn;
    friend bool operator==(const Position&, const Position&) = default;
};

constexpr std::size_t kMaxPositionText = 1024;
constexpr int kMinPositionSeats = 2;
constexpr int kMaxSixesBeforeThrow = 2;

struct PositionParse {
    std::optional<Position> position;
    std::string error; // what is wrong with the text, when there is no position
};

// Reads a position strictly: every field is range-checked and the board must pass
// checkBoard. The error names the field at fault.
PositionParse parsePosition(std::string_view text);

// The text of a board at rest whose seats sit in the canonical layout
// (BoardState::start); parsePosition gives the same position back.
std::string formatPosition(const BoardState& board, const TurnState& turn);

// "classic", "master" or "quick".
std::string_view modeWord(MyGameMode mode);

} // namespace rules

#pragma once

#include "board/position_text.h"
#include "board/rules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What one throw allows in a position, worked out with the rules core: the movable pawns,
// their scores, the move made without a choice, and each move played to rest on a copy.
namespace rules {

struct MoveReport {
    int pawn = 0;  // pawn number
    int score = 0; // moveScore for the seat to move
    int from = -1; // the named pawn's path index before and after the move
    int to = -1;
    MoveOutcome outcome;
    std::vector<int> captured; // pawns sent back to their bases, in pawn order
    Position after;            // the board at rest and the turn that follows
};

struct ThrowReport {
    Position position;
    int steps = 0;
    bool thirdSix = false; // the third 6 in a row: nothing moves and the turn ends
    MoveList movable;
    std::optional<int> automatic;  // the move made without a choice
    std::optional<int> botMove;    // the move a computer seat makes
    std::vector<MoveReport> moves; // one per movable pawn, in pawn order
    // Nothing moves (a third 6 or no movable pawn): the position with the turn passed on.
    std::optional<Position> passed;
};

// A throw as typed: one digit 1 to 6.
std::optional<int> parseThrow(std::string_view text);

ThrowReport reportThrow(const Position& position, int steps);

// The report as one JSON object on one line; pawns are named by their index in their seat.
std::string reportJson(const ThrowReport& report);

} // namespace rules

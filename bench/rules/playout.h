#pragma once

#include "board/board_state.h"

#include "engine/random.h"

#include <array>
#include <cstdint>

// Whole games of the rules core played by the computer player's choice with seeded throws,
// as a match plays them: a 6 (unless the third in a row), a capture or a pawn home without
// finishing gives another throw; a third 6 or a throw without a movable pawn ends the turn.
class Playout {
  public:
    Playout(MyGameMode mode, int seats, std::uint64_t seed);

    // Plays the current seat's turn to its end and passes the turn to the next seat still
    // playing.
    void playTurn();
    // At most one seat still plays.
    bool over() const { return finishedSeats_ >= board_.seatCount - 1; }

    const rules::BoardState& board() const { return board_; }
    int seat() const { return seat_; }
    int turns() const { return turns_; }
    int moves() const { return moves_; }

  private:
    rules::BoardState board_;
    engine::Random random_;
    int seat_ = 0;
    std::array<bool, rules::kMaxSeats> finished_{};
    int finishedSeats_ = 0;
    int turns_ = 0;
    int moves_ = 0;
};

struct GameResult {
    int turns = 0;
    int moves = 0;
    bool finished = false; // false: stopped at the bound of turns
};

// Some boards freeze (stacked pawns that can never move again), so a game stops after
// `maxTurns` turns and counts as unfinished.
GameResult playGame(MyGameMode mode, int seats, std::uint64_t seed, int maxTurns);

#pragma once

#include "board/board_state.h"

#include <array>
#include <cstdint>
#include <optional>

// The rule book as free functions over a BoardState. The animated pawns call the same
// functions at the same moments (start of a move, arrival of each walking pawn), so a board
// played through them and one played here end alike.
namespace rules {

// Pawns a throw allows, in pawn order.
struct MoveList {
    std::uint8_t count = 0;
    std::array<std::int8_t, kPawnsPerSeat> pawns{};
    int operator[](int i) const { return pawns[static_cast<std::size_t>(i)]; }
    void push(int pawn) { pawns[count++] = static_cast<std::int8_t>(pawn); }
};

// Whether `pawn` may move with a throw of `steps`.
bool canMove(const BoardState& board, int pawn, int steps);
MoveList movablePawns(const BoardState& board, int seat, int steps);

// The move made without a choice: a single movable pawn, or the two halves of one blockade
// (then the half that is not the main pawn). Nothing when the player or the bot must choose.
std::optional<int> automaticChoice(const BoardState& board, const MoveList& movable);

// The computer player's value of moving `pawn` with `steps`; `currentSeat` is the seat whose
// turn it is.
int moveScore(const BoardState& board, int pawn, int steps, int currentSeat);
// The first movable pawn with the highest score; -1 when nothing is movable.
int botChoice(const BoardState& board, const MoveList& movable, int steps, int currentSeat);

// The pawns that walk for a move, in the order they start (and so arrive).
struct Walkers {
    std::uint8_t count = 0;
    std::array<std::int8_t, 2> pawns{};
    bool fromBase = false; // the move takes a pawn from its base to its start cell
};

// Starts a move: a pawn in its base goes to its start cell; a blockade's main pawn walks first,
// then its partner, each by half the throw; a single pawn walks the whole throw. Walking pawns
// leave their cell and already hold their destination. A blockade moves through the pawn that
// is not the main one, whichever half is named. A move that cannot be made at all (no throw, a
// walk past home, a blockade with a throw of 1) changes nothing and has no walkers.
Walkers beginMove(BoardState& board, int pawn, int steps);

struct Arrival {
    bool proceed = true;   // this arrival decides whether the turn goes on
    bool captured = false; // pawns of another seat went back to their bases
    std::uint8_t capturedCount = 0;
    std::array<std::int8_t, kMaxPawns> capturedPawns{}; // in the order they were sent back
    bool formedBlockade = false;
    bool dissolvedBlockade = false;
    bool reachedHome = false; // the pawn stands on its home cell
    bool countedHome = false; // the seat's finished count grew
    bool seatFinished = false;
};

// The arrival of a walking pawn on its destination. `countsHome` is whether this client
// counts a pawn reaching home for its seat: the mover's own client, or every client for a
// computer seat.
Arrival arrive(BoardState& board, int pawn, bool countsHome);

// Sends a pawn back to its base; a paired pawn takes its partner with it. The caller takes
// them off their cell (a capture takes every pawn of the cell it captures, both halves too).
void sendToBase(BoardState& board, int pawn);

// Pawns home that end a seat's game: all four, or the first one in Quick.
constexpr int pawnsToFinish(MyGameMode mode) {
    return mode == MyGameMode::Quick ? 1 : kPawnsPerSeat;
}
bool hasFinished(const BoardState& board, int seat);

// A whole move played to rest: begin, then every arrival in order.
struct MoveOutcome {
    Walkers walkers;
    bool captured = false;
    std::uint8_t capturedCount = 0;
    std::array<std::int8_t, kMaxPawns> capturedPawns{}; // in the order they were sent back
    bool formedBlockade = false;
    bool dissolvedBlockade = false;
    bool homeCounted = false;
    bool seatFinished = false;
    // The seat throws again: a six (that was not the third), a capture, or a pawn home
    // without finishing.
    bool throwsAgain = false;
};
MoveOutcome applyMove(BoardState& board, int pawn, int steps, bool sixGivesAnotherThrow,
                      bool countsHome = true);

} // namespace rules

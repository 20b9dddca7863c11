/*
 * Plays the rules core against itself with seeded throws. playGame repeats playTurn until at most
 * one seat is left or the bound of turns is reached. Within a turn each throw goes through
 * movablePawns, a choice of pawn and applyMove on the same board_.
 */
#include "playout.h"

#include "board/rules.h"

Playout::Playout(MyGameMode mode, int seats, std::uint64_t seed)
    : board_(rules::BoardState::start(mode, seats)), random_(seed) {}

void Playout::playTurn() {
    const int seat = seat_;
    int sixes = 0;
    bool throwsAgain = true;
    while (throwsAgain) {
        const int steps = random_.rangeInclusive(1, 6);
        // Throws of 6, 6, 6 bring the count to 3 and end the turn before the third is moved.
        sixes = steps == 6 ? sixes + 1 : 0;
        if (sixes == 3)
            break;
        const rules::MoveList movable = rules::movablePawns(board_, seat, steps);
        if (movable.count == 0)
            break;
        const auto automatic = rules::automaticChoice(board_, movable);
        const int pawn = automatic ? *automatic : rules::botChoice(board_, movable, steps, seat);
        const rules::MoveOutcome outcome = rules::applyMove(board_, pawn, steps, steps == 6);
        ++moves_;
        if (outcome.seatFinished) {
            finished_[seat] = true;
            ++finishedSeats_;
        }
        throwsAgain = outcome.throwsAgain;
    }
    ++turns_;
    // From seat 2 of 4 this tries 3, 0, 1, then 2 itself, so a lone unfinished seat keeps the
    // turn.
    for (int k = 1; k <= board_.seatCount; ++k) {
        const int next = (seat + k) % board_.seatCount;
        if (!finished_[next]) {
            seat_ = next;
            return;
        }
    }
}

GameResult playGame(MyGameMode mode, int seats, std::uint64_t seed, int maxTurns) {
    Playout game(mode, seats, seed);
    while (!game.over() && game.turns() < maxTurns)
        game.playTurn();
    return {game.turns(), game.moves(), game.over()};
}

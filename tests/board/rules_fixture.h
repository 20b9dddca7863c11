#pragma once

#include "board/rules.h"

#include <initializer_list>

namespace rules_testing {

// A board with pawns placed by hand: each placed pawn joins its cell after those placed before.
struct Position {
    rules::BoardState board;

    Position(MyGameMode mode, int seats) : board(rules::BoardState::start(mode, seats)) {}

    Position& place(int seat, int index, int pathIndex) {
        const int pawn = rules::pawnNumber(seat, index);
        board.pawns[pawn].position = static_cast<std::int8_t>(pathIndex);
        if (pathIndex >= 0)
            board.cells[*board.cellOf(pawn)].add(pawn);
        return *this;
    }
    // Pairs two placed pawns of one seat on one cell; `mainIndex` is the main pawn.
    Position& pair(int seat, int mainIndex, int otherIndex) {
        const int main = rules::pawnNumber(seat, mainIndex);
        const int other = rules::pawnNumber(seat, otherIndex);
        board.pawns[main].partner = static_cast<std::int8_t>(other);
        board.pawns[main].main = true;
        board.pawns[other].partner = static_cast<std::int8_t>(main);
        return *this;
    }
    Position& captured(int seat) {
        board.seats[seat].canEnterHome = true;
        return *this;
    }
    Position& finished(int seat, int count) {
        board.seats[seat].finishedPawns = static_cast<std::uint8_t>(count);
        return *this;
    }
    int pawn(int seat, int index) const { return rules::pawnNumber(seat, index); }
    int at(int seat, int index) const { return board.pawns[pawn(seat, index)].position; }
};

// Path index on `seat`'s path of the cell that is path index `i` on `otherSeat`'s path.
inline int sameCell(const rules::BoardState& board, int otherSeat, int i, int seat) {
    const rules::CellId cell = rules::pathCell(board.seats[otherSeat].slot, i);
    for (int j = 0; j < rules::kPathLength; ++j)
        if (rules::pathCell(board.seats[seat].slot, j) == cell)
            return j;
    return -1;
}

} // namespace rules_testing

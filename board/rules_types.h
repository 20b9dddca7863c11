#pragma once

#include "core/game_types.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The vocabulary of the rules core: seats, pawns, cells and paths of the standard board.
namespace rules {

constexpr int kMaxSeats = 4;
constexpr int kPawnsPerSeat = 4;
constexpr int kMaxPawns = kMaxSeats * kPawnsPerSeat;
constexpr int kSlots = 4;
constexpr int kTrackCells = 52;
constexpr int kHomeColumnCells = 5;
// Start cell, 50 more track cells, the home column, the home cell.
constexpr int kPathLength = 57;
constexpr int kHomeIndex = kPathLength - 1;
// The last six cells of a path: the home column and the home cell.
constexpr int kHomeStretchStart = kPathLength - 6;
// Track cells from one slot's start cell to the next one's.
constexpr int kSlotSpacing = 13;
// A star (safe) cell stands this many steps after each start cell.
constexpr int kStarOffset = 8;

// Cells: 0..51 the shared track in the direction of play (slot s starts at 13 s), then each
// slot's five home-column cells, then the four home cells.
constexpr int kFirstHomeColumnCell = kTrackCells;
constexpr int kFirstHomeCell = kTrackCells + kSlots * kHomeColumnCells;
constexpr int kCellCount = kFirstHomeCell + kSlots;
using CellId = std::uint8_t;

constexpr bool isThrow(int steps) {
    return steps >= 1 && steps <= 6;
}

// A pawn is numbered seat * 4 + index.
constexpr int pawnNumber(int seat, int index) {
    return seat * kPawnsPerSeat + index;
}
constexpr int seatOf(int pawn) {
    return pawn / kPawnsPerSeat;
}
constexpr int indexOf(int pawn) {
    return pawn % kPawnsPerSeat;
}

constexpr CellId trackCell(int slot, int step) {
    return static_cast<CellId>((kSlotSpacing * slot + step) % kTrackCells);
}
constexpr CellId homeColumnCell(int slot, int k) {
    return static_cast<CellId>(kFirstHomeColumnCell + kHomeColumnCells * slot + k);
}
constexpr CellId homeCell(int slot) {
    return static_cast<CellId>(kFirstHomeCell + slot);
}

// The cell at index `i` (0..56) of the path of a pawn whose seat sits in `slot`.
constexpr CellId pathCell(int slot, int i) {
    if (i <= 50)
        return trackCell(slot, i);
    if (i < kHomeIndex)
        return homeColumnCell(slot, i - 51);
    return homeCell(slot);
}

// Safe cells: the start cells, the star cells, and every cell of the home stretches.
constexpr bool isSafeCell(CellId cell) {
    if (cell >= kTrackCells)
        return true;
    const int step = cell % kSlotSpacing;
    return step == 0 || step == kStarOffset;
}

} // namespace rules

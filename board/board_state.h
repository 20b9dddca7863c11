#pragma once

#include "board/rules_types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace rules {

struct PawnState {
    std::int8_t position = -1; // index in its path; -1 in the base
    std::int8_t partner = -1;  // the other pawn of its blockade, -1 when single
    bool main = false;         // formed the blockade by arriving second
};

struct SeatState {
    std::uint8_t slot = 0;
    bool canEnterHome = false; // has captured a pawn of another seat
    std::uint8_t finishedPawns = 0;
};

// The pawns standing on one cell, in order of arrival.
struct CellPawns {
    std::uint8_t count = 0;
    std::array<std::int8_t, kMaxPawns> pawns{};

    bool contains(int pawn) const;
    void add(int pawn);
    // Removes the first occurrence; nothing when absent.
    void remove(int pawn);
    int at(int i) const { return pawns[static_cast<std::size_t>(i)]; }
};

// A whole board: what the rules read and change. Pawns of seats beyond seatCount stay in
// their bases and are never moved.
struct BoardState {
    MyGameMode mode = MyGameMode::Classic;
    std::uint8_t seatCount = 2;
    std::array<SeatState, kMaxSeats> seats{};
    std::array<PawnState, kMaxPawns> pawns{};
    std::array<CellPawns, kCellCount> cells{};

    // Seats in the canonical layout: seat k in slot k; two seats in slots 0 and 2.
    static BoardState start(MyGameMode mode, int seatCount);

    bool captureBeforeHome() const { return mode != MyGameMode::Classic; }
    bool blockades() const { return mode == MyGameMode::Master; }

    bool inBase(int pawn) const { return pawns[pawn].position < 0; }
    bool paired(int pawn) const { return pawns[pawn].partner >= 0; }
    // The cell a pawn stands on (or walks to); nothing while in its base.
    std::optional<CellId> cellOf(int pawn) const;
    CellId pathCellOf(int pawn, int index) const {
        return pathCell(seats[seatOf(pawn)].slot, index);
    }
    int pawnsAtHome(int seat) const;

    friend bool operator==(const BoardState&, const BoardState&);
};

// Every structural rule of a board at rest (no walk under way): each pawn on the board stands
// on its cell exactly once and pawns in their bases on none; pairs are mutual, on one ordinary
// cell, with one main pawn, and only where blockades are played; finished counts do not exceed
// the pawns at home. Returns what is wrong, or nothing.
std::optional<std::string> checkBoard(const BoardState& board);

} // namespace rules

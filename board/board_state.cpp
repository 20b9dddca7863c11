/*
 * Keeps a board in two views that must agree: each pawn's position on its path, and the list of
 * pawns on each cell. cellOf derives the cell from the position, while add and remove touch the
 * lists alone, so code that moves a pawn has to update both. checkBoard compares the two views and
 * then tests the pairs and the finished counts.
 */
#include "board/board_state.h"

#include <algorithm>

namespace rules {

bool CellPawns::contains(int pawn) const {
    return std::find(pawns.begin(), pawns.begin() + count, pawn) != pawns.begin() + count;
}

// A full list drops the pawn without a sign to the caller.
void CellPawns::add(int pawn) {
    if (count < pawns.size())
        pawns[count++] = static_cast<std::int8_t>(pawn);
}

void CellPawns::remove(int pawn) {
    auto end = pawns.begin() + count;
    auto found = std::find(pawns.begin(), end, pawn);
    if (found == end)
        return;
    // Closing the gap keeps the order of arrival: removing 9 from 4, 9, 2 leaves 4, 2. The old
    // last entry stays behind beyond count, so readers must stop at count.
    std::copy(found + 1, end, found);
    --count;
}

BoardState BoardState::start(MyGameMode mode, int seatCount) {
    BoardState board;
    board.mode = mode;
    // Clamped before the narrowing cast, so 0 becomes 1 and 257 becomes the maximum instead of
    // wrapping to 1.
    board.seatCount = static_cast<std::uint8_t>(std::clamp(seatCount, 1, kMaxSeats));
    for (int seat = 0; seat < kMaxSeats; ++seat)
        board.seats[seat].slot = static_cast<std::uint8_t>(board.seatCount == 2 ? seat * 2 : seat);
    return board;
}

std::optional<CellId> BoardState::cellOf(int pawn) const {
    if (inBase(pawn))
        return std::nullopt;
    return pathCellOf(pawn, pawns[pawn].position);
}

int BoardState::pawnsAtHome(int seat) const {
    int home = 0;
    for (int i = 0; i < kPawnsPerSeat; ++i)
        home += pawns[pawnNumber(seat, i)].position == kHomeIndex ? 1 : 0;
    return home;
}

bool operator==(const BoardState& a, const BoardState& b) {
    if (a.mode != b.mode || a.seatCount != b.seatCount)
        return false;
    for (int s = 0; s < kMaxSeats; ++s)
        if (a.seats[s].slot != b.seats[s].slot ||
            a.seats[s].canEnterHome != b.seats[s].canEnterHome ||
            a.seats[s].finishedPawns != b.seats[s].finishedPawns)
            return false;
    for (int p = 0; p < kMaxPawns; ++p)
        if (a.pawns[p].position != b.pawns[p].position ||
            a.pawns[p].partner != b.pawns[p].partner || a.pawns[p].main != b.pawns[p].main)
            return false;
    // Order counts: the same two pawns listed the other way round make the boards unequal. Entries
    // beyond count are leftovers of removals and are not compared.
    for (int c = 0; c < kCellCount; ++c) {
        if (a.cells[c].count != b.cells[c].count)
            return false;
        for (int i = 0; i < a.cells[c].count; ++i)
            if (a.cells[c].at(i) != b.cells[c].at(i))
                return false;
    }
    return true;
}

// Returns the first fault found, and later checks lean on earlier ones having passed.
std::optional<std::string> checkBoard(const BoardState& board) {
    auto pawnName = [](int pawn) {
        return "pawn " + std::to_string(indexOf(pawn)) + " of seat " + std::to_string(seatOf(pawn));
    };
    if (board.seatCount < 1 || board.seatCount > kMaxSeats)
        return "the number of seats must be 1 to 4";
    std::array<int, kMaxPawns> seen{};
    for (int c = 0; c < kCellCount; ++c) {
        const CellPawns& cell = board.cells[c];
        // Must precede the loop below, which would otherwise read past the end of the array.
        if (cell.count > kMaxPawns)
            return "cell " + std::to_string(c) + " holds too many pawns";
        for (int i = 0; i < cell.count; ++i) {
            const int pawn = cell.at(i);
            if (pawn < 0 || pawn >= kMaxPawns)
                return "cell " + std::to_string(c) + " names no pawn";
            // A pawn in its base has no cell, and an empty optional equals no cell number, so
            // listing such a pawn is refused here as well.
            if (board.cellOf(pawn) != static_cast<CellId>(c))
                return pawnName(pawn) + " is listed on cell " + std::to_string(c) +
                       " but does not stand there";
            ++seen[pawn];
        }
    }
    for (int pawn = 0; pawn < kMaxPawns; ++pawn) {
        const PawnState& state = board.pawns[pawn];
        if (state.position < -1 || state.position > kHomeIndex)
            return pawnName(pawn) + " has no such path index";
        if (seatOf(pawn) >= board.seatCount && state.position != -1)
            return pawnName(pawn) + " belongs to no seat of the match but is on the board";
        // The lists were already shown to name pawns only on their own cells, so 0 here means the
        // pawn is missing and 2 that it is listed twice.
        if (!board.inBase(pawn) && seen[pawn] != 1)
            return pawnName(pawn) + " must be listed once on its cell";
        if (!board.paired(pawn)) {
            if (state.main)
                return pawnName(pawn) + " is marked main without a partner";
            continue;
        }
        const int partner = state.partner;
        // The range test comes first because the partner is then used as an index; paired() has
        // already ruled out negative values.
        if (partner >= kMaxPawns || partner == pawn || board.pawns[partner].partner != pawn)
            return pawnName(pawn) + " is paired with a pawn that is not paired with it";
        if (!board.blockades())
            return "blockades exist only in Master";
        if (seatOf(partner) != seatOf(pawn))
            return pawnName(pawn) + " is paired with another seat's pawn";
        // Ruling out the base here is what lets the next check dereference cellOf.
        if (board.inBase(pawn) || board.cellOf(pawn) != board.cellOf(partner))
            return pawnName(pawn) + " and its partner stand on different cells";
        if (isSafeCell(*board.cellOf(pawn)))
            return pawnName(pawn) + " is paired on a safe cell";
        // Equal flags mean that both pawns are main or neither is.
        if (state.main == board.pawns[partner].main)
            return pawnName(pawn) + "'s pair needs exactly one main pawn";
    }
    // Only an excess is refused: 2 finished with 3 at home passes, 3 finished with 2 at home does
    // not.
    for (int seat = 0; seat < board.seatCount; ++seat)
        if (board.seats[seat].finishedPawns > board.pawnsAtHome(seat))
            return "seat " + std::to_string(seat) +
                   " counts more finished pawns than stand at home";
    return std::nullopt;
}

} // namespace rules

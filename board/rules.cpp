/*
 * Decides which pawns a throw may move, picks one for a computer player, and plays a move out on
 * the board it is given. movablePawns builds the list that automaticChoice and botChoice choose
 * from, and these only read the board. applyMove then changes it in two stages: beginMove takes
 * walkers off their cells and sets their new positions, and arrive puts each one down and settles
 * pairs, captures and pawns home. Between the stages the positions and the cell lists disagree, so
 * each walker has to arrive. Neither stage asks canMove; callers must do so first.
 */
#include "board/rules.h"

namespace rules {

namespace {

// The first pawn on a cell is paired: the cell holds a blockade's pawns, earliest first.
bool firstIsPaired(const BoardState& board, const CellPawns& cell) {
    return cell.count > 0 && board.paired(cell.at(0));
}

// How far a pawn walks for a throw: a blockade walks half.
int distance(const BoardState& board, int pawn, int steps) {
    return board.paired(pawn) ? steps / 2 : steps;
}

int countOfSeat(const CellPawns& cell, int seat) {
    int count = 0;
    for (int i = 0; i < cell.count; ++i)
        count += seatOf(cell.at(i)) == seat ? 1 : 0;
    return count;
}

} // namespace

bool canMove(const BoardState& board, int pawn, int steps) {
    if (!isThrow(steps))
        return false;
    const PawnState& state = board.pawns[pawn];
    // For a pawn in its base the six decides alone, whatever stands on its start cell.
    if (board.inBase(pawn))
        return steps == 6;
    if (board.paired(pawn) && steps % 2 != 0)
        return false;
    const int d = distance(board, pawn, steps);
    const int at = state.position;

    // The bound keeps the index inside the path, because a walk beyond home is refused only
    // further down. The landing cell comes before the path since a blockade there is judged by who
    // is landing.
    if (at + d < kPathLength) {
        const CellPawns& target = board.cells[board.pathCellOf(pawn, at + d)];
        if (target.count == 2 && firstIsPaired(board, target)) {
            if (!board.paired(pawn))
                return false;
            // A blockade may land on another seat's blockade.
            return seatOf(target.at(0)) != seatOf(pawn);
        }
    }
    // The last cell of the walk is included, and a blockade of any seat stops the pawn, its own
    // seat's too. A blockade throwing 6 looks at 3 cells.
    for (int i = 1; i <= d; ++i) {
        if (at + i >= kPathLength)
            break;
        const CellPawns& passed = board.cells[board.pathCellOf(pawn, at + i)];
        if (passed.count >= 2 && firstIsPaired(board, passed))
            return false;
    }
    if (at == kHomeIndex)
        return false;
    if (at + d > kHomeIndex)
        return false;
    // Where a capture is required first, the home stretch stays closed until arrive sets
    // canEnterHome on a capture.
    if (at + d >= kHomeStretchStart && board.captureBeforeHome() &&
        !board.seats[seatOf(pawn)].canEnterHome)
        return false;
    return true;
}

MoveList movablePawns(const BoardState& board, int seat, int steps) {
    MoveList list;
    // The ascending order matters to the readers of the list: automaticChoice looks at the second
    // entry, and botChoice lets the earlier pawn win a tie.
    for (int i = 0; i < kPawnsPerSeat; ++i)
        if (canMove(board, pawnNumber(seat, i), steps))
            list.push(pawnNumber(seat, i));
    return list;
}

std::optional<int> automaticChoice(const BoardState& board, const MoveList& movable) {
    if (movable.count == 1)
        return movable[0];
    if (movable.count == 2) {
        // Two halves of a blockade make the same move, so there is nothing to choose. For a list
        // of pawns 0 and 1, the answer is 0 if pawn 1 is the main one, otherwise 1.
        const int last = movable[1];
        if (board.paired(last) && board.pawns[last].partner == movable[0])
            return board.pawns[last].main ? static_cast<int>(board.pawns[last].partner) : last;
    }
    return std::nullopt;
}

// The first case that matches sets the score, so the order of the tests is part of the rule.
// Stepping from an unsafe cell to a safe one gives 400 even if an own pawn stands there, which
// would give 700 further down.
int moveScore(const BoardState& board, int pawn, int steps, int currentSeat) {
    if (!isThrow(steps))
        return 0;
    if (board.inBase(pawn))
        return steps == 6 ? 300 : 0;
    if (board.mode == MyGameMode::Quick && board.seats[currentSeat].canEnterHome)
        return 500;
    const int at = board.pawns[pawn].position;
    const int target = at + distance(board, pawn, steps);
    if (target == kHomeIndex)
        return 1000;
    const bool currentSafe = isSafeCell(board.pathCellOf(pawn, at));
    if (target > kHomeIndex)
        return currentSafe ? -100 : 0;
    const CellId targetCell = board.pathCellOf(pawn, target);
    if (!currentSafe && isSafeCell(targetCell))
        return 400;
    const CellPawns& there = board.cells[targetCell];
    bool own = false;
    bool other = false;
    for (int i = 0; i < there.count; ++i) {
        // A blockade's throw of 1 halves to 0 and makes the target its own cell, so the pawn must
        // not count itself.
        if (there.at(i) == pawn)
            continue;
        (seatOf(there.at(i)) == seatOf(pawn) ? own : other) = true;
    }
    if (own)
        return 700;
    if (other)
        return 500;
    if (currentSafe)
        return -100;
    return 0;
}

int botChoice(const BoardState& board, const MoveList& movable, int steps, int currentSeat) {
    if (movable.count == 0)
        return -1;
    int best = movable[0];
    int bestScore = moveScore(board, best, steps, currentSeat);
    for (int i = 1; i < movable.count; ++i) {
        const int score = moveScore(board, movable[i], steps, currentSeat);
        // Only a strictly higher score replaces the choice: 400, 700 and 700 give the second pawn.
        if (score > bestScore) {
            best = movable[i];
            bestScore = score;
        }
    }
    return best;
}

Walkers beginMove(BoardState& board, int pawn, int steps) {
    Walkers walkers;
    auto walk = [&](int walker, int d) {
        // The cell is found from the position, so the pawn must be removed before its position
        // changes.
        if (auto cell = board.cellOf(walker))
            board.cells[*cell].remove(walker);
        board.pawns[walker].position = static_cast<std::int8_t>(board.pawns[walker].position + d);
        walkers.pawns[walkers.count++] = static_cast<std::int8_t>(walker);
    };
    if (!isThrow(steps))
        return walkers;
    if (board.inBase(pawn)) {
        board.pawns[pawn].position = 0;
        walkers.pawns[walkers.count++] = static_cast<std::int8_t>(pawn);
        walkers.fromBase = true;
        return walkers;
    }
    if (board.paired(pawn)) {
        const int mover = board.pawns[pawn].main ? board.pawns[pawn].partner : pawn;
        const int mainPawn = board.pawns[mover].partner;
        const int d = steps / 2;
        if (d == 0 || board.pawns[mover].position + d > kHomeIndex)
            return walkers;
        // The main pawn must arrive first. On an ordinary cell it settles the captures for both;
        // on a safe cell it dissolves the pair, so the second pawn arrives as a single one.
        walk(mainPawn, d);
        walk(mover, d);
        return walkers;
    }
    if (board.pawns[pawn].position + steps > kHomeIndex)
        return walkers;
    walk(pawn, steps);
    return walkers;
}

void sendToBase(BoardState& board, int pawn) {
    PawnState& state = board.pawns[pawn];
    state.position = -1;
    // A second call for the other half finds no partner and only repeats the reset, so arrive can
    // go through both halves of a captured blockade one by one.
    if (state.partner >= 0) {
        PawnState& partner = board.pawns[state.partner];
        partner.partner = -1;
        partner.main = false;
        partner.position = -1;
    }
    state.partner = -1;
    state.main = false;
}

Arrival arrive(BoardState& board, int pawn, bool countsHome) {
    Arrival result;
    if (board.inBase(pawn)) {
        result.proceed = false;
        return result;
    }
    const CellId cellId = *board.cellOf(pawn);
    CellPawns& cell = board.cells[cellId];
    cell.add(pawn);
    PawnState& self = board.pawns[pawn];
    if (board.paired(pawn) && !self.main) {
        result.proceed = false;
        return result;
    }

    const int seat = seatOf(pawn);
    if (isSafeCell(cellId)) {
        if (board.paired(pawn)) {
            PawnState& partner = board.pawns[self.partner];
            partner.partner = -1;
            partner.main = false;
            self.partner = -1;
            self.main = false;
            result.dissolvedBlockade = true;
            // The partner arrives next as a single pawn and carries the turn on.
            result.proceed = false;
        }
    } else if (cell.count >= 2) {
        // The arriving pawn was added last, so the loop starts just below it. Going down means
        // that removing entry i does not shift those still to be visited.
        for (int i = cell.count - 2; i >= 0; --i) {
            const int other = cell.at(i);
            if (seatOf(other) == seat) {
                // Pair only with a pawn that is not already half of a blockade.
                if (board.blockades() && !board.paired(pawn) && !board.paired(other)) {
                    // The newcomer becomes the main pawn. Once its partner is set, the test above
                    // fails for further own pawns, so one arrival forms at most one pair.
                    self.partner = static_cast<std::int8_t>(other);
                    self.main = true;
                    board.pawns[other].partner = static_cast<std::int8_t>(pawn);
                    board.pawns[other].main = false;
                    result.formedBlockade = true;
                }
                continue;
            }
            // Without blockades, two pawns of one seat protect each other and only a lone pawn is
            // captured; with blockades, both go back.
            if (countOfSeat(cell, seatOf(other)) == 1 || board.blockades()) {
                board.seats[seat].canEnterHome = true;
                sendToBase(board, other);
                cell.remove(other);
                result.captured = true;
                result.capturedPawns[result.capturedCount++] = static_cast<std::int8_t>(other);
            }
        }
    }

    if (self.position == kHomeIndex) {
        result.reachedHome = true;
        if (countsHome) {
            SeatState& owner = board.seats[seat];
            ++owner.finishedPawns;
            result.countedHome = true;
            // Equality reports the finish once, on the pawn that completes the count; in Quick
            // that is when 0 becomes 1.
            if (owner.finishedPawns == pawnsToFinish(board.mode)) {
                result.seatFinished = true;
                result.proceed = false;
            }
        }
    }
    return result;
}

bool hasFinished(const BoardState& board, int seat) {
    return board.seats[seat].finishedPawns >= pawnsToFinish(board.mode);
}

MoveOutcome applyMove(BoardState& board, int pawn, int steps, bool sixGivesAnotherThrow,
                      bool countsHome) {
    MoveOutcome outcome;
    outcome.walkers = beginMove(board, pawn, steps);
    bool nextShot = sixGivesAnotherThrow;
    for (int i = 0; i < outcome.walkers.count; ++i) {
        const Arrival arrival = arrive(board, outcome.walkers.pawns[i], countsHome);
        outcome.captured = outcome.captured || arrival.captured;
        for (int k = 0; k < arrival.capturedCount; ++k)
            outcome.capturedPawns[outcome.capturedCount++] = arrival.capturedPawns[k];
        outcome.formedBlockade = outcome.formedBlockade || arrival.formedBlockade;
        outcome.dissolvedBlockade = outcome.dissolvedBlockade || arrival.dissolvedBlockade;
        outcome.homeCounted = outcome.homeCounted || arrival.countedHome;
        // Every walker arrives, even after its seat has finished.
        outcome.seatFinished = outcome.seatFinished || arrival.seatFinished;
        if (arrival.captured || arrival.countedHome)
            nextShot = true;
    }
    // Finishing outweighs a six, a capture or the pawn home that caused it.
    outcome.throwsAgain = nextShot && !outcome.seatFinished;
    return outcome;
}

} // namespace rules

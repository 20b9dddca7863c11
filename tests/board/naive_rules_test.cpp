/*
 * Checks the rules' canMove against a second, slower judgement of the same moves. NaiveBoard works
 * out legality from the board state by listing the cells a move crosses and the pawns standing
 * there. The test plays random games through movablePawns and applyMove, and before each move asks
 * both sides about every pawn of one seat and every throw from 1 to 6.
 */
#include "board/rules.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Legality written again, plainly and slowly, from the rule text: the list of cells a move
// crosses, and who stands on each.
struct NaiveBoard {
    // Held by reference, so a judgement reads the board as it stands and the board must outlive
    // this object.
    const rules::BoardState& board;

    std::vector<int> standing(rules::CellId cell) const {
        std::vector<int> pawns;
        for (int i = 0; i < board.cells[cell].count; ++i)
            pawns.push_back(board.cells[cell].at(i));
        return pawns;
    }
    bool isBlockade(rules::CellId cell) const {
        const auto pawns = standing(cell);
        return pawns.size() >= 2 && board.pawns[pawns[0]].partner >= 0;
    }
    bool legal(int pawn, int steps) const {
        const auto& p = board.pawns[pawn];
        // Position -1 is the base, where the throw alone decides; the start cell is not looked at.
        if (p.position == -1)
            return steps == 6;
        const bool pairedPawn = p.partner != -1;
        if (pairedPawn && steps % 2 == 1)
            return false;
        // A blockade walks half its throw, so a 4 crosses two cells.
        const int walk = pairedPawn ? steps / 2 : steps;
        const int slot = board.seats[rules::seatOf(pawn)].slot;
        const int last = rules::kPathLength - 1;
        std::vector<rules::CellId> crossed;
        for (int i = 1; i <= walk && p.position + i <= last; ++i)
            crossed.push_back(rules::pathCell(slot, p.position + i));
        if (p.position + walk <= last) {
            // The target comes first because it is also the last crossed cell, and the loop below
            // would refuse a blockade there even to another seat's blockade.
            const auto target = standing(rules::pathCell(slot, p.position + walk));
            if (target.size() == 2 && board.pawns[target[0]].partner != -1)
                return pairedPawn && rules::seatOf(target[0]) != rules::seatOf(pawn);
        }
        for (rules::CellId cell : crossed)
            if (isBlockade(cell))
                return false;
        if (p.position == last || p.position + walk > last)
            return false;
        // With last at 56 the stretch begins at 51, so a pawn on 50 enters it with a 1.
        const bool entersHomeStretch = p.position + walk >= last - 5;
        return !(entersHomeStretch && board.mode != MyGameMode::Classic &&
                 !board.seats[rules::seatOf(pawn)].canEnterHome);
    }
};

TEST(NaiveRulesTest, LegalityAgreesWithAPlainRewriteOnPlayedBoards) {
    std::mt19937 random(99);
    long compared = 0;
    for (MyGameMode mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick}) {
        for (int seats = 2; seats <= 4; ++seats) {
            for (int game = 0; game < 30; ++game) {
                auto board = rules::BoardState::start(mode, seats);
                for (int move = 0; move < 400; ++move) {
                    const int seat = static_cast<int>(random() % seats);
                    const NaiveBoard naive{board};
                    for (int pawn = rules::pawnNumber(seat, 0);
                         pawn < rules::pawnNumber(seat + 1, 0); ++pawn)
                        for (int steps = 1; steps <= 6; ++steps, ++compared)
                            ASSERT_EQ(rules::canMove(board, pawn, steps), naive.legal(pawn, steps))
                                << "pawn " << pawn << " steps " << steps << " move " << move;
                    const int steps = static_cast<int>(random() % 6) + 1;
                    const auto movable = rules::movablePawns(board, seat, steps);
                    if (movable.count > 0)
                        rules::applyMove(board, movable[static_cast<int>(random() % movable.count)],
                                         steps, false);
                }
            }
        }
    }
    // Four pawns and six throws give 24 checks a move, over 3 * 3 * 30 games of 400 moves; the
    // floor guards against loops that ran empty.
    EXPECT_GT(compared, 100000);
}

} // namespace

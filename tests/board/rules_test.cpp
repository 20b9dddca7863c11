/*
 * Checks the board rules against positions built by hand: whether a pawn may move, what a move
 * captures, pairs, splits or finishes, and what it scores for the bot. The tables chain calls on
 * Position, where the order of place calls sets the order of pawns on a cell. checkBoard then
 * looks for broken invariants and returns nothing on a sound board. Random games run the same
 * calls in the order of a real turn: movablePawns, applyMove, then the next throw or seat.
 */
#include "board/rules.h"
#include "tests/board/rules_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using rules::pawnNumber;
using rules_testing::Position;
constexpr auto Classic = MyGameMode::Classic;
constexpr auto Master = MyGameMode::Master;
constexpr auto Quick = MyGameMode::Quick;

// Two seats: seat 0 starts on track cell 0, seat 1 on track cell 26, so seat 1's path index j
// is seat 0's path index j + 26 (for j up to 24).
constexpr int seat1(int seat0Index) {
    // The offset works both ways because 26 is half of 52: seat1(12) is 38 and seat1(26) is 0.
    // Avoid index 25, which gives 51, where seat 1 has already left the track.
    return (seat0Index + 26) % 52;
}

struct LegalityCase {
    const char* what;
    Position position;
    int pawn;
    int steps;
    bool movable;
};

// Index 50 is the last track cell and 56 is home: from 48 a 2 is free, while a 3 enters the home
// column and needs a capture outside classic mode. A blockade walks half its throw, so from 10 a 4
// reaches 12. The case with three pawns depends on the order of place: pawn 2 arrives first and is
// single, so the pair behind it does not close the cell.
TEST(RulesTest, Legality) {
    const LegalityCase cases[] = {
        {"leaves the base with a 6", Position(Classic, 2), 0, 6, true},
        {"stays in the base without a 6", Position(Classic, 2), 0, 5, false},
        {"leaves over an occupied start cell",
         Position(Classic, 2).place(1, 0, seat1(0)).place(1, 1, seat1(0)), 0, 6, true},
        {"lands exactly home", Position(Classic, 2).place(0, 0, 53), 0, 3, true},
        {"may not pass home", Position(Classic, 2).place(0, 0, 53), 0, 4, false},
        {"never moves from home", Position(Classic, 2).place(0, 0, 56), 0, 1, false},
        {"home column needs a capture first", Position(Quick, 2).place(0, 0, 48), 0, 3, false},
        {"home itself needs a capture first", Position(Master, 2).place(0, 0, 52), 0, 4, false},
        {"track before the home column is free", Position(Quick, 2).place(0, 0, 48), 0, 2, true},
        {"home column after a capture", Position(Quick, 2).place(0, 0, 48).captured(0), 0, 3, true},
        {"classic has no such rule", Position(Classic, 2).place(0, 0, 48), 0, 3, true},
        {"blockade moves on an even throw",
         Position(Master, 2).place(0, 0, 10).place(0, 1, 10).pair(0, 1, 0), 0, 4, true},
        {"blockade not on an odd throw",
         Position(Master, 2).place(0, 0, 10).place(0, 1, 10).pair(0, 1, 0), 1, 3, false},
        {"a blockade blocks a passing pawn",
         Position(Master, 2)
             .place(0, 0, 10)
             .place(1, 0, seat1(12))
             .place(1, 1, seat1(12))
             .pair(1, 1, 0),
         0, 4, false},
        {"an own blockade blocks too",
         Position(Master, 2).place(0, 0, 10).place(0, 1, 12).place(0, 2, 12).pair(0, 2, 1), 0, 3,
         false},
        {"a single may not land on a blockade",
         Position(Master, 2)
             .place(0, 0, 10)
             .place(1, 0, seat1(12))
             .place(1, 1, seat1(12))
             .pair(1, 1, 0),
         0, 2, false},
        {"a blockade may land on another seat's blockade",
         Position(Master, 2)
             .place(0, 0, 10)
             .place(0, 1, 10)
             .pair(0, 1, 0)
             .place(1, 0, seat1(12))
             .place(1, 1, seat1(12))
             .pair(1, 1, 0),
         0, 4, true},
        {"but not on its own",
         Position(Master, 2)
             .place(0, 0, 10)
             .place(0, 1, 10)
             .pair(0, 1, 0)
             .place(0, 2, 12)
             .place(0, 3, 12)
             .pair(0, 3, 2),
         0, 4, false},
        {"three pawns headed by a single do not block",
         Position(Master, 2)
             .place(0, 0, 10)
             .place(1, 2, seat1(12))
             .place(1, 0, seat1(12))
             .place(1, 1, seat1(12))
             .pair(1, 1, 0),
         0, 4, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::canMove(c.position.board, c.pawn, c.steps), c.movable) << c.what;
}

TEST(RulesTest, LeavingTheBaseOnlyReachesTheStartCellAndCapturesNothing) {
    Position p(Classic, 2);
    p.place(1, 0, seat1(0));
    // The last argument says that the throw was a 6. With no capture it is the only source of the
    // further throw expected below.
    const auto outcome = rules::applyMove(p.board, p.pawn(0, 0), 6, true);
    EXPECT_TRUE(outcome.walkers.fromBase);
    EXPECT_EQ(p.at(0, 0), 0);
    EXPECT_EQ(p.at(1, 0), seat1(0));
    EXPECT_FALSE(outcome.captured);
    EXPECT_TRUE(outcome.throwsAgain); // the six
    EXPECT_EQ(rules::checkBoard(p.board), std::nullopt);
}

struct CaptureCase {
    const char* what;
    Position position;
    int pawn;
    int steps;
    std::vector<int> sentHome; // pawn numbers back in their bases afterwards
    int pawnsOnTarget;
};

// Classic and quick spare two pawns of one seat on a cell, master does not. Cell 8 stands for the
// safe cells and 13 for the start cells; there the mover joins the other pawn and both stay,
// giving 2.
TEST(RulesTest, Captures) {
    const CaptureCase cases[] = {
        {"one pawn of another seat",
         Position(Classic, 2).place(0, 0, 3).place(1, 0, seat1(5)),
         0,
         2,
         {pawnNumber(1, 0)},
         1},
        {"two pawns of one other seat stay in classic",
         Position(Classic, 2).place(0, 0, 3).place(1, 0, seat1(5)).place(1, 1, seat1(5)),
         0,
         2,
         {},
         3},
        {"and in quick",
         Position(Quick, 2).place(0, 0, 3).place(1, 0, seat1(5)).place(1, 1, seat1(5)),
         0,
         2,
         {},
         3},
        {"master takes every pawn of the cell",
         Position(Master, 2)
             .place(0, 0, 10)
             .place(1, 2, seat1(12))
             .place(1, 0, seat1(12))
             .place(1, 1, seat1(12))
             .pair(1, 1, 0),
         0,
         2,
         {pawnNumber(1, 0), pawnNumber(1, 1), pawnNumber(1, 2)},
         1},
        {"a blockade takes another seat's blockade",
         Position(Master, 2)
             .place(0, 0, 10)
             .place(0, 1, 10)
             .pair(0, 1, 0)
             .place(1, 0, seat1(12))
             .place(1, 1, seat1(12))
             .pair(1, 1, 0),
         0,
         4,
         {pawnNumber(1, 0), pawnNumber(1, 1)},
         2},
        {"nothing on a safe cell",
         Position(Classic, 2).place(0, 0, 5).place(1, 0, seat1(8)),
         0,
         3,
         {},
         2},
        {"nothing on a start cell",
         Position(Master, 2).place(0, 0, 10).place(1, 0, seat1(13)),
         0,
         3,
         {},
         2},
    };
    for (const auto& c : cases) {
        Position p = c.position;
        // Worked out before the move, because it reads the old position and pairing. A pair at 10
        // with a 4 aims for 10 + 4 / 2 = 12, a single pawn at 3 with a 2 for 5.
        const int target =
            p.board.pawns[c.pawn].position + (p.board.paired(c.pawn) ? c.steps / 2 : c.steps);
        const auto outcome = rules::applyMove(p.board, c.pawn, c.steps, false);
        // The throw is passed as no 6 and no case reaches home, so a further throw can come only
        // from a capture. The same capture opens the home column for the seat.
        EXPECT_EQ(outcome.captured, !c.sentHome.empty()) << c.what;
        EXPECT_EQ(outcome.throwsAgain, !c.sentHome.empty()) << c.what;
        EXPECT_EQ(p.board.seats[0].canEnterHome, !c.sentHome.empty()) << c.what;
        for (int pawn : c.sentHome)
            EXPECT_TRUE(p.board.inBase(pawn)) << c.what;
        EXPECT_EQ(p.board.cells[p.board.pathCellOf(c.pawn, target)].count, c.pawnsOnTarget)
            << c.what;
        EXPECT_EQ(rules::checkBoard(p.board), std::nullopt) << c.what;
    }
}

// The two pawns on the cell belong to different seats, each alone, so classic captures both,
// unlike two pawns of one seat. throwsAgain is a flag, not a count, so two captures still give one
// throw.
TEST(RulesTest, CapturingSeveralPawnsGivesOneFurtherThrow) {
    Position p(Classic, 3); // seats in slots 0, 1, 2
    // seat1 fits only a board for two, where seat 1 is in slot 2. Here it sits in slot 1, so the
    // index is looked up by cell.
    const int cell = rules_testing::sameCell(p.board, 0, 5, 1);
    p.place(0, 0, 3).place(1, 0, cell).place(2, 0, rules_testing::sameCell(p.board, 0, 5, 2));
    const auto outcome = rules::applyMove(p.board, p.pawn(0, 0), 2, false);
    EXPECT_TRUE(outcome.captured);
    EXPECT_TRUE(outcome.throwsAgain);
    EXPECT_TRUE(p.board.inBase(p.pawn(1, 0)));
    EXPECT_TRUE(p.board.inBase(p.pawn(2, 0)));
}

// Follows one pair through its life. Pawn 1 goes from 1 to 4 and pairs with pawn 0, a 4 takes both
// to 6, and another 4 takes them to the safe cell 8, where they split.
TEST(RulesTest, BlockadeFormsMovesByHalfAndDissolvesOnASafeCell) {
    Position p(Master, 2);
    p.place(0, 0, 4).place(0, 1, 1);
    auto formed = rules::applyMove(p.board, p.pawn(0, 1), 3, false);
    EXPECT_TRUE(formed.formedBlockade);
    EXPECT_TRUE(p.board.pawns[p.pawn(0, 1)].main); // the pawn that arrived second
    EXPECT_EQ(p.board.pawns[p.pawn(0, 0)].partner, p.pawn(0, 1));
    EXPECT_FALSE(rules::canMove(p.board, p.pawn(0, 0), 5));

    // Either half may be named; the pair walks 2 cells with a 4 and stays paired.
    rules::applyMove(p.board, p.pawn(0, 1), 4, false);
    EXPECT_EQ(p.at(0, 0), 6);
    EXPECT_EQ(p.at(0, 1), 6);
    EXPECT_TRUE(p.board.paired(p.pawn(0, 0)));
    EXPECT_EQ(rules::checkBoard(p.board), std::nullopt);

    // 6 + 2 lands on the star cell at 8: two single pawns, the turn goes on exactly once.
    rules::BoardState before = p.board;
    // beginMove and arrive are called apart here to see each arrival. applyMove at the end plays
    // the same move on the copy taken before.
    const auto walkers = rules::beginMove(p.board, p.pawn(0, 0), 4);
    ASSERT_EQ(walkers.count, 2);
    EXPECT_TRUE(p.board.pawns[walkers.pawns[0]].main); // the main pawn walks and arrives first
    // Both walkers arrive, yet the turn may go on only once, so exactly one arrival may report
    // proceed.
    int proceeding = 0;
    for (int i = 0; i < walkers.count; ++i)
        proceeding += rules::arrive(p.board, walkers.pawns[i], true).proceed ? 1 : 0;
    EXPECT_EQ(proceeding, 1);
    EXPECT_FALSE(p.board.paired(p.pawn(0, 0)));
    EXPECT_FALSE(p.board.paired(p.pawn(0, 1)));
    EXPECT_EQ(rules::checkBoard(p.board), std::nullopt);
    EXPECT_TRUE(rules::applyMove(before, p.pawn(0, 0), 4, false).dissolvedBlockade);
}

TEST(RulesTest, APawnPairsOnlyWithAnOwnPawnThatIsSingle) {
    // An own single Q, then an own blockade lands on it, then another own single lands.
    Position p(Master, 2);
    p.place(0, 0, 9).place(0, 1, 5).place(0, 2, 5).pair(0, 2, 1).place(0, 3, 7);
    rules::applyMove(p.board, p.pawn(0, 1), 8, false);
    ASSERT_TRUE(rules::canMove(p.board, p.pawn(0, 3), 2));
    rules::applyMove(p.board, p.pawn(0, 3), 2, false);
    // It pairs with the single Q, not with the most recent arrival, which is half a blockade.
    EXPECT_EQ(p.board.pawns[p.pawn(0, 3)].partner, p.pawn(0, 0));
    EXPECT_TRUE(p.board.pawns[p.pawn(0, 3)].main);
    // Partner links run both ways, so both halves are checked: each must still point at the other.
    EXPECT_EQ(p.board.pawns[p.pawn(0, 1)].partner, p.pawn(0, 2));
    EXPECT_EQ(p.board.pawns[p.pawn(0, 2)].partner, p.pawn(0, 1));
    EXPECT_EQ(rules::checkBoard(p.board), std::nullopt);
}

struct HomeCase {
    const char* what;
    Position position;
    int steps;
    bool finished;
    bool throwsAgain;
};

// From 54 a 2 lands on 56. place does not raise the seat's count of pawns home, so the second case
// sets it to 3 with finished, and this arrival is the fourth. The quick case needs captured, since
// home is closed before a capture. Finishing the seat takes the place of the further throw.
TEST(RulesTest, ReachingHome) {
    const HomeCase cases[] = {
        {"a pawn home gives another throw", Position(Classic, 2).place(0, 0, 54), 2, false, true},
        {"the last pawn home finishes instead",
         Position(Classic, 2)
             .place(0, 0, 54)
             .place(0, 1, 56)
             .place(0, 2, 56)
             .place(0, 3, 56)
             .finished(0, 3),
         2, true, false},
        {"in quick the first pawn home finishes", Position(Quick, 2).place(0, 0, 54).captured(0), 2,
         true, false},
    };
    for (const auto& c : cases) {
        Position p = c.position;
        const auto outcome = rules::applyMove(p.board, p.pawn(0, 0), c.steps, false);
        EXPECT_TRUE(outcome.homeCounted) << c.what;
        EXPECT_EQ(outcome.seatFinished, c.finished) << c.what;
        EXPECT_EQ(outcome.throwsAgain, c.throwsAgain) << c.what;
    }
    // Another client replaying the move does not count it.
    Position replay(Classic, 2);
    replay.place(0, 0, 54);
    // The last argument turns counting off, so finishedPawns stays 0 and a replay cannot count the
    // same pawn twice.
    const auto outcome = rules::applyMove(replay.board, replay.pawn(0, 0), 2, false, false);
    EXPECT_FALSE(outcome.homeCounted);
    EXPECT_EQ(replay.board.seats[0].finishedPawns, 0);
}

struct ScoreCase {
    const char* what;
    Position position;
    int pawn;
    int steps;
    int score;
};

// A pawn going from 5 to the safe cell 8 scores 400 although another seat's pawn stands there.
// Landing on two pawns of another seat scores 500 even in classic, where they are not captured.
// The blockade with a 6 walks three cells from 10 to the start cell 13, hence 400; the full 6
// would end on 16, an ordinary cell.
TEST(RulesTest, MoveScoresFollowTheFirstRuleThatApplies) {
    const ScoreCase cases[] = {
        {"leaving the base with a 6", Position(Classic, 2), 0, 6, 300},
        {"in the base otherwise", Position(Classic, 2), 0, 4, 0},
        {"quick after a capture", Position(Quick, 2).place(0, 0, 3).captured(0), 0, 2, 500},
        {"quick before a capture", Position(Quick, 2).place(0, 0, 3), 0, 2, 0},
        {"reaching home beats all", Position(Classic, 2).place(0, 0, 53), 0, 3, 1000},
        {"onto a safe cell", Position(Classic, 2).place(0, 0, 5).place(1, 0, seat1(8)), 0, 3, 400},
        {"onto an own pawn", Position(Classic, 2).place(0, 0, 2).place(0, 1, 5), 0, 3, 700},
        {"onto another seat's pawns",
         Position(Classic, 2).place(0, 0, 2).place(1, 0, seat1(5)).place(1, 1, seat1(5)), 0, 3,
         500},
        {"leaving a safe cell", Position(Classic, 2).place(0, 0, 8), 0, 3, -100},
        {"an ordinary step", Position(Classic, 2).place(0, 0, 2), 0, 3, 0},
        {"a blockade scores its half distance",
         Position(Master, 2).place(0, 0, 10).place(0, 1, 10).pair(0, 1, 0), 0, 6, 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::moveScore(c.position.board, c.pawn, c.steps, 0), c.score) << c.what;
}

TEST(RulesTest, ChoicesOfTheBot) {
    // Two pawns in the base and a 6: both score 300, the first leaves.
    Position base(Classic, 2);
    // All four pawns of seat 0 are in the base and can use the 6, so automaticChoice leaves the
    // choice open. They score 300 each, and the tie goes to the first in the list.
    auto movable = rules::movablePawns(base.board, 0, 6);
    EXPECT_EQ(movable.count, 4);
    EXPECT_EQ(rules::automaticChoice(base.board, movable), std::nullopt);
    EXPECT_EQ(rules::botChoice(base.board, movable, 6, 0), base.pawn(0, 0));

    // Home (1000) beats a capture (500).
    Position home(Classic, 2);
    home.place(0, 0, 2).place(1, 0, seat1(5)).place(0, 1, 53);
    EXPECT_EQ(rules::botChoice(home.board, rules::movablePawns(home.board, 0, 3), 3, 0),
              home.pawn(0, 1));

    // A single movable pawn, and a lone blockade, need no choice.
    Position single(Classic, 2);
    single.place(0, 2, 7);
    EXPECT_EQ(rules::automaticChoice(single.board, rules::movablePawns(single.board, 0, 3)),
              single.pawn(0, 2));
    Position pair(Master, 2);
    pair.place(0, 0, 10).place(0, 3, 10).pair(0, 0, 3);
    // Both halves of the pair are listed, but they name the same move, so there is still nothing
    // to choose.
    const auto halves = rules::movablePawns(pair.board, 0, 2);
    ASSERT_EQ(halves.count, 2);
    EXPECT_EQ(rules::automaticChoice(pair.board, halves), pair.pawn(0, 3)); // the one not main
}

// Random games through every mode and seat count: the board stays sound after every move and
// every game reaches its end or stays within the bound.
TEST(RulesTest, RandomGamesKeepTheBoardSound) {
    // A fixed seed gives the same games on each run. The raw output is reduced with % because the
    // standard fixes the sequence of mt19937 but not the results of its distributions.
    std::mt19937 random(12345);
    for (MyGameMode mode : {Classic, Master, Quick}) {
        for (int seats = 2; seats <= 4; ++seats) {
            for (int game = 0; game < 40; ++game) {
                auto board = rules::BoardState::start(mode, seats);
                int seat = 0;
                std::vector<bool> done(seats, false);
                int playing = seats;
                for (int turn = 0; turn < 2000 && playing > 1; ++turn) {
                    int sixes = 0;
                    bool again = true;
                    while (again) {
                        const int steps = static_cast<int>(random() % 6) + 1;
                        sixes = steps == 6 ? sixes + 1 : 0;
                        // The third 6 in a row ends the turn before a pawn is picked, so it moves
                        // nothing.
                        if (sixes == 3)
                            break;
                        const auto movable = rules::movablePawns(board, seat, steps);
                        // Ends the turn, and keeps the % below from dividing by zero.
                        if (movable.count == 0)
                            break;
                        const int pawn = movable[static_cast<int>(random() % movable.count)];
                        const auto outcome = rules::applyMove(board, pawn, steps, steps == 6);
                        ASSERT_EQ(rules::checkBoard(board), std::nullopt);
                        if (outcome.seatFinished) {
                            done[seat] = true;
                            --playing;
                            break;
                        }
                        again = outcome.throwsAgain;
                    }
                    // Steps at least once, then past finished seats: with four seats and seat 1
                    // done, seat 0 is followed by seat 2.
                    do
                        seat = (seat + 1) % seats;
                    while (done[seat] && playing > 1);
                }
            }
        }
    }
}

} // namespace

namespace {

// A refused move must leave no trace. 0 and 7 are refused as throws, although 5 + 7 = 12 would fit
// on the track; 54 + 5 = 59 runs past 56; and a pair cannot halve a 1.
TEST(RulesTest, MovesThatCannotBeMadeChangeNothing) {
    struct Case {
        const char* what;
        rules_testing::Position position;
        int steps;
    };
    const Case cases[] = {
        {"no throw", rules_testing::Position(MyGameMode::Classic, 2).place(0, 0, 5), 0},
        {"no die has seven", rules_testing::Position(MyGameMode::Classic, 2).place(0, 0, 5), 7},
        {"past home", rules_testing::Position(MyGameMode::Classic, 2).place(0, 0, 54), 5},
        {"a blockade with a throw of 1",
         rules_testing::Position(MyGameMode::Master, 2)
             .place(0, 0, 10)
             .place(0, 1, 10)
             .pair(0, 1, 0),
         1},
    };
    for (const auto& c : cases) {
        auto board = c.position.board;
        EXPECT_FALSE(rules::canMove(board, 0, c.steps)) << c.what;
        // A caller can tell a refusal by the count: no walkers means that no pawn is under way.
        EXPECT_EQ(rules::beginMove(board, 0, c.steps).count, 0) << c.what;
        // Compares with the untouched board of the case, so a half-made move, such as a pawn taken
        // off its cell, would show.
        EXPECT_TRUE(board == c.position.board) << c.what;
    }
}

} // namespace

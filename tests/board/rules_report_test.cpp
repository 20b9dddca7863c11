/*
 * Plays one throw on a position written as text and checks the report that comes back: who may
 * move, which pawn is chosen, and the position after each move. A throw takes one of two paths.
 * With movable pawns the report holds one entry per pawn in moves; without any it holds passed,
 * the position with the turn handed on. The last tests fix the JSON form of the report and the
 * input accepted as a throw.
 */
#include "board/rules_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Two seats sit in slots 0 and 2: seat 1's path index j is seat 0's path index j + 26 on the
// track (seat 1's 26 is seat 0's start cell, its 40 is seat 0's 14).
const std::string kSeat1Home = " | s1 c0 f0: -1 -1 -1 -1";

// A text that fails to parse is reported with the parser's error, and a default position takes its
// place. The test is marked as failed but runs on, which spares each caller a check of its own.
rules::Position position(const std::string& text) {
    const rules::PositionParse result = rules::parsePosition(text);
    EXPECT_TRUE(result.position.has_value()) << text << "\n" << result.error;
    return result.position.value_or(rules::Position{});
}

std::vector<int> indexes(const rules::MoveList& movable) {
    std::vector<int> list;
    for (int i = 0; i < movable.count; ++i)
        list.push_back(rules::indexOf(movable[i]));
    return list;
}

// An empty choice stays empty, so a table can tell no choice apart from pawn 0.
std::optional<int> indexOf(std::optional<int> pawn) {
    return pawn ? std::optional<int>(rules::indexOf(*pawn)) : std::nullopt;
}

// The result points into the report passed in, so that report has to outlive it. It is null when
// no move belongs to the index.
const rules::MoveReport* moveOf(const rules::ThrowReport& report, int index) {
    for (const rules::MoveReport& move : report.moves)
        if (rules::indexOf(move.pawn) == index)
            return &move;
    return nullptr;
}

std::string text(const rules::Position& position) {
    return rules::formatPosition(position.board, position.turn);
}

// One throw and its expected report. In the position text 10@1+0* means path index 10, second to
// arrive on its cell, partner 0 and main pawn; -1 is the base. The c mark tells whether the seat
// has captured, and f counts its pawns at home.
struct MoveCase {
    const char* what;
    std::string position;
    int steps;
    std::vector<int> movable;
    // Empty when there is a real choice. The two halves of a blockade count as one option, so a
    // lone blockade still gets a pawn here.
    std::optional<int> automatic;
    int botMove;
    // The move looked at: the pawn, its score and the position once it has arrived.
    int pawn;
    int score;
    std::string after;
    // True after a 6, a capture or a pawn reaching home, unless the move finishes the seat.
    bool throwsAgain;
    bool seatFinished;
};

// Seat 1's 40 is (40 + 26) % 52 = 14, the cell seat 0 reaches from 10 with a 4. A blockade walks
// half the throw, so from 10 the same 4 takes it to 12, which is seat 1's 38. After a capture the
// mover's c turns to 1 and the turn stays. In the quick case a pawn reaching home scores 500
// rather than 1000, because the score for a seat that has captured comes first.
TEST(RulesReportTest, MovesPlayedToRest) {
    const MoveCase cases[] = {
        {"leaving the base over another seat's pawn on the start cell captures nothing",
         "classic 2 turn=0 sixes=0 | s0 c0 f0: -1 -1 -1 -1 | s1 c0 f0: 26 -1 -1 -1",
         6,
         {0, 1, 2, 3},
         std::nullopt,
         0,
         0,
         300,
         "classic 2 turn=0 sixes=1 | s0 c0 f0: 0@1 -1 -1 -1 | s1 c0 f0: 26@0 -1 -1 -1",
         true,
         false},
        {"a capture sends the pawn home and gives another throw",
         "classic 2 turn=0 sixes=0 | s0 c0 f0: 10 -1 -1 -1 | s1 c0 f0: 40 -1 -1 -1",
         4,
         {0},
         0,
         0,
         0,
         500,
         "classic 2 turn=0 sixes=0 | s0 c1 f0: 14 -1 -1 -1" + kSeat1Home,
         true,
         false},
        {"classic: two pawns of one seat are not captured",
         "classic 2 turn=0 sixes=0 | s0 c0 f0: 10 -1 -1 -1 | s1 c0 f0: 40@0 40@1 -1 -1",
         4,
         {0},
         0,
         0,
         0,
         500,
         "classic 2 turn=1 sixes=0 | s0 c0 f0: 14@2 -1 -1 -1 | s1 c0 f0: 40@0 40@1 -1 -1",
         false,
         false},
        {"quick: two pawns of one seat are not captured",
         "quick 2 turn=0 sixes=0 | s0 c0 f0: 10 -1 -1 -1 | s1 c0 f0: 40@0 40@1 -1 -1",
         4,
         {0},
         0,
         0,
         0,
         500,
         "quick 2 turn=1 sixes=0 | s0 c0 f0: 14@2 -1 -1 -1 | s1 c0 f0: 40@0 40@1 -1 -1",
         false,
         false},
        {"master: a single pawn captures every pawn of the cell",
         "master 2 turn=0 sixes=0 | s0 c0 f0: 10 -1 -1 -1 | s1 c0 f0: 40@0 40@1+2* 40@2+1 -1",
         4,
         {0},
         0,
         0,
         0,
         500,
         "master 2 turn=0 sixes=0 | s0 c1 f0: 14 -1 -1 -1" + kSeat1Home,
         true,
         false},
        {"master: a blockade lands on another seat's blockade and captures it",
         "master 2 turn=0 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* -1 -1 | s1 c0 f0: 38@0+1 38@1+0* -1 "
         "-1",
         4,
         {0, 1},
         0,
         0,
         0,
         500,
         "master 2 turn=0 sixes=0 | s0 c1 f0: 12@1+1 12@0+0* -1 -1" + kSeat1Home,
         true,
         false},
        {"master: landing on an own pawn forms a blockade, the arriving pawn is main",
         "master 2 turn=0 sixes=0 | s0 c0 f0: 10 7 -1 -1" + kSeat1Home,
         3,
         {0, 1},
         std::nullopt,
         1,
         1,
         700,
         "master 2 turn=1 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* -1 -1" + kSeat1Home,
         false,
         false},
        {"master: a blockade landing on a safe cell becomes two single pawns",
         "master 2 turn=0 sixes=0 | s0 c0 f0: 6@0+1 6@1+0* -1 -1" + kSeat1Home,
         4,
         {0, 1},
         0,
         0,
         0,
         400,
         "master 2 turn=1 sixes=0 | s0 c0 f0: 8@1 8@0 -1 -1" + kSeat1Home,
         false,
         false},
        {"master: a blockade cannot move on an odd throw",
         "master 2 turn=0 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* 20 -1" + kSeat1Home,
         3,
         {2},
         2,
         2,
         2,
         0,
         "master 2 turn=1 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* 23 -1" + kSeat1Home,
         false,
         false},
        {"a pawn home gives another throw",
         "classic 2 turn=0 sixes=0 | s0 c0 f0: 53 -1 -1 -1" + kSeat1Home,
         3,
         {0},
         0,
         0,
         0,
         1000,
         "classic 2 turn=0 sixes=0 | s0 c0 f1: 56 -1 -1 -1" + kSeat1Home,
         true,
         false},
        {"the last pawn home finishes the seat and ends the turn, even with a 6",
         "classic 2 turn=0 sixes=0 | s0 c0 f3: 56@0 56@1 56@2 50" + kSeat1Home,
         6,
         {3},
         3,
         3,
         3,
         1000,
         "classic 2 turn=1 sixes=0 | s0 c0 f4: 56@0 56@1 56@2 56@3" + kSeat1Home,
         false,
         true},
        {"quick: the first pawn home finishes the seat; every pawn on the board scores 500",
         "quick 2 turn=0 sixes=0 | s0 c1 f0: 53 10 -1 -1" + kSeat1Home,
         3,
         {0, 1},
         std::nullopt,
         0,
         0,
         500,
         "quick 2 turn=1 sixes=0 | s0 c1 f1: 56 10 -1 -1" + kSeat1Home,
         false,
         true},
        {"a second 6 counts toward the third",
         "classic 2 turn=0 sixes=1 | s0 c0 f0: 10 -1 -1 -1" + kSeat1Home,
         6,
         {0, 1, 2, 3},
         std::nullopt,
         1,
         0,
         0,
         "classic 2 turn=0 sixes=2 | s0 c0 f0: 16 -1 -1 -1" + kSeat1Home,
         true,
         false},
        {"the turn passes over a finished seat",
         "classic 4 turn=0 sixes=0 | s0 c0 f0: 10 -1 -1 -1 | s1 c0 f4: 56@0 56@1 56@2 56@3 | s2 "
         "c0 f0: -1 -1 -1 -1 | s3 c0 f0: -1 -1 -1 -1",
         2,
         {0},
         0,
         0,
         0,
         0,
         "classic 4 turn=2 sixes=0 | s0 c0 f0: 12 -1 -1 -1 | s1 c0 f4: 56@0 56@1 56@2 56@3 | s2 "
         "c0 f0: -1 -1 -1 -1 | s3 c0 f0: -1 -1 -1 -1",
         false,
         false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const rules::ThrowReport report = rules::reportThrow(position(c.position), c.steps);
        EXPECT_FALSE(report.thirdSix);
        EXPECT_FALSE(report.passed.has_value());
        EXPECT_EQ(indexes(report.movable), c.movable);
        EXPECT_EQ(indexOf(report.automatic), c.automatic);
        EXPECT_EQ(indexOf(report.botMove), c.botMove);
        // Ends the test if the counts differ: a report must hold one move per movable pawn, both
        // halves of a blockade included.
        ASSERT_EQ(report.moves.size(), c.movable.size());
        const rules::MoveReport* move = moveOf(report, c.pawn);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->score, c.score);
        EXPECT_EQ(text(move->after), c.after);
        EXPECT_EQ(move->outcome.throwsAgain, c.throwsAgain);
        EXPECT_EQ(move->outcome.seatFinished, c.seatFinished);
    }
}

// Both halves are listed as movable, which gives two entries for a single real move: with a 4 the
// pair goes from 10 to 12 for either name.
TEST(RulesReportTest, BlockadeMovesAsOneWhicheverHalfIsNamed) {
    const rules::ThrowReport report = rules::reportThrow(
        position("master 2 turn=0 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* -1 -1" + kSeat1Home), 4);
    ASSERT_EQ(report.moves.size(), 2u);
    EXPECT_EQ(report.moves[0].after, report.moves[1].after);
    // The main pawn walks first and arrives first.
    for (const rules::MoveReport& move : report.moves) {
        ASSERT_EQ(move.outcome.walkers.count, 2);
        EXPECT_EQ(move.outcome.walkers.pawns[0], 1);
        EXPECT_EQ(move.outcome.walkers.pawns[1], 0);
    }
}

TEST(RulesReportTest, CapturedPawnsAreListed) {
    const rules::ThrowReport report = rules::reportThrow(
        position("master 2 turn=0 sixes=0 | s0 c0 f0: 10 -1 -1 -1 | s1 c0 f0: 40@0 40@1+2* 40@2+1 "
                 "-1"),
        4);
    ASSERT_EQ(report.moves.size(), 1u);
    // In the order they were sent back: the most recent arrival first.
    EXPECT_EQ(report.moves[0].captured,
              (std::vector<int>{rules::pawnNumber(1, 2), rules::pawnNumber(1, 1),
                                rules::pawnNumber(1, 0)}));
    EXPECT_TRUE(report.moves[0].outcome.captured);
    EXPECT_EQ(report.moves[0].from, 10);
    // from and to are counted on the mover's path: 14 here, where the captured pawns had 40 on
    // theirs.
    EXPECT_EQ(report.moves[0].to, 14);
}

struct NoMoveCase {
    const char* what;
    std::string position;
    int steps;
    bool thirdSix;
    std::string after;
};

// Four ways to be stuck. With 47 48 49 50 and a 6 the pawns would reach 53 to 56, which stay
// closed in master mode until the seat has captured. In the blockade case seat 0's 10 is seat 1's
// 36, which lies between 33 and the 38 that a 5 would reach. Only the first case sets thirdSix,
// though the third case also throws a 6.
TEST(RulesReportTest, ThrowsThatMoveNothingPassTheTurn) {
    const NoMoveCase cases[] = {
        {"the third 6 in a row moves nothing",
         "classic 2 turn=0 sixes=2 | s0 c0 f0: 10 -1 -1 -1" + kSeat1Home, 6, true,
         "classic 2 turn=1 sixes=0 | s0 c0 f0: 10 -1 -1 -1" + kSeat1Home},
        {"no pawn on the board and no 6",
         "quick 2 turn=1 sixes=0 | s0 c0 f0: 10 -1 -1 -1" + kSeat1Home, 5, false,
         "quick 2 turn=0 sixes=0 | s0 c0 f0: 10 -1 -1 -1" + kSeat1Home},
        {"a 6 that no pawn can use still ends the turn",
         "master 2 turn=0 sixes=0 | s0 c0 f0: 47 48 49 50" + kSeat1Home, 6, false,
         "master 2 turn=1 sixes=0 | s0 c0 f0: 47 48 49 50" + kSeat1Home},
        {"a blockade blocks the pawns behind it",
         "master 2 turn=1 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* -1 -1 | s1 c0 f0: 33 -1 -1 -1", 5,
         false, "master 2 turn=0 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* -1 -1 | s1 c0 f0: 33 -1 -1 -1"},
    };
    for (const NoMoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const rules::ThrowReport report = rules::reportThrow(position(c.position), c.steps);
        EXPECT_EQ(report.thirdSix, c.thirdSix);
        EXPECT_EQ(report.movable.count, 0);
        EXPECT_TRUE(report.moves.empty());
        EXPECT_FALSE(report.automatic.has_value());
        EXPECT_FALSE(report.botMove.has_value());
        ASSERT_TRUE(report.passed.has_value());
        EXPECT_EQ(text(*report.passed), c.after);
    }
}

// Two sixes have been thrown already, so the third cancels the move and the turn goes to seat 0
// with sixes=0. Seat 1 sits in slot 2, which puts its index 30 on cell (30 + 26) % 52 = 4. One
// pawn home is enough for hasFinished in quick mode.
TEST(RulesReportTest, JsonOfAThirdSix) {
    const rules::ThrowReport report = rules::reportThrow(
        position("quick 2 turn=1 sixes=2 | s0 c0 f0: -1 -1 -1 -1 | s1 c1 f1: 56 30 -1 -1"), 6);
    const std::string base = R"({"index":-1,"cell":null,"order":null,"partner":null,"main":false})";
    // substr(1) drops the opening brace of base, so the pawn number can be put in front of the
    // other keys.
    auto basePawn = [&](int pawn) {
        return R"({"pawn":)" + std::to_string(pawn) + "," + base.substr(1);
    };
    EXPECT_EQ(
        rules::reportJson(report),
        R"({"position":"quick 2 turn=1 sixes=2 | s0 c0 f0: -1 -1 -1 -1 | s1 c1 f1: 56 30 -1 -1",)"
        R"("seat":1,"throw":6,"sixesBefore":2,"thirdSix":true,"turnEnds":true,"movable":[],)"
        R"("automatic":null,"botMove":null,"moves":[],)"
        R"("after":{"text":"quick 2 turn=0 sixes=0 | s0 c0 f0: -1 -1 -1 -1 | s1 c1 f1: 56 30 -1 -1",)"
        R"("mode":"quick","seatCount":2,"turn":0,"sixes":0,"seats":[)"
        R"({"seat":0,"slot":0,"hasCaptured":false,"finished":0,"hasFinished":false,"pawns":[)" +
            basePawn(0) + "," + basePawn(1) + "," + basePawn(2) + "," + basePawn(3) + "]}," +
            R"({"seat":1,"slot":2,"hasCaptured":true,"finished":1,"hasFinished":true,"pawns":[)" +
            R"({"pawn":0,"index":56,"cell":74,"order":0,"partner":null,"main":false},)" +
            R"({"pawn":1,"index":30,"cell":4,"order":0,"partner":null,"main":false},)" +
            basePawn(2) + "," + basePawn(3) + "]}]}}");
}

// Looks for fragments rather than the full text. A 4 takes the pair from 10 to 12, onto seat 1's
// pair at 38. walkers lists the main pawn 1 first, so it gets order 0 and pawn 0 gets order 1. The
// top-level after is null because each move carries its own position.
TEST(RulesReportTest, JsonOfAMove) {
    const std::string json = rules::reportJson(rules::reportThrow(
        position("master 2 turn=0 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* -1 -1 | s1 c0 f0: 38@0+1 "
                 "38@1+0* -1 -1"),
        4));
    const std::string expected[] = {
        R"("movable":[0,1],"automatic":0,"botMove":0,"moves":[{"pawn":0,"score":500,)",
        R"("from":10,"to":12,"walkers":[1,0],"captured":[{"seat":1,"pawn":1},{"seat":1,"pawn":0}],)",
        R"("formedBlockade":false,"dissolvedBlockade":false,"home":false,"throwsAgain":true,)",
        R"("seatFinished":false,"after":{"text":"master 2 turn=0 sixes=0 | s0 c1 f0: 12@1+1 12@0+0* )",
        R"({"pawn":0,"index":12,"cell":12,"order":1,"partner":1,"main":false},)",
        R"({"pawn":1,"index":12,"cell":12,"order":0,"partner":0,"main":true})",
        R"("main":false}]}]}},{"pawn":1,"score":500,)",
        R"("after":null})",
    };
    // Each fragment is searched for from the start of the text, so their order is not checked.
    for (const std::string& part : expected)
        EXPECT_NE(json.find(part), std::string::npos) << part << "\nin " << json;
}

// A throw is exactly one character from 1 to 6. Signs, spaces around it, a second digit and the
// empty text are refused rather than trimmed or cut.
TEST(RulesReportTest, ThrowIsOneDigitOneToSix) {
    for (int value = 1; value <= 6; ++value)
        EXPECT_EQ(rules::parseThrow(std::to_string(value)), value);
    for (const char* bad : {"0", "7", "", "66", " 6", "6 ", "+6", "-1", "x", "\xd9\xa3"})
        EXPECT_FALSE(rules::parseThrow(bad).has_value()) << bad;
}

} // namespace

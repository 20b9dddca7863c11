/*
 * Exercises the one-line text form of a game position in both directions: parsePosition turns text
 * into a board plus the turn state, and formatPosition writes the pair back. Hand-written
 * positions pin down what the fields mean, random play checks that formatting and parsing undo
 * each other, and tables of bad and good texts mark the border of what is accepted. The helpers at
 * the top turn a parse result into a plain position and a cell into a vector, so that tests can
 * compare them directly.
 */
#include "board/position_text.h"

#include "board/rules.h"
#include "engine/random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rules::pawnNumber;

// Parses text that the caller expects to be valid. A refusal is recorded as a test failure
// together with the parser's message, and the caller then goes on with a default position.
rules::Position parsed(const std::string& text) {
    const rules::PositionParse result = rules::parsePosition(text);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so only
    // compiles in a void function.
    EXPECT_TRUE(result.position.has_value()) << text << "\n" << result.error;
    // value_or keeps a failed parse from reading an empty optional.
    return result.position.value_or(rules::Position{});
}

// Lists the pawn numbers on one cell in their stored order. The result is a copy, so it stays
// valid when the board belongs to a temporary, as in cellPawns(parsed(first).board, 26).
std::vector<int> cellPawns(const rules::BoardState& board, int cell) {
    const rules::CellPawns& pawns = board.cells[cell];
    // Only the first count entries are occupied; copying the whole array would bring unused slots
    // into the comparison.
    return std::vector<int>(pawns.pawns.begin(), pawns.pawns.begin() + pawns.count);
}

TEST(PositionTextTest, ReadsEveryField) {
    // Seat 1 sits in slot 1: its start cell is track cell 13, where its pawn 0 arrived after
    // seat 0's pawn 0. Seat 0's pawns 1 and 2 stand as a blockade on track cell 20.
    const rules::Position position =
        parsed("master 4 turn=1 sixes=2 | s0 c1 f1: 13@0 20@0+2 20@1+1* 56 | s1 c0 f0: 0@1 -1 "
               "-1 -1 | s2 c0 f0: -1 -1 -1 -1 | s3 c1 f0: 3 -1 -1 -1");
    const rules::BoardState& board = position.board;
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // The values are the seat to move, then the sixes.
    EXPECT_EQ(position.turn, (rules::TurnState{1, 2}));
    EXPECT_EQ(board.mode, MyGameMode::Master);
    EXPECT_EQ(board.seatCount, 4);
    EXPECT_TRUE(board.seats[0].canEnterHome);
    EXPECT_EQ(board.seats[0].finishedPawns, 1);
    EXPECT_FALSE(board.seats[1].canEnterHome);
    EXPECT_TRUE(board.seats[3].canEnterHome);
    EXPECT_EQ(board.seats[3].slot, 3);
    // The number after @ is the place on the cell: 13@0 puts seat 0's pawn first and 0@1 puts seat
    // 1's pawn second.
    EXPECT_EQ(cellPawns(board, 13), (std::vector<int>{pawnNumber(0, 0), pawnNumber(1, 0)}));
    EXPECT_EQ(cellPawns(board, 20), (std::vector<int>{pawnNumber(0, 1), pawnNumber(0, 2)}));
    // In the text a partner is numbered within its seat, but the board stores the number across
    // seats: pawn 1's +2 becomes pawnNumber(0, 2). The star in 20@1+1* makes pawn 2 the main one,
    // so pawn 1 must not be main.
    EXPECT_EQ(board.pawns[pawnNumber(0, 1)].partner, pawnNumber(0, 2));
    EXPECT_FALSE(board.pawns[pawnNumber(0, 1)].main);
    EXPECT_EQ(board.pawns[pawnNumber(0, 2)].partner, pawnNumber(0, 1));
    EXPECT_TRUE(board.pawns[pawnNumber(0, 2)].main);
    EXPECT_EQ(cellPawns(board, rules::homeCell(0)), (std::vector<int>{pawnNumber(0, 3)}));
    // Path indexes count from the seat's own start cell. With four seats the starts are 13 cells
    // apart, so seat 3 at index 3 stands on 3 * 13 + 3 = 42.
    EXPECT_EQ(cellPawns(board, 42), (std::vector<int>{pawnNumber(3, 0)}));
    EXPECT_TRUE(board.inBase(pawnNumber(2, 0)));
}

TEST(PositionTextTest, ArrivalOrderDecidesTheOrderOnTheCell) {
    // Two seats sit in slots 0 and 2: seat 1's start cell is seat 0's path index 26.
    const std::string first = "classic 2 turn=0 sixes=0 | s0 c0 f0: 26@0 -1 -1 -1 | s1 c0 f0: "
                              "0@1 -1 -1 -1";
    // Differs from the first text only in the @ marks, so the order on the cell must come from
    // them and not from the order of the seats in the line.
    const std::string second = "classic 2 turn=0 sixes=0 | s0 c0 f0: 26@1 -1 -1 -1 | s1 c0 f0: "
                               "0@0 -1 -1 -1";
    EXPECT_EQ(cellPawns(parsed(first).board, 26),
              (std::vector<int>{pawnNumber(0, 0), pawnNumber(1, 0)}));
    EXPECT_EQ(cellPawns(parsed(second).board, 26),
              (std::vector<int>{pawnNumber(1, 0), pawnNumber(0, 0)}));
    // A default turn state is written as turn=0 sixes=0, which is why the result can equal the
    // input text. Seat 0 is still written first although its pawn arrived second.
    EXPECT_EQ(rules::formatPosition(parsed(second).board, {}), second);
}

TEST(PositionTextTest, BlanksAroundSeparatorsAreFree) {
    const std::string canonical =
        "quick 3 turn=2 sixes=1 | s0 c0 f0: 5 -1 -1 -1 | s1 c0 f0: -1 -1 -1 -1 | s2 c1 f0: 52 "
        "-1 -1 -1";
    // Covers repeated blanks, a tab, no blanks around '|', a blank before ':' and none after it,
    // and trailing blanks.
    const std::string loose = "quick   3\tturn=2 sixes=1|s0 c0 f0:5 -1 -1 -1|  s1 c0 f0 : -1 -1 "
                              "-1 -1 |s2 c1 f0:52 -1 -1 -1  ";
    EXPECT_EQ(parsed(loose), parsed(canonical));
}

// Plays 3 modes * 3 seat counts * 12 seeds = 108 random games of 400 steps and checks the round
// trip before each step, so the starting board is covered too.
TEST(PositionTextTest, FormatThenParseGivesBackRandomBoards) {
    // These counters add up over all the games and are only judged at the end; a single game need
    // not meet every situation.
    int pairs = 0;
    int mixedCells = 0;
    int homes = 0;
    for (const MyGameMode mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick})
        for (int seats = 2; seats <= 4; ++seats)
            for (std::uint64_t seed = 1; seed <= 12; ++seed) {
                // Multiplying by 131 before adding 2 to 4 gives every seed and seat count pair its
                // own number, so a failing game can be replayed.
                engine::Random random(seed * 131 + static_cast<std::uint64_t>(seats));
                rules::BoardState board = rules::BoardState::start(mode, seats);
                int seat = 0;
                for (int move = 0; move < 400; ++move) {
                    // The sixes value is drawn at random just to vary the text; it does not follow
                    // the throws below and has no influence on the move.
                    const rules::TurnState turn{seat, random.rangeInclusive(0, 2)};
                    const std::string text = rules::formatPosition(board, turn);
                    const rules::PositionParse back = rules::parsePosition(text);
                    // Must be fatal: the next line dereferences the optional.
                    ASSERT_TRUE(back.position.has_value()) << text << "\n" << back.error;
                    ASSERT_EQ(*back.position, (rules::Position{board, turn})) << text;

                    for (int pawn = 0; pawn < rules::kMaxPawns; ++pawn) {
                        // Counts paired pawns, so one blockade adds two at each step it stands.
                        pairs += board.paired(pawn) ? 1 : 0;
                        homes += board.pawns[pawn].position == rules::kHomeIndex ? 1 : 0;
                    }
                    // Looks for cells shared by different seats by comparing each later pawn with
                    // the first one. Empty cells and single pawns add nothing.
                    for (const rules::CellPawns& cell : board.cells)
                        for (int i = 1; i < cell.count; ++i)
                            mixedCells += rules::seatOf(cell.at(i)) != rules::seatOf(cell.at(0));

                    const int steps = random.rangeInclusive(1, 6);
                    const rules::MoveList movable = rules::movablePawns(board, seat, steps);
                    bool again = false;
                    // Without a movable pawn the range 0 to count - 1 would be 0 to -1. The step
                    // is then skipped and, as again stays false, the turn passes on.
                    if (movable.count > 0) {
                        const int pawn = movable[random.rangeInclusive(0, movable.count - 1)];
                        again = rules::applyMove(board, pawn, steps, steps == 6).throwsAgain;
                    }
                    // A seat that may throw again keeps the turn; otherwise play goes round, for
                    // example from seat 3 back to seat 0 with four seats.
                    if (!again)
                        seat = (seat + 1) % seats;
                }
            }
    // The walk must have met what the text has to carry beyond plain path indexes.
    EXPECT_GT(pairs, 0);
    EXPECT_GT(mixedCells, 0);
    EXPECT_GT(homes, 0);
}

// One refused text and what its message has to contain.
struct MalformedCase {
    std::string text;
    std::string error; // a part of the message
};

TEST(PositionTextTest, RefusesMalformedTextNamingTheField) {
    // Building blocks for two-seat texts. The heads stop right after seat 0's colon, so a case
    // adds seat 0's four pawns and then s1, and differs from a valid text only in the part under
    // test.
    const std::string s1 = " | s1 c0 f0: -1 -1 -1 -1";
    const std::string head = "classic 2 turn=0 sixes=0 | s0 c0 f0:";
    const std::string master = "master 2 turn=0 sixes=0 | s0 c1 f0:";
    // Some limits depend on context: 5@16 breaks the general range 0 to 15, while 5@2 is refused
    // because two pawns share the cell and leave only 0 and 1. Seat 0 at 26 clashes with seat 1 at
    // 0 since both are the same track cell. Characters are reported by unsigned byte value and
    // one-based column: \xc3 is 195, after 46 characters.
    const MalformedCase cases[] = {
        {"", "mode: expected classic, master or quick, not the end of the text"},
        {"chess 2 turn=0 sixes=0", "mode: expected classic, master or quick, not 'chess'"},
        {"Classic 2 turn=0 sixes=0", "mode:"},
        {"classic 1 turn=0 sixes=0", "seats: expected 2, 3 or 4, not '1'"},
        {"classic 5 turn=0 sixes=0", "seats:"},
        {"classic two turn=0 sixes=0", "seats:"},
        {"classic 2 turn=2 sixes=0", "turn: expected the seat to move as turn=0 to turn=1"},
        {"classic 2 seat=0 sixes=0", "turn:"},
        {"classic 2 turn=0 sixes=3", "sixes: expected"},
        {"classic 2 turn=0 sixes=-1", "sixes:"},
        {"classic 2 turn=0 sixes=0", "seat 0: expected '|' before the seat, not the end"},
        {"classic 2 turn=0 sixes=0 s0 c0 f0: -1 -1 -1 -1", "seat 0: expected '|'"},
        {"classic 2 turn=0 sixes=0 | s1 c0 f0: -1 -1 -1 -1", "seat 0: expected its label s0"},
        {"classic 2 turn=0 sixes=0 | s0 c2 f0: -1 -1 -1 -1", "seat 0 capture flag"},
        {"classic 2 turn=0 sixes=0 | s0 f0 c0: -1 -1 -1 -1", "seat 0 capture flag"},
        {"classic 2 turn=0 sixes=0 | s0 c0 f5: -1 -1 -1 -1", "seat 0 finished pawns"},
        {"classic 2 turn=0 sixes=0 | s0 c0 f0 -1 -1 -1 -1", "seat 0: expected ':'"},
        {head + " -1 -1 -1" + s1, "pawn 3 of seat 0: expected its path index, not '|'"},
        {head + " -1 -1 -1 -1", "seat 1: expected '|'"},
        {head + " -1 -1 -1 -1 -1" + s1, "seat 1: expected '|' before the seat, not '-1'"},
        {head + " -1 -1 -1 -1" + s1 + " | s2 c0 f0: -1 -1 -1 -1",
         "after the last seat: unexpected '|'"},
        {head + " 57 -1 -1 -1" + s1, "pawn 0 of seat 0: path index must be -1 (in the base) to 56"},
        {head + " -2 -1 -1 -1" + s1, "pawn 0 of seat 0: path index"},
        {head + " x -1 -1 -1" + s1, "pawn 0 of seat 0: path index"},
        {head + " +3 -1 -1 -1" + s1, "pawn 0 of seat 0: path index"},
        {head + " -1 -1 -1@0 -1" + s1, "pawn 2 of seat 0: a pawn in its base takes no"},
        {head + " 5 5 -1 -1" + s1, "pawn 0 of seat 0: shares its cell with pawn 1 of seat 0"},
        {head + " 5@0 5 -1 -1" + s1, "pawn 1 of seat 0: shares its cell"},
        {head + " 5@0 5@2 -1 -1" + s1, "arrival order 2 on a cell of 2 pawns must be 0 to 1"},
        {head + " 5@0 5@0 -1 -1" + s1, "pawn 1 of seat 0: arrival order 0 is taken by pawn 0"},
        {head + " 5@16 -1 -1 -1" + s1, "pawn 0 of seat 0: arrival order must be 0 to 15"},
        {head + " 5@0 -1 -1 -1" + s1, "pawn 0 of seat 0: stands alone on its cell"},
        {head + " 5@ -1 -1 -1" + s1, "arrival order must be"},
        {head + " 26 -1 -1 -1 | s1 c0 f0: 0 -1 -1 -1", "shares its cell with pawn 0 of seat 1"},
        {head + " 5@0+1 5@1+0* -1 -1" + s1, "board: blockades exist only in Master"},
        {master + " 8@0+1 8@1+0* -1 -1" + s1, "board: pawn 0 of seat 0 is paired on a safe cell"},
        {master + " 5@0+1 5@1 -1 -1" + s1, "is paired with a pawn that is not paired with it"},
        {master + " 5+1 6+0* -1 -1" + s1, "stand on different cells"},
        {master + " 5@0+1* 5@1+0* -1 -1" + s1, "needs exactly one main pawn"},
        {master + " 5@0+1 5@1+0 -1 -1" + s1, "needs exactly one main pawn"},
        {master + " 5+0 -1 -1 -1" + s1, "pawn 0 of seat 0: cannot be paired with itself"},
        {master + " 5+4 -1 -1 -1" + s1, "partner must be another pawn of the seat, 0 to 3"},
        {master + " 5* -1 -1 -1" + s1, "'5*' is not a pawn; write index[@order][+partner[*]]"},
        {master + " 5@0+1** 5@1+0 -1 -1" + s1, "is not a pawn"},
        {master + " 5+1@0 5@1+0* -1 -1" + s1, "is not a pawn"},
        {"classic 2 turn=0 sixes=0 | s0 c0 f1: 55 -1 -1 -1" + s1,
         "board: seat 0 counts more finished pawns than stand at home"},
        {"quick 2 turn=0 sixes=0 | s0 c0 f0: 51 -1 -1 -1" + s1,
         "pawn 0 of seat 0: stands in the last six cells, which quick opens only after a capture"},
        {"master 2 turn=0 sixes=0 | s0 c0 f0: 56 -1 -1 -1" + s1, "master opens only after"},
        {head + " -1 -1 -1 -1" + s1 + "\n", "character 10 at column"},
        {"classic 2 turn=0 sixes=0 | s0 c0 f0: -1 -1 -1 \xc3\xa9" + s1,
         "character 195 at column 47"},
        {head + std::string(1024, ' ') + "-1 -1 -1 -1" + s1,
         "characters long; at most 1024 are read"},
    };
    for (const MalformedCase& c : cases) {
        const rules::PositionParse result = rules::parsePosition(c.text);
        EXPECT_FALSE(result.position.has_value()) << c.text;
        // A substring search, so a case may give just the field name or the telling part of the
        // message. EXPECT lets the remaining cases run after a mismatch.
        EXPECT_NE(result.error.find(c.error), std::string::npos)
            << c.text << "\n  gave: " << result.error << "\n  wanted: " << c.error;
    }
}

TEST(PositionTextTest, AcceptsWhatTheRulesAllow) {
    // The counterpart of the refused table. The f number may be lower than the pawns at home, as
    // in f0 with a pawn on 56, whereas a higher one is refused. Three pawns may share a cell if
    // their orders run 0, 1, 2, and an index may have a leading zero, as in 026.
    const std::string s1 = " | s1 c0 f0: -1 -1 -1 -1";
    // Home stretch pawns without a capture in Classic; with one in Master; a Master cell
    // where a single pawn and a blockade of its seat stand; every pawn home.
    const std::string texts[] = {
        "classic 2 turn=0 sixes=0 | s0 c0 f0: 51 56 -1 -1" + s1,
        "master 2 turn=1 sixes=0 | s0 c1 f2: 51 56@0 56@1 -1" + s1,
        "master 2 turn=0 sixes=0 | s0 c0 f0: 5@0 5@1+2* 5@2+1 -1" + s1,
        "quick 2 turn=0 sixes=0 | s0 c1 f1: 56 -1 -1 -1" + s1,
        "classic 2 turn=1 sixes=0 | s0 c0 f4: 56@0 56@1 56@2 56@3" + s1,
        "classic 2 turn=0 sixes=0 | s0 c0 f0: -1 -1 -1 -1 | s1 c0 f0: 026 -1 -1 -1",
    };
    // Only acceptance is checked here, not the resulting board.
    for (const std::string& text : texts) {
        const rules::PositionParse result = rules::parsePosition(text);
        EXPECT_TRUE(result.position.has_value()) << text << "\n" << result.error;
    }
}

// The words are lower case exactly as the parser expects them; the refused table shows that
// "Classic" does not pass.
TEST(PositionTextTest, ModeWords) {
    EXPECT_EQ(rules::modeWord(MyGameMode::Classic), "classic");
    EXPECT_EQ(rules::modeWord(MyGameMode::Master), "master");
    EXPECT_EQ(rules::modeWord(MyGameMode::Quick), "quick");
}

} // namespace

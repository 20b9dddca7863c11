/*
 * Checks two judgements on a simulated match: whether the clients' recorded turns agree, and
 * whether a player's coins came out right. A test copies the fixture's four-seat starting board,
 * changes a pawn or a seat, and wraps the result with turn() and client() for compareClients.
 * Agreement is std::nullopt, while a mismatch is mostly compared with its whole text, so rewording
 * a message breaks these tests. Departures entered on a record decide which differences around a
 * leaver are excused.
 */
#include "sim/match_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using sim::ClientRecord;
using sim::compareClients;
using sim::TurnSnapshot;

// Seats 0 and 1 are human, 2 and 3 computer seats.
constexpr std::array<bool, rules::kMaxSeats> kTwoBots{false, false, true, true};

// The computer-seat flags are the same in each snapshot, so two snapshots can differ only by board
// and by the seat given the turn.
TurnSnapshot turn(int seat, const rules::BoardState& board) {
    return TurnSnapshot::of(seat, board, kTwoBots);
}

// Seats 0 to 3 are held by "a", "b", "left" and a computer seat.
ClientRecord client(std::string name, std::vector<TurnSnapshot> turns,
                    std::vector<std::string> placings = {}) {
    return {name, name, false, {"a", "b", "left", "_BOT3"}, std::move(turns), std::move(placings),
            {}};
}

class CompareClientsTest : public ::testing::Test {
  protected:
    rules::BoardState board = rules::BoardState::start(MyGameMode::Master, 4);
};

TEST_F(CompareClientsTest, SameBoardsAndOrdersAgree) {
    rules::BoardState later = board;
    later.pawns[5].position = 12;
    const std::vector<TurnSnapshot> turns{turn(0, board), turn(1, later)};
    EXPECT_EQ(compareClients({client("a", turns, {"X", "_BOT2"}), client("b", turns, {"X"})}),
              std::nullopt)
        << "a client that ended sooner knows the start of the finishing order";
    EXPECT_EQ(compareClients({}), std::nullopt);
}

TEST_F(CompareClientsTest, NamesTheFirstTurnThatDiffersAndWhat) {
    struct Case {
        const char* what;
        void (*change)(rules::BoardState&);
        int seat;
        const char* expected;
    };
    // Pawns lie four to a seat: pawns[9] is 9 = 2 * 4 + 1, reported as pawn 1 of seat 2. All rows
    // but the last give the turn to seat 1, as b does, so only their boards differ.
    const Case cases[] = {
        {"position", [](rules::BoardState& b) { b.pawns[9].position = 30; }, 1,
         "turn 2, clients of a vs b: pawn 1 of seat 2 at path index 30 vs in its base"},
        {"partner",
         [](rules::BoardState& b) {
             // Both halves of the pair are set, so pawns 1 and 2 both differ from b's board; the
             // message names only the first.
             b.pawns[1].partner = 2;
             b.pawns[2].partner = 1;
         },
         1, "turn 2, clients of a vs b: pawn 1 of seat 0 paired with pawn 2 of seat 0 vs single"},
        {"main", [](rules::BoardState& b) { b.pawns[3].main = true; }, 1,
         "turn 2, clients of a vs b: pawn 3 of seat 0 main in its blockade: yes vs no"},
        {"capture", [](rules::BoardState& b) { b.seats[1].canEnterHome = true; }, 1,
         "turn 2, clients of a vs b: seat 1 may enter home: yes vs no"},
        {"computer seat home", [](rules::BoardState& b) { b.seats[3].finishedPawns = 1; }, 1,
         "turn 2, clients of a vs b: seat 3 finished pawns 1 vs 0"},
        {"turn order", [](rules::BoardState&) {}, 2,
         "turn 2, clients of a vs b: turn given to seat 2 vs 1"},
    };
    for (const Case& c : cases) {
        rules::BoardState changed = board;
        c.change(changed);
        // Turn 1 is equal on both sides and the change sits in a's second snapshot, hence "turn
        // 2": turns are counted from 1. b's extra third turn is not what gets reported. In the
        // last row it even matches a's seat 2, but with no departure recorded nothing may be
        // skipped to reach it.
        const auto differs =
            compareClients({client("a", {turn(0, board), turn(c.seat, changed)}),
                            client("b", {turn(0, board), turn(1, board), turn(2, board)})});
        EXPECT_EQ(differs, std::optional<std::string>(c.expected)) << c.what;
    }
}

TEST_F(CompareClientsTest, AHumanSeatsHomeCountIsOnlyItsOwnClients) {
    rules::BoardState counted = board;
    // Seat 0 is human by kTwoBots, so 2 against 0 is passed over; the same field on computer seat
    // 3 is reported in the table above.
    counted.seats[0].finishedPawns = 2;
    EXPECT_EQ(compareClients({client("a", {turn(0, counted)}), client("b", {turn(0, board)})}),
              std::nullopt);
}

TEST_F(CompareClientsTest, ALeaverIsComparedUpToItsDeparture) {
    rules::BoardState moved = board;
    // Index 4 is pawn 0 of seat 1, and the position -1 below is what messages call "in its base".
    moved.pawns[4].position = 20;
    rules::BoardState sentHome = moved;
    sentHome.pawns[4].position = -1;
    ClientRecord a = client("a", {turn(0, board), turn(1, sentHome), turn(3, sentHome)});
    a.departures["left"] = {1, 1};
    // The leaver's last turn still has its pawn out; the others had sent it home by then.
    ClientRecord left = client("left", {turn(0, board), turn(1, moved)});
    left.left = true;
    EXPECT_EQ(compareClients({a, left}), std::nullopt);
    // The same records without the departure: 20 against -1 on turn 2 now counts, so it was the
    // entry that excused it.
    a.departures.clear();
    EXPECT_EQ(
        compareClients({a, left}),
        std::optional<std::string>(
            "turn 2, clients of a vs left: pawn 0 of seat 1 in its base vs at path index 20"));
}

TEST_F(CompareClientsTest, ADepartureBetweenTwoClientsSnapshotsIsNoDifference) {
    rules::BoardState moved = board;
    moved.pawns[4].position = 20;
    rules::BoardState sentHome = moved;
    sentHome.pawns[4].position = -1;
    // Turn 3 came a frame before the departure on a, a frame after it on b.
    ClientRecord a = client("a", {turn(0, moved), turn(1, moved), turn(3, sentHome)});
    ClientRecord b = client("b", {turn(0, moved), turn(1, sentHome), turn(3, sentHome)});
    // b learns of the departure a turn earlier than a, so turn 2, with the pawn at 20 on a and at
    // -1 on b, falls between the two and is excused.
    a.departures["left"] = {2, 2};
    b.departures["left"] = {1, 1};
    EXPECT_EQ(compareClients({a, b}), std::nullopt);
    // Turn 3 comes after the departure on both records, so a difference there counts again, here a
    // pawn of seat 0.
    b.turns[2].pawns[0].position = 7;
    EXPECT_EQ(compareClients({a, b}),
              std::optional<std::string>(
                  "turn 3, clients of a vs b: pawn 0 of seat 0 in its base vs at path index 7"));
}

TEST_F(CompareClientsTest, ATurnGivenToAPlayerJustLeavingIsLeftOut) {
    // a gave seat 2 its turn, then heard it had left and passed on; b heard of the departure
    // first and never gave that turn.
    ClientRecord a = client("a", {turn(1, board), turn(2, board), turn(3, board)});
    ClientRecord b = client("b", {turn(1, board), turn(3, board)});
    a.departures["left"] = {1, 2};
    b.departures["left"] = {1, 1};
    // Leaving out a's turn for seat 2 lines up seat 3 with seat 3; the boards are identical
    // throughout.
    EXPECT_EQ(compareClients({a, b}), std::nullopt);
    // A turn given to a seat whose player had already gone is no such turn.
    a.departures["left"] = {1, 1};
    // Nothing is left out now, so the second entries meet as they stand: seat 2 on a, seat 3 on b.
    EXPECT_EQ(compareClients({a, b}),
              std::optional<std::string>("turn 2, clients of a vs b: turn given to seat 2 vs 3"));
}

struct PayoutCase {
    int seats;
    int place;
    int expected; // from 10000 coins at a stake of 500
};

class PayoutTest : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(PayoutTest, TheStakeIsPaidAndThePlaceEarns) {
    const PayoutCase& c = GetParam();
    sim::HumanCoins human{"seat 0", "X", 10000, c.expected, c.place};
    EXPECT_EQ(sim::expectedCoins(human, c.seats, 500), c.expected);
    EXPECT_EQ(sim::checkPayout(human, c.seats, 500), std::nullopt);
    human.after = c.expected + 500;
    EXPECT_NE(sim::checkPayout(human, c.seats, 500), std::nullopt);
}

// Paying the stake leaves 9500. With two seats the first place then gets 1000; with four the first
// gets 1500 and the second 500. The other places, and place 0 for a player who was never placed,
// get nothing.
INSTANTIATE_TEST_SUITE_P(Places, PayoutTest,
                         ::testing::Values(PayoutCase{2, 1, 10500}, PayoutCase{2, 2, 9500},
                                           PayoutCase{2, 0, 9500}, PayoutCase{4, 1, 11000},
                                           PayoutCase{4, 2, 10000}, PayoutCase{4, 3, 9500},
                                           PayoutCase{4, 4, 9500}, PayoutCase{4, 0, 9500}));

TEST(PayoutCheckTest, AFrozenBoardBeforeAnyPlacingGivesTheStakeBack) {
    sim::HumanCoins human{"seat 0", "X", 10000, 10000, 0, true};
    EXPECT_EQ(sim::checkPayout(human, 2, 500), std::nullopt);
    // Without the last flag 9500 would be right, as PayoutCase{2, 0, 9500} shows; with it the
    // stake has to come back, so the balance must stay at 10000.
    human.after = 9500;
    EXPECT_EQ(sim::checkPayout(human, 2, 500),
              std::optional<std::string>(
                  "seat 0 (stake refunded, stake 500): coins 10000 -> 9500, expected 10000"));
}

TEST(PayoutCheckTest, SaysWhatIsWrong) {
    sim::HumanCoins human{"seat 1 (X)", "X", 10000, 12000, 1};
    EXPECT_EQ(sim::checkPayout(human, 4, 500),
              std::optional<std::string>(
                  "seat 1 (X) (placed 1, stake 500): coins 10000 -> 12000, expected 11000"));
    human.after.reset();
    EXPECT_EQ(sim::checkPayout(human, 4, 500),
              std::optional<std::string>("seat 1 (X) (placed 1): no balance could be read back"));
}

} // namespace

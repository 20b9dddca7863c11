/*
 * Drives the pawns and cells of the board through a simulated world and checks what they show,
 * play and report. A typical test starts a match from the fixture, places pawns, throws the dice,
 * starts a move with MakeMove or MakeMovePC and advances the clock to the moment of interest. It
 * then compares figures, sounds and the rules state, and reads the journal, where turn and network
 * calls are noted with their time. The throw has to come before the move that uses it, and the
 * journal is cleared where a second move is to be checked by itself.
 */
#include "board/board_geometry.h"
#include "board/rules.h"
#include "tests/board/board_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using board_testing::BoardTest;
using Calls = std::vector<std::string>;
constexpr auto Classic = MyGameMode::Classic;
constexpr auto Master = MyGameMode::Master;
constexpr auto Quick = MyGameMode::Quick;

// Builds the form in which sounds are compared, so "pawn_step_1" and 130 give pawn_step_1@130; the
// journal's entries look the same.
std::string at(const std::string& what, std::int64_t ms) {
    return what + "@" + std::to_string(ms);
}

// The clips a pawn's audio source played, each as "clip@milliseconds".
Calls soundsOf(engine::App& app, const LudoPawnController& pawn) {
    Calls played;
    // Events of different sources share one list, and the element's path picks out this pawn's.
    // Event times are in microseconds, hence the division by 1000.
    for (const auto& event : app.audio().events())
        if (event.source == pawn.element().path())
            played.push_back(at(event.clip, event.time / 1000));
    return played;
}

void expectAt(const LudoPawnController& pawn, engine::Vec2 where, const char* what) {
    // Moving figures end on computed floats, so a small tolerance replaces exact equality.
    EXPECT_NEAR(pawn.element().position().x, where.x, 1e-3) << what;
    EXPECT_NEAR(pawn.element().position().y, where.y, 1e-3) << what;
}

// Several pawns on one cell.

struct SpreadCase {
    int count;
    // Distances from the cell's centre in x, sorted from left to right.
    std::vector<float> offsets;
    float scale;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case as words;
// without it a failure would show raw bytes.
void PrintTo(const SpreadCase& c, std::ostream* out) {
    *out << c.count << " pawns";
}

// Joins the board fixture with GetParam, so the test body runs once for each SpreadCase.
class SpreadTest : public BoardTest, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(SpreadTest, PawnsOnOneCellSpreadEvenlyAndShrink) {
    const SpreadCase& c = GetParam();
    start(Classic, {"me", "_BOT1"});
    // The pawns are all of seat 1, so the rule that favours the local player's pawns plays no
    // part.
    for (int i = 0; i < c.count; ++i)
        place(1, i, 5);
    const engine::Vec2 cell = cellAt(1, 5);
    std::vector<float> offsets;
    for (int i = 0; i < c.count; ++i) {
        const engine::Element& figure = pawn(1, i).element();
        const float offset = figure.position().x - cell.x;
        offsets.push_back(offset);
        EXPECT_EQ(figure.position().y, cell.y);
        EXPECT_FLOAT_EQ(figure.scale().x, c.scale);
        EXPECT_FLOAT_EQ(figure.scale().y, c.scale);
        // Half the shrunken width is added to the offset because the figure's edge must stay
        // inside, not just its middle.
        EXPECT_LE(std::abs(offset) + c.scale * figure.size().x / 2, geometry::kCellSize / 2)
            << "the pawn stays inside its cell";
    }
    // Who stands where is left to the next test; after sorting, the spacing alone is compared.
    std::sort(offsets.begin(), offsets.end());
    for (int j = 0; j < c.count; ++j)
        EXPECT_NEAR(offsets[j], c.offsets[j], 1e-4) << "pawn " << j;
    if (c.count == 1) {
        // A single pawn shares its cell with nobody, so exact equality is asked for rather than a
        // tolerance.
        EXPECT_EQ(pawn(1, 0).element().position(), cell) << "alone, exactly on the cell";
        EXPECT_EQ(pawn(1, 0).element().scale().x, pawn(1, 0).initScale.x);
    }
}

// The numbers follow offset = (j - (n - 1) / 2) * 20 / n and scale = 1 - 0.05 * (n - 1). With n =
// 4 the gap is 5, so the first pawn sits at -1.5 * 5 = -7.5 with scale 0.85.
INSTANTIATE_TEST_SUITE_P(Counts, SpreadTest,
                         ::testing::Values(SpreadCase{1, {0}, 1.0f}, SpreadCase{2, {-5, 5}, 0.95f},
                                           SpreadCase{3, {-20.0f / 3, 0, 20.0f / 3}, 0.9f},
                                           SpreadCase{4, {-7.5f, -2.5f, 2.5f, 7.5f}, 0.85f}));

TEST_F(BoardTest, LocalPlayersPawnsStandRightMostAndOnTop) {
    start(Classic, {"me", "_BOT1"});
    // Seats count path indexes from their own start cells, so seat 0's index 8 must be translated
    // to name the same cell on seat 1's path.
    const int there = samePlace(0, 8, 1);
    // The seats arrive alternately, so a plain arrival order would mix them and fail the check.
    place(1, 0, there);
    place(0, 0, 8);
    place(1, 1, there);
    place(0, 1, 8);
    // Others first in reverse arrival, then the local player's in arrival.
    const std::vector<LudoPawnController*> leftToRight = {&pawn(1, 1), &pawn(1, 0), &pawn(0, 0),
                                                          &pawn(0, 1)};
    for (std::size_t j = 1; j < leftToRight.size(); ++j) {
        EXPECT_LT(leftToRight[j - 1]->element().position().x,
                  leftToRight[j]->element().position().x)
            << j;
        // A higher sibling index is drawn later, so the order from left to right is also the order
        // from back to front.
        EXPECT_LT(leftToRight[j - 1]->element().GetSiblingIndex(),
                  leftToRight[j]->element().GetSiblingIndex())
            << j;
    }
    EXPECT_EQ(pawn(0, 1).element().GetSiblingIndex(),
              static_cast<int>(board->element().childCount()) - 1);
}

// Walking.

struct WalkCase {
    const char* what;
    // Path index, or -1 for a pawn in its base.
    int from;
    int steps;
    // Milliseconds after the move starts: 130 for each walked cell, 250 for leaving the base.
    std::int64_t arrivalMs;
    int stepSounds;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.what;
}

class WalkTest : public BoardTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, ArrivesWhenItsLastStepEndsAndNotBefore) {
    const WalkCase& c = GetParam();
    start(Classic, {"me", "_BOT1"});
    place(0, 0, c.from);
    LudoPawnController& walker = pawn(0, 0);
    // A pawn leaving the base lands on index 0; the 6 lets it out but does not carry it further.
    const int target = c.from < 0 ? 0 : c.from + c.steps;
    const rules::CellId cell = walker.path[target]->cell();
    throwDice(0, c.steps);
    walker.MakeMove();
    EXPECT_EQ(walker.currentPosition(), target) << "the state holds the destination at once";

    // advanceTo takes microseconds since the start, so this stops one microsecond short of the
    // arrival.
    world.advanceTo(c.arrivalMs * 1000 - 1);
    // State and cell list change at different times: the position when the move starts, the list
    // when the figure arrives.
    EXPECT_FALSE(state().cells[cell].contains(walker.number())) << c.what;
    // A walking figure is drawn at 1.2 times its size and drops back to 1 on arrival.
    EXPECT_FLOAT_EQ(walker.element().scale().x, 1.2f) << c.what;
    world.advanceTo(c.arrivalMs * 1000);
    EXPECT_TRUE(state().cells[cell].contains(walker.number())) << c.what;
    EXPECT_EQ(walker.element().position(), cellAt(0, target)) << c.what;
    EXPECT_EQ(walker.element().scale().x, 1.0f) << c.what;

    const Calls clips = {"pawn_step_1", "pawn_step_2", "pawn_step_3"};
    Calls expected;
    // A sound starts with its step, not at its end, so number k falls at 130 * k; six steps sound
    // from 0 to 650.
    for (int k = 0; k < c.stepSounds; ++k)
        expected.push_back(at(clips[k % 3], 130 * k));
    EXPECT_EQ(soundsOf(app, walker), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Moves, WalkTest,
                         ::testing::Values(WalkCase{"leaves the base", -1, 6, 250, 1},
                                           WalkCase{"walks one cell", 2, 1, 130, 1},
                                           WalkCase{"walks six cells", 2, 6, 780, 6}));

TEST_F(BoardTest, StepsAreLinearTweensAndStepSoundsGoOnFromTheLastMove) {
    start(Classic, {"me", "_BOT1"});
    place(0, 0, 2);
    LudoPawnController& walker = pawn(0, 0);
    throwDice(0, 4);
    walker.MakeMove();
    // advance takes seconds and is relative, unlike advanceTo; 0.065 is half of one 0.13 step.
    world.advance(0.065);
    const engine::Vec2 a = cellAt(0, 2);
    const engine::Vec2 b = cellAt(0, 3);
    expectAt(walker, {(a.x + b.x) / 2, (a.y + b.y) / 2}, "halfway through the first step");
    EXPECT_FLOAT_EQ(walker.element().scale().x, 1.2f);

    // Well past the first arrival at 520, so the second walk begins at a round 2000.
    world.advanceTo(2'000'000);
    throwDice(0, 2);
    walker.MakeMove();
    world.advance(2);
    EXPECT_EQ(soundsOf(app, walker),
              (Calls{"pawn_step_1@0", "pawn_step_2@130", "pawn_step_3@260", "pawn_step_1@390",
                     "pawn_step_2@2000", "pawn_step_3@2130"}));
    // Counts on over both moves, 4 + 2 steps. The clip follows from the remainder by 3, which is
    // why the second move opens with pawn_step_2.
    EXPECT_EQ(walker.currentAudioSource, 6);
}

// Captures.

TEST_F(BoardTest, CaptureSendsThePawnHomeAndGivesAnotherThrow) {
    start(Classic, {"me", "_BOT1"});
    place(0, 0, 10);
    // Seat 1's pawn waits where seat 0's walk of four from index 10 ends.
    place(1, 0, samePlace(0, 14, 1));
    LudoPawnController& victim = pawn(1, 0);
    throwDice(0, 4);
    pawn(0, 0).MakeMove();

    // Four steps of 130 ms. The capture changes the state at this instant, while the figure still
    // has 250 ms of travel ahead.
    world.advanceTo(520'000);
    EXPECT_FALSE(victim.isOnBoard());
    EXPECT_EQ(pawn(0, 0).path[14]->pawns(), std::vector<LudoPawnController*>{&pawn(0, 0)});
    // The capture earns this throw, not the 4. It also opens the seat's home stretch and hides its
    // lock.
    EXPECT_TRUE(turn.nextShot);
    EXPECT_TRUE(seatRecord(0).canEnterHome);
    EXPECT_FALSE(seatRecord(0).homeLockObjects->activeSelf());
    // No SendFinishTurn appears: throwing again takes its place.
    EXPECT_EQ(journal.calls, (Calls{"PawnMove 0;0;4@0", "PauseTimers@0", "Unhighlight@0",
                                    "EnableShot 0@520", "restartTimer@520"}));

    world.advanceTo(769'999);
    EXPECT_NE(victim.element().position(), victim.initPosition) << "still on its way back";
    world.advanceTo(770'000);
    EXPECT_EQ(victim.element().position(), victim.initPosition);
    EXPECT_EQ(victim.element().scale(), victim.initScale);
    EXPECT_EQ(soundsOf(app, victim), Calls{"pawn_killed@520"}) << "the capture sound, no step";
}

TEST_F(BoardTest, BlockadeCapturingABlockadeThrowsAgainOnce) {
    start(Master, {"me", "_BOT1"});
    place(0, 0, 10);
    place(0, 1, 10);
    pair(0, 1, 0);
    const int there = samePlace(0, 12, 1);
    place(1, 0, there);
    place(1, 1, there);
    pair(1, 1, 0);
    // Halved for a blockade, so the pair walks two cells and arrives at 260.
    throwDice(0, 4);
    pawn(0, 0).MakeMove();
    world.advance(3);

    EXPECT_FALSE(pawn(1, 0).isOnBoard());
    EXPECT_FALSE(pawn(1, 1).isOnBoard());
    EXPECT_EQ(pawn(1, 0).pawnInJoint(), nullptr);
    EXPECT_EQ(soundsOf(app, pawn(1, 0)), Calls{"pawn_killed@260"});
    EXPECT_EQ(soundsOf(app, pawn(1, 1)), Calls{"pawn_killed@260"});
    // Two pawns arrive and two are captured, yet the continuation stands in the journal once.
    EXPECT_EQ(journal.calls, (Calls{"PawnMove 0;0;4@0", "PauseTimers@0", "Unhighlight@0",
                                    "EnableShot 0@260", "restartTimer@260"}));
    EXPECT_EQ(rules::checkBoard(state()), std::nullopt);
}

// Highlights and the two ways of moving.

TEST_F(BoardTest, HighlightNeverLightsAComputerSeatsPawns) {
    start(Classic, {"me", "_BOT1"});
    const struct {
        int currentSeat;
        bool active;
        bool shown;
    } cases[] = {{0, true, true}, {0, false, false}, {1, true, false}, {1, false, false}};
    for (const auto& c : cases) {
        // Makes the tested pawn's seat the current one, so that a dark pawn cannot be put down to
        // waiting for its turn.
        game.currentPlayer = game.playerObjects[c.currentSeat];
        LudoPawnController& figure = pawn(c.currentSeat, 0);
        figure.Highlight(c.active);
        EXPECT_EQ(figure.element().interactable(), c.shown) << c.currentSeat << c.active;
        EXPECT_EQ(figure.highlight->activeSelf(), c.shown) << c.currentSeat << c.active;
    }
    // CheckIfCanMove answers for both kinds of seat but lights up just the local player's pawn.
    // The pawns are still in their bases, so a 6 can move them and a 5 cannot.
    throwDice(1, 6);
    EXPECT_TRUE(pawn(1, 2).CheckIfCanMove(6));
    EXPECT_FALSE(pawn(1, 2).highlight->activeSelf());
    throwDice(0, 6);
    EXPECT_TRUE(pawn(0, 2).CheckIfCanMove(6));
    EXPECT_TRUE(pawn(0, 2).highlight->activeSelf());
    EXPECT_FALSE(pawn(0, 3).CheckIfCanMove(5));
    EXPECT_FALSE(pawn(0, 3).highlight->activeSelf());
}

TEST_F(BoardTest, MakeMoveTellsTheRoomAndMakeMovePcDoesNot) {
    // The last argument names the local seat, here 1, so seat 0 is the other human.
    start(Classic, {"friend", "me"}, 1);
    throwDice(1, 6);
    pawn(1, 2).MakeMove();
    // The entry holds the pawn's index within its seat, the seat and the throw, separated by
    // semicolons.
    EXPECT_EQ(journal.calls, (Calls{"PawnMove 2;1;6@0", "PauseTimers@0", "Unhighlight@0"}));
    EXPECT_TRUE(game.diceShot);
    EXPECT_TRUE(pawn(1, 2).myTurn);
    world.advance(2);

    journal.calls.clear();
    throwDice(0, 6);
    pawn(0, 1).MakeMovePC();
    world.advance(2);
    // A replay sends no PawnMove and leaves the highlights alone; it just stops the clock and
    // restarts it after the 250 ms out of the base.
    EXPECT_EQ(journal.calls, (Calls{"PauseTimers@2000", "restartTimer@2250"}));
    EXPECT_FALSE(game.diceShot);
    EXPECT_FALSE(pawn(0, 1).myTurn);
    EXPECT_TRUE(pawn(0, 1).isOnBoard());
}

TEST_F(BoardTest, MovesThatCannotBeMadeAreRefused) {
    start(Classic, {"me", "friend"});
    // 53 + 4 = 57 and 55 + 3 = 58 both lie past the last path index, 56.
    place(0, 0, 53);
    place(1, 0, 55);
    const rules::BoardState before = state();
    throwDice(0, 4);
    pawn(0, 0).MakeMove(); // past home
    throwDice(0, 5);
    pawn(0, 1).MakeMove(); // a 5 does not leave the base
    throwDice(1, 3);
    pawn(1, 0).MakeMovePC(); // a replay that would leave the path
    throwDice(1, 9);
    pawn(1, 1).MakeMovePC(); // no such throw
    world.advance(2);
    // The whole state is compared, so a refusal that had changed some field on the way would show.
    EXPECT_TRUE(state() == before);
    EXPECT_TRUE(journal.calls.empty());
    // The two ways of moving word their refusals differently, and each was tried twice.
    EXPECT_EQ(app.log().count("the move was not made"), 2u);
    EXPECT_EQ(app.log().count("the move was dropped"), 2u);
}

// What follows an arrival.

struct ContinuationCase {
    const char* what;
    int seat;
    // Picks MakeMove or MakeMovePC. A computer seat uses MakeMovePC too, although its turn is
    // carried on from here.
    bool local;
    bool nextShot;
    Calls calls;
};

void PrintTo(const ContinuationCase& c, std::ostream* out) {
    *out << c.what;
}

class ContinuationTest : public BoardTest,
                         public ::testing::WithParamInterface<ContinuationCase> {};

TEST_P(ContinuationTest, ArrivalThrowsAgainOrEndsTheTurnOnlyWhereTheMoveIsPlayed) {
    const ContinuationCase& c = GetParam();
    start(Classic, {"me", "_BOT1", "friend"});
    place(c.seat, 0, 2);
    throwDice(c.seat, 1);
    // Set by hand after the throw, so a plain 1 can be tested with and without another throw.
    turn.nextShot = c.nextShot;
    if (c.local)
        pawn(c.seat, 0).MakeMove();
    else
        pawn(c.seat, 0).MakeMovePC();
    world.advance(3);
    EXPECT_EQ(journal.calls, c.calls) << c.what;
}

// One step ends at 130. Ending a turn waits another second, hence 1130, while throwing again
// follows at once. Seat 2 has nextShot set as well, yet its replay neither throws nor ends the
// turn.
INSTANTIATE_TEST_SUITE_P(
    Moves, ContinuationTest,
    ::testing::Values(ContinuationCase{"the local player's turn ends a second after the arrival",
                                       0,
                                       true,
                                       false,
                                       {"PawnMove 0;0;1@0", "PauseTimers@0", "Unhighlight@0",
                                        "SendFinishTurn@1130"}},
                      ContinuationCase{"the local player throws again",
                                       0,
                                       true,
                                       true,
                                       {"PawnMove 0;0;1@0", "PauseTimers@0", "Unhighlight@0",
                                        "EnableShot 0@130", "restartTimer@130"}},
                      ContinuationCase{"a computer seat's turn ends",
                                       1,
                                       false,
                                       false,
                                       {"PauseTimers@0", "SendFinishTurn@1130"}},
                      ContinuationCase{"a computer seat throws again",
                                       1,
                                       false,
                                       true,
                                       {"PauseTimers@0", "EnableShot 1@130", "restartTimer@130"}},
                      ContinuationCase{"a replayed move only restarts the clock",
                                       2,
                                       false,
                                       true,
                                       {"PauseTimers@0", "restartTimer@130"}}));

struct HomeCase {
    const char* what;
    MyGameMode mode;
    int seat;
    // Pawns of the seat that are home before the move; the moving pawn 0 comes on top of them.
    int alreadyHome;
    Calls calls;
    int finishedPawns;
};

void PrintTo(const HomeCase& c, std::ostream* out) {
    *out << c.what;
}

class HomeTest : public BoardTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(HomeTest, PawnReachingHome) {
    const HomeCase& c = GetParam();
    start(c.mode, {"me", "_BOT1", "friend"});
    // Modes other than Classic keep the home stretch shut until this is set, so the Quick case
    // would be refused without it.
    state().seats[c.seat].canEnterHome = true;
    for (int i = 1; i <= c.alreadyHome; ++i)
        place(c.seat, i, rules::kHomeIndex);
    // Brings the seat's count in line with the pawns just placed at home.
    finished(c.seat, c.alreadyHome);
    // 53 + 3 = 56 is the end of the path, reached after 3 * 130 = 390 ms.
    place(c.seat, 0, 53);
    throwDice(c.seat, 3);
    if (c.seat == 0)
        pawn(c.seat, 0).MakeMove();
    else
        pawn(c.seat, 0).MakeMovePC();
    world.advance(3);
    EXPECT_EQ(journal.calls, c.calls) << c.what;
    EXPECT_EQ(seatRecord(c.seat).finishedPawns, c.finishedPawns) << c.what;
    const Calls sounds = soundsOf(app, pawn(c.seat, 0));
    EXPECT_EQ(sounds.back(), "pawn_home@390") << c.what;
}

// Reaching home earns a throw though the dice show 3, unless it completes the seat: then
// FinishedGame stands in place of both EnableShot and restartTimer. Classic needs four pawns home,
// Quick one.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, HomeTest,
    ::testing::Values(HomeCase{"a pawn home throws again",
                               Classic,
                               0,
                               0,
                               {"PawnMove 0;0;3@0", "PauseTimers@0", "Unhighlight@0",
                                "EnableShot 0@390", "restartTimer@390"},
                               1},
                      HomeCase{"the last pawn home finishes the seat",
                               Classic,
                               0,
                               3,
                               {"PawnMove 0;0;3@0", "PauseTimers@0", "Unhighlight@0",
                                "FinishedGame@390"},
                               4},
                      HomeCase{"in Quick the first pawn home finishes the seat",
                               Quick,
                               1,
                               0,
                               {"PauseTimers@0", "FinishedGame@390"},
                               1},
                      HomeCase{"another player's pawn home is counted on his client",
                               Classic,
                               2,
                               0,
                               {"PauseTimers@0", "restartTimer@390"},
                               0}));

// Blockades.

class BlockadeTest : public BoardTest {
  protected:
    // Seat 0's pawns 0 and 1 form a blockade on path index 6, pawn 1 the main one.
    void formBlockade() {
        start(Master, {"me", "_BOT1"});
        // 4 + 2 = 6, so pawn 1 arrives on pawn 0's cell. The two seconds let the move and its end
        // of turn pass before the journal is cleared, so times in the tests that follow count from
        // 2000.
        place(0, 0, 6);
        place(0, 1, 4);
        throwDice(0, 2);
        pawn(0, 1).MakeMove();
        world.advance(2);
        journal.calls.clear();
    }
    void expectLook(const LudoPawnController& figure, bool paired) {
        // The figure swaps one top for the other, so exactly one of the two may show.
        EXPECT_EQ(figure.pawnTop->activeSelf(), !paired);
        EXPECT_EQ(figure.pawnTopMultiple->activeSelf(), paired);
    }
};

TEST_F(BlockadeTest, FormsOnAnOwnPawnAndMovesByHalf) {
    formBlockade();
    LudoPawnController& first = pawn(0, 0);
    LudoPawnController& second = pawn(0, 1);
    EXPECT_EQ(second.pawnInJoint(), &first);
    EXPECT_TRUE(second.mainInJoint());
    EXPECT_EQ(first.pawnInJoint(), &second);
    EXPECT_FALSE(first.mainInJoint());
    expectLook(first, true);
    expectLook(second, true);
    expectAt(first, cellAt(0, 6), "a blockade's pawns share one spot");
    expectAt(second, cellAt(0, 6), "a blockade's pawns share one spot");

    throwDice(0, 2);
    // Moves the half that is not the main one; the pair has to go together whichever pawn is
    // asked.
    first.MakeMove();
    EXPECT_EQ(turn.throwValue, 1) << "the board's throw is halved for the blockade";
    world.advance(3);
    for (const LudoPawnController* half : {&first, &second}) {
        EXPECT_EQ(half->currentPosition(), 7);
        expectAt(*half, cellAt(0, 7), "the blockade moved one cell");
    }
    EXPECT_EQ(second.pawnInJoint(), &first) << "still a blockade on an ordinary cell";
    // PawnMove carries the thrown 2 although the walk takes one cell: arrival at 2000 + 130, then
    // one second until the turn ends.
    EXPECT_EQ(journal.calls, (Calls{"PawnMove 0;0;2@2000", "PauseTimers@2000", "Unhighlight@2000",
                                    "SendFinishTurn@3130"}));
}

class BlockadeDissolveTest : public BlockadeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BlockadeDissolveTest, DissolvesOnASafeCellAndTheTurnGoesOnOnce) {
    const bool nextShot = GetParam();
    formBlockade();
    // Path index 8 is a star.
    throwDice(0, 4);
    turn.nextShot = nextShot;
    // 6 + 4 / 2 = 8, reached after two steps or 260 ms.
    pawn(0, 0).MakeMove();
    world.advance(3);

    for (int i : {0, 1}) {
        EXPECT_EQ(pawn(0, i).currentPosition(), 8);
        EXPECT_EQ(pawn(0, i).pawnInJoint(), nullptr);
        expectLook(pawn(0, i), false);
        // As two single pawns they now share the cell like the pairs in SpreadTest: scale 0.95,
        // five units either side of the middle.
        EXPECT_FLOAT_EQ(pawn(0, i).element().scale().x, 0.95f);
    }
    EXPECT_NEAR(std::abs(pawn(0, 0).element().position().x - cellAt(0, 8).x), 5, 1e-4);
    // The first restartTimer stands in both cases. The new throw or the end of the turn follows it
    // once, though two pawns arrive.
    Calls expected = {"PawnMove 0;0;4@2000", "PauseTimers@2000", "Unhighlight@2000",
                      "restartTimer@2260"};
    if (nextShot) {
        expected.push_back("EnableShot 0@2260");
        expected.push_back("restartTimer@2260");
    } else {
        expected.push_back("SendFinishTurn@3260");
    }
    EXPECT_EQ(journal.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Throws, BlockadeDissolveTest, ::testing::Bool());

// Going back to the base from outside a move: a player who left, or a removal event.

TEST_F(BlockadeTest, PawnSentBackTakesItsPartnerAndLeavesTheirCell) {
    formBlockade();
    // One half is sent back and must take the other along, or the partner would stay tied to a
    // pawn in the base.
    pawn(0, 0).GoToInitPosition();
    world.advance(1);
    for (int i : {0, 1}) {
        EXPECT_FALSE(pawn(0, i).isOnBoard());
        EXPECT_EQ(pawn(0, i).pawnInJoint(), nullptr);
        expectLook(pawn(0, i), false);
        EXPECT_EQ(pawn(0, i).element().position(), pawn(0, i).initPosition);
        EXPECT_EQ(soundsOf(app, pawn(0, i)).back(), "pawn_killed@2000");
    }
    EXPECT_TRUE(pawn(0, 0).path[6]->pawns().empty());
    EXPECT_EQ(rules::checkBoard(state()), std::nullopt);
    // No move is being played, so sending pawns back must not touch the turn or the clock.
    EXPECT_TRUE(journal.calls.empty());
}

TEST_F(BoardTest, PawnSentBackWhileWalkingEndsInItsBase) {
    start(Classic, {"me", "_BOT1"});
    place(0, 2, 10);
    throwDice(0, 6);
    pawn(0, 2).MakeMove();
    // 300 ms falls into the third of six steps, between 260 and 390, while the state already holds
    // the destination 16.
    world.advance(0.3);
    journal.calls.clear();
    pawn(0, 2).GoToInitPosition();
    world.advance(2);
    EXPECT_FALSE(pawn(0, 2).isOnBoard());
    EXPECT_EQ(pawn(0, 2).element().position(), pawn(0, 2).initPosition);
    EXPECT_EQ(rules::checkBoard(state()), std::nullopt);
    EXPECT_TRUE(journal.calls.empty()) << "the broken-off walk never arrives";
}

// The board and its registries.

TEST_F(BoardTest, BuildsTheStandardBoard) {
    start(Master, {"me", "_BOT1"});
    for (int id = 0; id < rules::kCellCount; ++id) {
        const LudoPathObjectController* cell = board->cell(static_cast<rules::CellId>(id));
        ASSERT_NE(cell, nullptr) << id;
        EXPECT_EQ(cell->cell(), id);
        EXPECT_EQ(cell->element().position(), geometry::cellPosition(cell->cell()));
        EXPECT_EQ(cell->isProtectedPlace(), rules::isSafeCell(cell->cell()));
    }
    for (int slot = 0; slot < rules::kSlots; ++slot)
        for (int i = 0; i < rules::kPawnsPerSeat; ++i) {
            // slotPawn goes by corner, so the pawns that belong to no seat are checked too.
            const LudoPawnController& figure = *board->slotPawn(slot, i);
            ASSERT_EQ(figure.path.size(), 57u);
            for (int step = 0; step < rules::kPathLength; ++step)
                EXPECT_EQ(figure.path[step]->cell(), rules::pathCell(slot, step));
            EXPECT_EQ(figure.initPosition, geometry::basePosition(slot, i));
            EXPECT_EQ(figure.element().position(), geometry::basePosition(slot, i));
            EXPECT_FALSE(figure.element().interactable());
            EXPECT_FALSE(figure.highlight->activeSelf());
            EXPECT_TRUE(figure.canMakeJoint);
            EXPECT_GT(figure.element().GetSiblingIndex(), rules::kCellCount - 1)
                << "pawns are drawn over the cells";
        }
    // Two seats sit in the corners 0 and 2; the others' pawns belong to no seat.
    EXPECT_EQ(state().seatCount, 2);
    EXPECT_EQ(state().seats[1].slot, 2);
    EXPECT_EQ(board->slotPawn(2, 3)->number(), rules::pawnNumber(1, 3));
    EXPECT_FALSE(board->slotPawn(1, 0)->seated());
}

TEST_F(BoardTest, CellMarkerHidesItsPicture) {
    start(Classic, {"me", "_BOT1"});
    engine::Element& marker = board->element().createChild("Extra");
    marker.setPicture("cell_marker");
    // Cell 3 already has its marker from the board. The second one is logged, and the board keeps
    // the first.
    marker.add<LudoPathObjectController>(static_cast<rules::CellId>(3));
    EXPECT_EQ(marker.picture(), "");
    EXPECT_TRUE(app.log().contains("Cell 3 has two markers"));
    EXPECT_NE(board->cell(3), marker.get<LudoPathObjectController>());
}

TEST_F(BoardTest, SeatingRefusesWhatTheBoardCannotShow) {
    start(Classic, {"me", "_BOT1"});
    LudoPawnController& spare = *board->slotPawn(1, 0);
    const struct {
        const char* what;
        int seat;
        const char* logged;
    } cases[] = {
        {"no such seat", 9, "a seat index is 0 to 3"},
        {"the number is taken", 0, "already"},
    };
    for (const auto& c : cases) {
        // A refusal shows in the log and leaves the pawn unseated, so the same spare can serve the
        // next case.
        spare.setPlayerIndex(c.seat);
        EXPECT_FALSE(spare.seated()) << c.what;
        EXPECT_TRUE(app.log().contains(c.logged)) << c.what;
    }

    spare.setPlayerIndex(2);
    EXPECT_TRUE(spare.seated());
    EXPECT_EQ(state().seats[2].slot, 1);
    EXPECT_EQ(state().seatCount, 3);
    LudoPawnController& otherCorner = *board->slotPawn(3, 1);
    // Pawn 1 of seat 2 is still free, so its number is not the obstacle. The corner is: seat 2 has
    // just taken its first pawn from corner 1.
    otherCorner.setPlayerIndex(2);
    EXPECT_FALSE(otherCorner.seated()) << "a seat's pawns come from one corner";
    EXPECT_TRUE(app.log().contains("already has pawns of corner 1"));

    // Leaves 56 of the 57 path entries, enough to make the path differ from the standard one.
    otherCorner.path.pop_back();
    otherCorner.setPlayerIndex(3);
    EXPECT_FALSE(otherCorner.seated());
    EXPECT_TRUE(app.log().contains("has no standard path"));
}

TEST_F(BoardTest, CellListsOnlyPawnsStandingOnIt) {
    start(Classic, {"me", "_BOT1"});
    place(0, 0, 5);
    LudoPathObjectController& here = *pawn(0, 0).path[5];
    LudoPathObjectController& next = *pawn(0, 0).path[6];
    // The state has the pawn on index 5, so the cell at 6 does not list it, and adding it to 5
    // once more makes no second entry.
    next.AddPawn(pawn(0, 0));
    here.AddPawn(pawn(0, 0));
    EXPECT_TRUE(next.pawns().empty());
    EXPECT_EQ(here.pawns(), std::vector<LudoPawnController*>{&pawn(0, 0)});
    pawn(0, 0).MoveFinished();
    EXPECT_EQ(here.pawns().size(), 1u) << "a pawn at rest does not arrive again";
    // Removing a pawn that does not stand on the cell has to be tolerated.
    next.RemovePawn(pawn(0, 1));
    here.RemovePawn(pawn(0, 0));
    EXPECT_TRUE(here.pawns().empty());
}

// Played through the animated pawns, random legal moves end where the rules core ends them.

struct ConsistencyCase {
    MyGameMode mode;
    unsigned seed;
};

void PrintTo(const ConsistencyCase& c, std::ostream* out) {
    *out << gameModeName(c.mode) << ", seed " << c.seed;
}

class ConsistencyTest : public BoardTest, public ::testing::WithParamInterface<ConsistencyCase> {};

int count(const Calls& calls, const std::string& prefix) {
    // rfind with position 0 can match at the start alone, so this tests for a prefix; the entries
    // go on with a seat or a time.
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST_P(ConsistencyTest, AnimatedMovesMatchTheRulesCore) {
    const ConsistencyCase& c = GetParam();
    // Seat 0 is the local player, seat 2 another human whose moves are replayed here.
    start(c.mode, {"me", "_BOT1", "friend", "_BOT3"});
    // Steps of 130 ms do not all end on these 50 ms frames, so the results must not depend on
    // where a frame falls.
    world.setFrameTime(0.05);
    std::mt19937 random(c.seed);
    const int finishedAt = c.mode == Quick ? 1 : rules::kPawnsPerSeat;
    int moves = 0;
    int captures = 0;
    int blockades = 0;
    int homes = 0;
    // The attempt limit ends the loop if seats are finished or cannot move and 400 moves stay out
    // of reach.
    for (int attempt = 0; attempt < 20000 && moves < 400; ++attempt) {
        const int seat = static_cast<int>(random() % 4);
        const int steps = 1 + static_cast<int>(random() % 6);
        if (state().seats[seat].finishedPawns >= finishedAt)
            continue;
        const rules::MoveList movable = rules::movablePawns(state(), seat, steps);
        if (movable.count == 0)
            continue;
        const int chosen = movable[static_cast<int>(random() % movable.count)];
        const bool replay = seat == 2;
        // A copy taken before the move: the rules core plays on it what the figures are about to
        // play on the live state.
        rules::BoardState expected = state();
        // The last argument is false for the replayed seat, in line with HomeTest, where another
        // player's pawn reaching home is not counted here.
        const rules::MoveOutcome outcome =
            rules::applyMove(expected, chosen, steps, steps == 6, !replay);

        throwDice(seat, steps);
        journal.calls.clear();
        LudoPawnController& mover = *board->pawn(chosen);
        if (seat == 0)
            mover.MakeMove();
        else
            mover.MakeMovePC();
        // Long enough for the slowest move: six steps take 780 ms, followed by 250 ms back to the
        // base or a second until the turn ends.
        world.advance(2.5);
        ++moves;

        ASSERT_TRUE(state() == expected) << "move " << moves;
        ASSERT_EQ(rules::checkBoard(state()), std::nullopt) << "move " << moves;
        const int throwsAgain = count(journal.calls, "EnableShot");
        const int ends = count(journal.calls, "SendFinishTurn");
        const int finishes = count(journal.calls, "FinishedGame");
        if (replay) {
            ASSERT_EQ(throwsAgain + ends + finishes, 0) << "move " << moves;
        } else {
            // Exactly one continuation is right: a second would carry the turn on twice, and none
            // would leave the match standing.
            ASSERT_EQ(throwsAgain + ends + finishes, 1) << "move " << moves;
            ASSERT_EQ(finishes == 1, outcome.seatFinished) << "move " << moves;
            ASSERT_EQ(throwsAgain == 1, outcome.throwsAgain) << "move " << moves;
        }
        for (int number = 0; number < rules::kMaxPawns; ++number) {
            const LudoPawnController& figure = *board->pawn(number);
            const engine::Vec2 where = figure.element().position();
            if (!figure.isOnBoard()) {
                ASSERT_NEAR(where.x, figure.initPosition.x, 1e-3) << "pawn " << number;
                ASSERT_NEAR(where.y, figure.initPosition.y, 1e-3) << "pawn " << number;
                continue;
            }
            const engine::Vec2 cell = figure.path[figure.currentPosition()]->element().position();
            // Pawns sharing a cell move aside in x by at most half the spread, and y stays on the
            // cell's line.
            ASSERT_LE(std::abs(where.x - cell.x), geometry::kPawnSpread / 2 + 1e-3)
                << "pawn " << number;
            ASSERT_NEAR(where.y, cell.y, 1e-3) << "pawn " << number;
            ASSERT_EQ(figure.pawnTopMultiple->activeSelf(), figure.pawnInJoint() != nullptr)
                << "pawn " << number;
        }
        // The tallies show that the games really reached captures, blockades and home, so the
        // agreement was not gained on plain steps alone.
        captures += outcome.captured ? 1 : 0;
        blockades += outcome.formedBlockade ? 1 : 0;
        homes += state().pawns[chosen].position == rules::kHomeIndex ? 1 : 0;
    }
    // Quick matches end sooner: a seat is done at its first pawn home.
    EXPECT_GE(moves, 250);
    EXPECT_GT(captures, 0);
    EXPECT_GT(homes, 0);
    // Blockades are asked for in Master, the mode in which the tests above form them.
    if (c.mode == Master) {
        EXPECT_GT(blockades, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ConsistencyTest,
                         ::testing::Values(ConsistencyCase{Classic, 11},
                                           ConsistencyCase{Master, 12},
                                           ConsistencyCase{Quick, 13}));

} // namespace

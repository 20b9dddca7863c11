/*
 * Drives the board controller through whole turns and checks what it shows, what it announces and
 * when. Local turns start with setMyTurn and a throw, computer turns with giveTurn and BotTurn,
 * and other players' turns with events delivered as if from the room. World time is then advanced
 * by hand, and the journal is compared with calls stamped to the millisecond, so both the order
 * and the delays of a turn are part of what is fixed here. The last tests cover the controller's
 * registration in the scene and two special cases.
 */
#include "board/dice_view.h"
#include "board/game_dice_controller.h"
#include "board/ludo_game_controller.h"
#include "board/rules.h"
#include "online/bot_script.h"
#include "online/event_codes.h"
#include "tests/board/board_turn_fixture.h"

#include "engine/animator.h"
#include "engine/widgets.h"

#include <gtest/gtest.h>

#include <set>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using board_testing::BoardTurnTest;
using Calls = std::vector<std::string>;
constexpr auto Classic = MyGameMode::Classic;
constexpr auto Master = MyGameMode::Master;
constexpr std::uint8_t kDiceRoll = code(EnumGame::DiceRoll);
constexpr std::uint8_t kPawnMove = code(EnumGame::PawnMove);
constexpr std::uint8_t kPawnRemove = code(EnumGame::PawnRemove);
// The roll's length in the journal's unit. The literal times of the scripted computer turn below
// rest on 600 ms, so a change of kDiceRollSeconds means working those out again.
constexpr int kRollMs = static_cast<int>(kDiceRollSeconds * 1000);

// Builds an entry just as Journal::note writes it; the time counts from the start of the App's
// clock, not from the start of the turn.
std::string at(const std::string& what, std::int64_t ms) {
    return what + "@" + std::to_string(ms);
}

std::string faceOf(int value) {
    return "dice_" + std::to_string(value);
}

bool highlighted(const LudoPawnController& pawn) {
    return pawn.highlight->activeSelf();
}

// The local player's throw.

enum class RoomState { None, Left, Joined };

struct ThrowCase {
    const char* what;
    RoomState room;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ThrowCase& c, std::ostream* out) {
    *out << c.what;
}

class LocalThrowTest : public BoardTurnTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(LocalThrowTest, TheButtonThrowsShowsTheFaceAndAnnouncesTheThrowOnlyInARoom) {
    const ThrowCase& c = GetParam();
    startMatch(Classic, {"me", "p2"});
    if (c.room != RoomState::None) {
        joinRoom({"me", "p2"});
        // Left keeps the client registered but out of a room, so the controller has to ask InRoom
        // and not just whether a client exists.
        room->inRoom = c.room == RoomState::Joined;
    }
    controller->setMyTurn();
    GameDiceController& mine = diceOf(0);
    EXPECT_TRUE(mine.button->element().interactable());
    EXPECT_TRUE(mine.arrowObject->activeSelf());
    EXPECT_FALSE(mine.notInteractable->activeSelf());

    // setMyTurn has already noted calls such as PlayMyTurnSound; clearing them lets the throw's
    // own calls be compared as a complete list.
    journal.calls.clear();
    ASSERT_TRUE(mine.button->Click());
    // The button draws a random value, so the test reads it back and builds the expected
    // announcement and face from it.
    const int value = mine.steps;
    ASSERT_TRUE(rules::isThrow(value));
    EXPECT_FALSE(mine.button->element().interactable());
    EXPECT_FALSE(mine.arrowObject->activeSelf());
    EXPECT_FALSE(mine.diceValueObject->activeSelf());
    EXPECT_TRUE(rolling(0));
    EXPECT_FALSE(controller->nextShotPossible());
    // Stopping the clock comes before the announcement. The text is the throw and then the seat,
    // so a 4 by seat 0 is "4;0".
    Calls expected{at("PauseTimers", 0)};
    if (c.room == RoomState::Joined)
        expected.push_back(at("Raise 50 " + std::to_string(value) + ";0", 0));
    EXPECT_EQ(journal.calls, expected);

    world.advance(kDiceRollSeconds);
    EXPECT_FALSE(rolling(0));
    EXPECT_TRUE(mine.diceValueObject->activeSelf());
    EXPECT_EQ(face(0), faceOf(value));
}

INSTANTIATE_TEST_SUITE_P(Rooms, LocalThrowTest,
                         ::testing::Values(ThrowCase{"offline", RoomState::None},
                                           ThrowCase{"room client, not in a room", RoomState::Left},
                                           ThrowCase{"in a room", RoomState::Joined}));

TEST_F(BoardTurnTest, ATurnPassedWithoutAThrowLeavesTheDiceShadedWithoutItsArrow) {
    startMatch(Classic, {"me", "p2"});
    joinRoom({"me", "p2"});
    controller->setMyTurn();
    GameDiceController& mine = diceOf(0);
    EXPECT_TRUE(mine.arrowObject->activeSelf());
    controller->setOpponentTurn();
    EXPECT_TRUE(mine.notInteractable->activeSelf());
    EXPECT_FALSE(mine.arrowObject->activeSelf()) << "no arrow over the dice in others' turns";
    EXPECT_FALSE(mine.button->element().interactable());

    // The shade alone keeps the dice from throwing.
    mine.button->element().setInteractable(true);
    journal.calls.clear();
    // Both ways in are tried, the button and the direct call, because each must be stopped by the
    // shade.
    mine.button->Click();
    mine.RollDice();
    EXPECT_FALSE(rolling(0));
    EXPECT_TRUE(journal.calls.empty());

    // Another corner's dice never throws for the local player, shaded or not.
    GameDiceController& theirs = diceOf(1);
    // With the shade gone and the button enabled by hand, all that can still refuse the throw is
    // that this dice was not built as the local player's.
    theirs.DisableDiceShadow();
    theirs.button->element().setInteractable(true);
    theirs.button->Click();
    EXPECT_FALSE(rolling(1));
    EXPECT_TRUE(journal.calls.empty());
}

struct VibrationCase {
    const char* what;
    std::optional<int> stored;
    int vibrations;
};

void PrintTo(const VibrationCase& c, std::ostream* out) {
    *out << c.what;
}

class VibrationTest : public BoardTurnTest, public ::testing::WithParamInterface<VibrationCase> {};

TEST_P(VibrationTest, TheDeviceVibratesOnTheLocalTurnUnlessSwitchedOff) {
    const VibrationCase& c = GetParam();
    startMatch(Classic, {"me", "p2"});
    // The stored number works the other way round from its key: 1 switches vibration off, and 0 or
    // no value leaves it on. It is set before setMyTurn, which is where the device vibrates.
    if (c.stored)
        app.settings().SetInt("EnableVibrations", *c.stored);
    controller->setMyTurn();
    EXPECT_EQ(app.device().vibrations(), c.vibrations);
    // The sound does not depend on the vibration setting, so it is expected once in each case.
    EXPECT_EQ(calls("PlayMyTurnSound"), Calls{at("PlayMyTurnSound", 0)});
}

INSTANTIATE_TEST_SUITE_P(Settings, VibrationTest,
                         ::testing::Values(VibrationCase{"never set", std::nullopt, 1},
                                           VibrationCase{"0, on", 0, 1},
                                           VibrationCase{"1, off", 1, 0}));

// Choosing the move.

TEST_F(BoardTurnTest, ASingleMovablePawnMovesWithoutATapAsTheRollEnds) {
    startMatch(Classic, {"me", "p2"});
    joinRoom({"me", "p2"});
    place(0, 0, 3);
    controller->setMyTurn();
    // RollDiceStart throws a given value and, unlike the button, announces no throw. That is why
    // the lists of "Raise" calls hold just the moves, with code 51.
    diceOf(0).RollDiceStart(2);
    world.advance(kDiceRollSeconds);
    // A move's text is pawn, seat and throw: pawn 0 of seat 0 with a 2. It is raised the moment
    // the roll ends, before the pawn has walked from 3 to 5.
    EXPECT_EQ(calls("Raise"), Calls{at("Raise 51 0;0;2", kRollMs)});
    world.advance(2);
    EXPECT_EQ(pawn(0, 0).currentPosition(), 5);
    EXPECT_EQ(calls("SendFinishTurn").size(), 1u);
}

// The roll shows tumbling faces, then the face thrown, upright.
TEST_F(BoardTurnTest, TheRollTumblesThroughFacesAndEndsOnTheThrow) {
    startMatch(Classic, {"me", "p2"});
    joinRoom({"me", "p2"});
    controller->setMyTurn();
    diceOf(0).RollDiceStart(5);
    engine::Element& tumbling = *diceOf(0).diceAnim;
    std::set<std::string> faces;
    // The looks fall at 0, 80 and so on up to 400 ms, all inside the 600 ms roll, so the tumbling
    // element must be active at each one.
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_TRUE(tumbling.activeInHierarchy());
        faces.insert(tumbling.picture());
        world.advance(0.08);
    }
    EXPECT_GE(faces.size(), 4u);
    world.advance(kDiceRollSeconds);
    EXPECT_FALSE(tumbling.activeInHierarchy());
    // The tumbling may turn the element, so the rotation has to be back at zero for the next roll
    // to start upright.
    EXPECT_EQ(tumbling.rotation(), 0.0f);
    EXPECT_EQ(diceOf(0).diceValueObject->picture(), "dice_5");
}

TEST_F(BoardTurnTest, AHumanWithAChoiceMovesOnlyTheTappedPawn) {
    startMatch(Classic, {"me", "p2"});
    joinRoom({"me", "p2"});
    place(0, 0, 3);
    place(0, 1, 10);
    controller->setMyTurn();
    diceOf(0).RollDiceStart(2);
    // Thirty seconds without a tap change nothing, since the match controller here is a recording
    // fake and no turn clock runs out.
    world.advance(kDiceRollSeconds + 30);
    EXPECT_TRUE(calls("Raise").empty());
    EXPECT_TRUE(calls("SendFinishTurn").empty());
    // Despite its name, botPawns holds the movable pawns of a human seat too: here pawns 0 and 1,
    // as a 2 brings no pawn out of base.
    EXPECT_EQ(controller->botPawns.size(), 2u);
    EXPECT_TRUE(highlighted(pawn(0, 0)));
    EXPECT_TRUE(highlighted(pawn(0, 1)));
    EXPECT_FALSE(highlighted(pawn(0, 2)));

    ASSERT_TRUE(pawn(0, 1).element().get<engine::Button>()->Click());
    EXPECT_EQ(calls("Raise"), Calls{at("Raise 51 1;0;2", kRollMs + 30000)});
    // The tap clears the highlight of the pawn that was not chosen as well, so no second pawn can
    // be picked for the same throw.
    EXPECT_FALSE(highlighted(pawn(0, 0)));
    world.advance(2);
    EXPECT_EQ(pawn(0, 0).currentPosition(), 3);
    EXPECT_EQ(pawn(0, 1).currentPosition(), 12);
}

struct BlockadeCase {
    const char* what;
    int mainIndex;
    int otherIndex;
    const char* raised;
};

void PrintTo(const BlockadeCase& c, std::ostream* out) {
    *out << c.what;
}

class BlockadeChoiceTest : public BoardTurnTest,
                           public ::testing::WithParamInterface<BlockadeCase> {};

// Both halves count as movable, yet they are one choice, so no tap is awaited. In either order the
// move is announced for the half that is not the main pawn.
TEST_P(BlockadeChoiceTest, TheTwoHalvesOfOneBlockadeMoveWithoutATap) {
    const BlockadeCase& c = GetParam();
    startMatch(Master, {"me", "p2"});
    joinRoom({"me", "p2"});
    place(0, c.otherIndex, 10);
    place(0, c.mainIndex, 10);
    // Pairing comes after both pawns stand on the cell, because pair() writes only the partner
    // links and moves nothing.
    pair(0, c.mainIndex, c.otherIndex);
    controller->setMyTurn();
    diceOf(0).RollDiceStart(4);
    world.advance(kDiceRollSeconds);
    EXPECT_EQ(calls("Raise"), Calls{at(c.raised, kRollMs)});
    world.advance(2);
    // A pair goes half the throw: 4 / 2 = 2 cells, from 10 to 12, both pawns together. The turn
    // ends once, not once for each pawn.
    EXPECT_EQ(pawn(0, 0).currentPosition(), 12);
    EXPECT_EQ(pawn(0, 1).currentPosition(), 12);
    EXPECT_EQ(calls("SendFinishTurn").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Halves, BlockadeChoiceTest,
    ::testing::Values(
        BlockadeCase{"main pawn listed last: moved through its partner", 1, 0, "Raise 51 0;0;4"},
        BlockadeCase{"main pawn listed first: moved through the last", 0, 1, "Raise 51 1;0;4"}));

TEST_F(BoardTurnTest, TheThirdSixInARowMovesNothingAndPassesTheTurnASecondLater) {
    startMatch(Classic, {"me", "p2"});
    joinRoom({"me", "p2"});
    place(0, 0, 5);
    // With the other three home, pawn 0 is the only one a six can move. Left in base they could
    // come out on a six, and the controller would wait for a tap.
    for (int i = 1; i < rules::kPawnsPerSeat; ++i)
        place(0, i, rules::kHomeIndex);
    finished(0, 3);
    controller->setMyTurn();
    // The sixes take the pawn from 5 to 11 and then to 17. Three seconds are enough for the roll,
    // the walk and the dice coming back.
    for (int six = 0; six < 2; ++six) {
        diceOf(0).RollDiceStart(6);
        world.advance(3);
    }
    EXPECT_EQ(pawn(0, 0).currentPosition(), 17);
    EXPECT_EQ(calls("Raise"),
              (Calls{at("Raise 51 0;0;6", kRollMs), at("Raise 51 0;0;6", 3000 + kRollMs)}));
    // The dice came back after each six.
    EXPECT_EQ(calls("PlayMyTurnSound").size(), 3u);

    // Two turns of 3 s have passed, so the third face shows at 6600 ms and the turn must pass at
    // 7600 ms.
    const std::int64_t thirdShown = app.now() / 1000 + kRollMs;
    diceOf(0).RollDiceStart(6);
    // Stops 1 ms before the pause ends, so that the next step proves the full second and not
    // merely that the turn passed at some time.
    world.advance(kDiceRollSeconds + 0.999);
    EXPECT_TRUE(calls("SendFinishTurn").empty());
    world.advance(0.001);
    EXPECT_EQ(calls("SendFinishTurn"), Calls{at("SendFinishTurn", thirdShown + 1000)});
    EXPECT_EQ(calls("Raise").size(), 2u);
    // Six more cells would bring the pawn to 23, so it stays because of the count of sixes and not
    // for want of a move.
    EXPECT_EQ(pawn(0, 0).currentPosition(), 17);
    EXPECT_FALSE(highlighted(pawn(0, 0)));
    EXPECT_FALSE(controller->nextShotPossible());
    world.advance(5);
    EXPECT_EQ(calls("SendFinishTurn").size(), 1u);
    // One sound for the first setMyTurn and one after each of the first two sixes; a fourth would
    // mean that the third six gave another throw.
    EXPECT_EQ(calls("PlayMyTurnSound").size(), 3u);
}

struct StuckCase {
    const char* what;
    bool othersHome;
    int lastPawnAt;
    int value;
};

void PrintTo(const StuckCase& c, std::ostream* out) {
    *out << c.what;
}

class NothingMovableTest : public BoardTurnTest, public ::testing::WithParamInterface<StuckCase> {};

// A six from three cells before home would overshoot by 3, and a three from two cells before by 1.
// The first case also shows that a six which moves nothing earns no further throw.
TEST_P(NothingMovableTest, TheClockStopsAndTheTurnPassesASecondAfterTheRoll) {
    const StuckCase& c = GetParam();
    startMatch(Classic, {"me", "p2"});
    joinRoom({"me", "p2"});
    place(0, 0, c.lastPawnAt);
    if (c.othersHome) {
        for (int i = 1; i < rules::kPawnsPerSeat; ++i)
            place(0, i, rules::kHomeIndex);
        finished(0, 3);
    }
    controller->setMyTurn();
    journal.calls.clear();
    diceOf(0).RollDiceStart(c.value);
    world.advance(5);
    // The whole list is compared, so the order counts: the clock is paused after the restarts and
    // stays stopped during the second before the turn passes.
    EXPECT_EQ(journal.calls,
              (Calls{at("restartTimer", kRollMs), at("restartTimer", kRollMs),
                     at("PauseTimers", kRollMs), at("SendFinishTurn", kRollMs + 1000)}));
    EXPECT_TRUE(controller->botPawns.empty());
}

INSTANTIATE_TEST_SUITE_P(Throws, NothingMovableTest,
                         ::testing::Values(StuckCase{"a six, the last pawn too near home", true,
                                                     rules::kHomeIndex - 3, 6},
                                           StuckCase{"a three, the others in base", false,
                                                     rules::kHomeIndex - 2, 3}));

// Computer seats.

class BotTurnTest : public BoardTurnTest {
  protected:
    // The script lives in the GameManager and not in the controller, so it has to be set before
    // BotTurn asks for the first delay.
    void setScript(std::vector<int> throws, std::vector<float> delays) {
        game.botDiceValues = std::move(throws);
        game.botDelays = std::move(delays);
    }
    // The times at which the seat's clock was paused; a computer seat's throw starts with one.
    std::vector<std::string> pauses() const { return calls("PauseTimers"); }
};

TEST_F(BotTurnTest, AComputerSeatWaitsItsScriptedDelaysChoosesByScoreAndThrowsAgainAfterASix) {
    startMatch(Classic, {"me", "_BOT1"});
    joinRoom({"me"});
    // Every entry has a harmless default, and only those this turn reads differently are changed.
    // An entry used at the wrong index then shifts the times below.
    std::vector<int> throws(kBotScriptEntries, 1);
    std::vector<float> delays(kBotScriptEntries, 2.0f);
    throws[2] = 6;
    delays[2] = 2.25f;
    delays[3] = 2.5f;
    setScript(throws, delays);
    giveTurn(1);
    controller->BotTurn(true);
    // BotTurn advances the counter at once. The first throw therefore waits delays[1] and takes
    // throws[2], which is the six.
    EXPECT_EQ(controller->botCounter, 1);
    world.advance(12);

    // Throw 6 at 2.0 s; the four pawns in base score alike, so the first leaves after the
    // choice's delay; the six gives a throw of 1 after the next delay, moved without a choice.
    EXPECT_EQ(pauses(), (Calls{at("PauseTimers", 2000), at("PauseTimers", 4850),
                               at("PauseTimers", 7600), at("PauseTimers", 8200)}));
    EXPECT_EQ(calls("SendFinishTurn"), Calls{at("SendFinishTurn", 9330)});
    // One advance each for the first throw, the choice and the second throw; moving the only
    // movable pawn takes none.
    EXPECT_EQ(controller->botCounter, 3);
    EXPECT_EQ(pawn(1, 0).currentPosition(), 1);
    for (int i = 1; i < rules::kPawnsPerSeat; ++i)
        EXPECT_FALSE(pawn(1, i).isOnBoard()) << i;
    EXPECT_EQ(face(1), faceOf(1));
    EXPECT_TRUE(calls("Raise").empty()) << "computer seats are never announced";
}

TEST_F(BotTurnTest, TwoComputerSeatsShareOneScriptPositionThatWrapsAround) {
    startMatch(Classic, {"me", "_BOT1", "_BOT2"});
    std::vector<int> throws;
    std::vector<float> delays;
    for (int i = 0; i < kBotScriptEntries; ++i) {
        throws.push_back(1 + i % 5); // never a six: no pawn leaves its base
        // Steps of an eighth of a second are exact in binary, so 2.125 gives exactly 2125 ms and
        // the cast below loses nothing.
        delays.push_back(2.0f + 0.125f * static_cast<float>(i % 5));
    }
    setScript(throws, delays);
    // Starts near the end so that the four turns use delays at N-2, N-1, 0 and 1 and throws at
    // N-1, 0, 1 and 2, where N is kBotScriptEntries.
    controller->botCounter = kBotScriptEntries - 3;

    for (int turn = 0; turn < 4; ++turn) {
        const int seat = 1 + turn % 2;
        // The position is read before BotTurn advances it, which is why the delay is one entry
        // ahead and the throw two.
        const int counter = controller->botCounter;
        const int delayAt = (counter + 1) % kBotScriptEntries;
        const int throwAt = (counter + 2) % kBotScriptEntries;
        const std::int64_t start = app.now() / 1000;
        const std::int64_t thrown = start + static_cast<std::int64_t>(delays[delayAt] * 1000);
        journal.calls.clear();
        giveTurn(seat);
        controller->BotTurn(true);
        // The longest turn takes 2.5 s of delay, 0.6 s of roll and 1 s before passing, so 6 s
        // finish it before the next one starts.
        world.advance(6);
        SCOPED_TRACE("turn " + std::to_string(turn) + " of seat " + std::to_string(seat));
        EXPECT_EQ(controller->botCounter, counter + 1);
        EXPECT_EQ(pauses(),
                  (Calls{at("PauseTimers", thrown), at("PauseTimers", thrown + kRollMs)}));
        EXPECT_EQ(face(seat), faceOf(throws[throwAt]));
        EXPECT_EQ(calls("SendFinishTurn"), Calls{at("SendFinishTurn", thrown + kRollMs + 1000)});
    }
    // The counter itself runs on past the end; only the index taken from it wraps. Both seats have
    // moved the same counter, four times in all.
    EXPECT_EQ(controller->botCounter, kBotScriptEntries + 1);
}

struct ScriptCase {
    const char* what;
    std::vector<int> throws;
    std::vector<float> delays;
};

void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.what;
}

class UnplayableScriptTest : public BotTurnTest,
                             public ::testing::WithParamInterface<ScriptCase> {};

// One fault anywhere rejects the script as a whole: the valid 3 beside the 7 does not make it
// playable. Two turns are run to show that the warning is not repeated.
TEST_P(UnplayableScriptTest, ThrowsAndDelaysAreDrawnHereAndTheFaultIsLoggedOnce) {
    const ScriptCase& c = GetParam();
    startMatch(Classic, {"me", "_BOT1"});
    // Nothing can move, so that each turn ends after its one throw.
    for (int i = 0; i < rules::kPawnsPerSeat; ++i)
        place(1, i, rules::kHomeIndex);
    finished(1, 4);
    setScript(c.throws, c.delays);
    giveTurn(1);
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        journal.calls.clear();
        controller->BotTurn(true);
        // The two steps bracket the drawn delay: nothing by 1.999 s, and the throw by 2.5 s at the
        // latest.
        world.advance(1.999);
        EXPECT_TRUE(pauses().empty()) << "the throw waits at least 2 s";
        world.advance(0.501);
        ASSERT_FALSE(pauses().empty()) << "and at most 2.5 s";
        world.advance(kDiceRollSeconds);
        // The value is drawn here and cannot be foretold, so the test asks only that it is a legal
        // throw and that the face agrees with it.
        EXPECT_TRUE(rules::isThrow(diceOf(1).steps));
        EXPECT_EQ(face(1), faceOf(diceOf(1).steps));
        world.advance(5);
    }
    EXPECT_EQ(app.log().count("script cannot be played"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, UnplayableScriptTest,
    ::testing::Values(ScriptCase{"empty", {}, {}},
                      ScriptCase{"fewer throws than delays", {3, 3}, {2.0f, 2.0f, 2.0f}},
                      ScriptCase{"a throw of 7", {3, 7}, {2.0f, 2.0f}},
                      ScriptCase{"a negative delay", {3, 3}, {-1.0f, -1.0f}}));

// Board events from the room.

TEST_F(BoardTurnTest, AnotherPlayersRollIsShownOnHisDiceAndWaitsForHisMove) {
    startMatch(Classic, {"me", "p2"});
    joinRoom({"me", "p2"});
    controller->setOpponentTurn();
    giveTurn(1);
    journal.calls.clear();
    // Actor 2 is "p2", the id of seat 1, so the sender owns the seat he names. The text is the
    // throw and then the seat.
    deliver(kDiceRoll, std::string("6;1"), 2);
    EXPECT_EQ(journal.calls, Calls{at("PauseTimers", 0)});
    EXPECT_TRUE(rolling(1));
    EXPECT_FALSE(rolling(0));
    EXPECT_EQ(controller->steps(), 6);

    world.advance(5);
    EXPECT_EQ(face(1), faceOf(6));
    // The roll's end restarts the clock and does nothing more, although a six would let a pawn
    // out: the choice belongs to the other client.
    EXPECT_EQ(journal.calls, (Calls{at("PauseTimers", 0), at("restartTimer", kRollMs)}));
    for (int i = 0; i < rules::kPawnsPerSeat; ++i) {
        EXPECT_FALSE(pawn(1, i).isOnBoard()) << i;
        EXPECT_FALSE(highlighted(pawn(1, i))) << i;
    }

    deliver(kPawnMove, std::string("2;1;6"), 2);
    world.advance(2);
    // A six from base puts the pawn on index 0 of its path; it does not go on by six cells.
    EXPECT_EQ(pawn(1, 2).currentPosition(), 0);
    EXPECT_TRUE(calls("SendFinishTurn").empty()) << "his own client ends his turn";
    EXPECT_TRUE(calls("Raise").empty());

    // A removal names the seat first and then the pawn, the reverse of the order in a move.
    deliver(kPawnRemove, std::string("1;2"), 2);
    world.advance(1);
    EXPECT_FALSE(pawn(1, 2).isOnBoard());

    // Other codes are the other controllers' business.
    deliver(code(EnumPhoton::NextPlayerTurn), std::int32_t{1}, 2);
    EXPECT_EQ(app.log().count("Board event"), 0u);
}

TEST_F(BoardTurnTest, ARollAnnouncedDuringAComputerSeatsTurnDoesNotMoveTheComputerSeat) {
    startMatch(Classic, {"me", "p2", "_BOT1"});
    joinRoom({"me", "p2"});
    place(2, 0, 5);
    giveTurn(2);
    // The sender owns seat 1, so the roll is accepted and shown, though the turn is the computer
    // seat's. Taken as that seat's throw, the 3 would carry its pawn from 5 to 8.
    deliver(kDiceRoll, std::string("3;1"), 2);
    world.advance(5);
    EXPECT_EQ(face(1), faceOf(3));
    EXPECT_EQ(pawn(2, 0).currentPosition(), 5);
    EXPECT_TRUE(controller->botPawns.empty());
}

struct ForgedCase {
    const char* what;
    std::uint8_t code;
    RoomContent content;
    int senderActor;
    // False leaves the app without a room client, so there is no player list in which to look up
    // the sender.
    bool inRoom = true;
};

void PrintTo(const ForgedCase& c, std::ostream* out) {
    *out << c.what;
}

class ForgedEventTest : public BoardTurnTest, public ::testing::WithParamInterface<ForgedCase> {};

TEST_P(ForgedEventTest, IsIgnoredWithOneWarning) {
    const ForgedCase& c = GetParam();
    startMatch(Classic, {"me", "p2", "_BOT1"});
    // Actor 3 is in the room without a seat; actor 4 calls itself by the computer seat's id.
    if (c.inRoom)
        joinRoom({"me", "p2", "p3", "_BOT1"});
    // Seats 1 and 2 each get a pawn on the board, so that a move or removal wrongly accepted would
    // change a position.
    place(1, 0, 5);
    place(2, 0, 5);
    giveTurn(1);
    journal.calls.clear();
    deliver(c.code, c.content, c.senderActor);
    world.advance(5);
    EXPECT_TRUE(journal.calls.empty());
    // Every seat is checked and not just the one named, so an event applied to the wrong seat
    // shows as well. Pawns in base report -1.
    for (int seat = 0; seat < 3; ++seat) {
        EXPECT_FALSE(rolling(seat)) << seat;
        for (int i = 0; i < rules::kPawnsPerSeat; ++i)
            EXPECT_EQ(pawn(seat, i).currentPosition(), seat > 0 && i == 0 ? 5 : -1)
                << seat << " " << i;
    }
    // Both words must be counted exactly once, so neither a silent refusal nor a double report
    // passes.
    EXPECT_EQ(app.log().count("Board event"), 1u);
    EXPECT_EQ(app.log().count("ignored"), 1u);
}

// Each case breaks one rule of an otherwise plausible event. The fields are throw;seat for a roll,
// pawn;seat;throw for a move and seat;pawn for a removal, with seats 0 to 2, pawns 0 to 3 and
// throws 1 to 6.
INSTANTIATE_TEST_SUITE_P(
    Events, ForgedEventTest,
    ::testing::Values(
        ForgedCase{"a throw for another player's seat", kDiceRoll, std::string("6;1"), 3},
        ForgedCase{"a move for another player's seat", kPawnMove, std::string("0;1;6"), 3},
        ForgedCase{"a removal for another player's seat", kPawnRemove, std::string("1;0"), 3},
        ForgedCase{"a sender not in the room", kDiceRoll, std::string("6;1"), 9},
        ForgedCase{"no room on this client", kPawnRemove, std::string("1;0"), 2, false},
        ForgedCase{"a seat past the last", kDiceRoll, std::string("6;3"), 2},
        ForgedCase{"a negative seat", kPawnMove, std::string("0;-1;6"), 2},
        ForgedCase{"a throw of 7", kDiceRoll, std::string("7;1"), 2},
        ForgedCase{"a move with a throw of 0", kPawnMove, std::string("0;1;0"), 2},
        ForgedCase{"pawn 4", kPawnMove, std::string("4;1;6"), 2},
        ForgedCase{"a removal of pawn -1", kPawnRemove, std::string("1;-1"), 2},
        ForgedCase{"the computer seat", kPawnMove, std::string("0;2;6"), 4},
        ForgedCase{"an integer for a text", kDiceRoll, std::int32_t{6}, 2},
        ForgedCase{"a move of two fields", kPawnMove, std::string("0;1"), 2}));

// The controller's place in the scene.

TEST_F(BoardTurnTest, TheControllerRegistersItselfAndLeavesOnlyItsOwnPlace) {
    startMatch(Classic, {"me", "p2"});
    EXPECT_EQ(game.miniGame, controller);
    EXPECT_EQ(board->boardTurn, controller);

    // A newer controller takes over both places at once, while the first still exists.
    auto& second = app.sceneRoot().createChild("Second").add<LudoGameController>(*board);
    controller->element().Destroy();
    // The step lets the destruction take effect before the places are read. The first controller
    // may clear them only if they still point to itself, or the second would lose its own.
    world.step();
    EXPECT_EQ(game.miniGame, &second);
    EXPECT_EQ(board->boardTurn, &second);
    second.element().Destroy();
    world.step();
    EXPECT_EQ(game.miniGame, nullptr);
    EXPECT_EQ(board->boardTurn, nullptr);
    // Nobody is left to receive the room's events.
    joinRoom({"me", "p2"});
    // The sender, seat and throw are all valid, so the dice stays still only because no controller
    // receives the event.
    deliver(kDiceRoll, std::string("6;1"), 2);
    EXPECT_FALSE(rolling(1));
}

TEST_F(BoardTurnTest, CheckShotIsRefusedWithAnErrorAndChangesNothing) {
    startMatch(Classic, {"me", "p2"});
    EXPECT_NO_THROW(controller->CheckShot());
    EXPECT_TRUE(app.log().contains("not supported"));
    // The refusal is a logged error and not an exception, and no call reaches the match
    // controller.
    EXPECT_TRUE(journal.calls.empty());
}

TEST_F(BoardTurnTest, ADiceWithoutItsAnimationShowsTheThrowAtOnce) {
    startMatch(Classic, {"me", "p2"});
    place(0, 0, 3);
    // Only the animator is switched off; the dice element stays, so the roll has nothing to play
    // and no end to wait for.
    diceOf(0).diceAnim->get<engine::Animator>()->setEnabled(false);
    controller->setMyTurn();
    diceOf(0).RollDiceStart(2);
    // No time has been advanced, so the face must be set within the call itself. The turn then
    // goes on as usual and the pawn walks from 3 to 5, even without a room.
    EXPECT_EQ(face(0), faceOf(2));
    EXPECT_TRUE(app.log().contains("no playable \"RollDiceAnimation\""));
    world.advance(2);
    EXPECT_EQ(pawn(0, 0).currentPosition(), 5);
}

} // namespace

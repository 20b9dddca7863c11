#include "tests/match/match_fixture.h"

#include "board/game_dice_controller.h"
#include "board/ludo_pawn_controller.h"
#include "core/device_settings.h"
#include "match/game_finish_window_controller.h"
#include "online/event_codes.h"

#include "engine/animator.h"

#include <gtest/gtest.h>

#include <array>

#include <map>
#include <string>
#include <vector>

namespace match_testing {
namespace {

using Writes = std::vector<std::map<std::string, std::string>>;

// Ids sort byte-wise: upper-case letters before "M-ME", and every human before "_BOT".
const std::string A = "A-PEER";
const std::string B = "B-PEER";
const std::string C = "C-PEER";

// The results window's headline and the local player's net coins.
void expectOutcome(engine::App& app, const std::string& headline, const std::string& net) {
    EXPECT_EQ(app.find("Results/FinishWindow/Headline")->text(), headline);
    EXPECT_EQ(app.find("Results/FinishWindow/NetCoins")->text(), net);
}

TEST_F(MatchTest, TheSeatOrderIsTheSameWhateverTheArrivalOrder) {
    start(MyGameType::FourPlayer, {C, "_BOT2", A});
    std::vector<std::string> ids;
    for (const auto& seat : match().playerObjects)
        ids.push_back(seat->id);
    EXPECT_EQ(ids, (std::vector<std::string>{A, C, myId, "_BOT2"}));
    EXPECT_EQ(match().myIndex, 2);
    EXPECT_EQ(game().myPlayerIndex, 2);
    // Seat s sits in the corner (s - myIndex) mod 4 on every client.
    EXPECT_EQ(match().slotOf(2), 0);
    EXPECT_EQ(match().slotOf(3), 1);
    EXPECT_EQ(match().slotOf(0), 2);
    EXPECT_EQ(match().slotOf(1), 3);
}

// Slot 0 takes the colour at (2 - r) mod 4 of red, blue, yellow, green, each further slot the
// next; the board picture turns by -90 degrees per step of r.
TEST_F(MatchTest, TheSeatColoursFollowTheCycleFromTheBoardsTurn) {
    start(MyGameType::FourPlayer, {A, B, "_BOT2"});
    const GameGUIController& controller = match();
    const std::array<engine::Color, 4> cycle = {
        engine::Color::rgb255(250, 12, 12), engine::Color::rgb255(0, 86, 255),
        engine::Color::rgb255(255, 163, 0), engine::Color::rgb255(8, 174, 30)};
    const int r = controller.colorTurn;
    for (int slot = 0; slot < 4; ++slot) {
        const engine::Color tint = controller.diceBackgrounds[slot]->color();
        EXPECT_EQ(tint, cycle[static_cast<std::size_t>((2 - r + 4 + slot) % 4)]) << "slot " << slot;
    }
    EXPECT_EQ(controller.ludoBoard->rotation(), -90.0f * static_cast<float>(r));
}

TEST_F(MatchTest, SetUpChargesTheStakeAndWaitsForEveryClient) {
    start(MyGameType::FourPlayer, {A, B, "_BOT2"});
    EXPECT_EQ(writes(), (Writes{{{"Coins", "9500"}, {"GamesPlayed", "4"}}}));
    EXPECT_EQ(match().firstPlacePrize, 1500);
    EXPECT_EQ(match().secondPlacePrize, 500);
    EXPECT_EQ(me.find("Prizes/SecondPrize/Amount")->text(), "500");
    EXPECT_TRUE(me.find("Prizes/SecondPrize")->activeSelf());
    EXPECT_EQ(peerNamed(A).events, (std::vector<std::string>{"179 0"})) << "ready is told";
    EXPECT_FALSE(match().AllPlayersReady) << "me and the bot are ready, two peers are not";
    peerRaises(A, EnumPhoton::ReadyToPlay, std::int32_t{0});
    EXPECT_FALSE(match().AllPlayersReady);
    peerRaises(B, EnumPhoton::ReadyToPlay, std::int32_t{0});
    world.advance(0.2);
    EXPECT_TRUE(match().AllPlayersReady);
    EXPECT_EQ(match().currentPlayerIndex, 0);
}

TEST_F(MatchTest, TwoSeatsTheOpponentLeavesAndTheLocalPlayerWins) {
    start(MyGameType::TwoPlayer, {A});
    everyoneReady();
    ASSERT_TRUE(match().AllPlayersReady);
    peerLeaves(A);
    EXPECT_EQ(finishingOrder(), std::vector<std::string>{myId});
    EXPECT_TRUE(match().FinishWindowActive);
    EXPECT_EQ(writes(),
              (Writes{{{"Coins", "9500"}, {"GamesPlayed", "4"}},
                      {{"Coins", "10500"}, {"TotalEarnings", "1000"}, {"TwoPlayerWins", "1"}}}));
    EXPECT_FALSE(me.find("Results/FinishWindow/PrizeBox1")->activeSelf()) << "no second prize";
    EXPECT_TRUE(me.find("Results/FinishWindow/Row0")->activeSelf());
    EXPECT_FALSE(me.find("Results/FinishWindow/Row1")->activeSelf())
        << "a seat that left is neither placed nor unplaced";
    expectOutcome(me, "You won!", "+500");
}

TEST_F(MatchTest, TwoSeatsTheOpponentFinishesAndTheLocalPlayerIsSecond) {
    start(MyGameType::TwoPlayer, {A}, 0, 2000);
    everyoneReady();
    peerRaises(A, EnumPhoton::FinishedGame, A);
    peerRaises(A, EnumPhoton::NextPlayerTurn, std::int32_t{0});
    EXPECT_EQ(finishingOrder(), (std::vector<std::string>{A, myId}));
    EXPECT_TRUE(match().FinishWindowActive);
    EXPECT_EQ(writes().back(),
              (std::map<std::string, std::string>{{"Coins", "8000"}, {"TotalEarnings", "0"}}));
    EXPECT_TRUE(status(A).finished);
    EXPECT_EQ(status(A).Name->text(), "Name of " + A) << "a placed seat keeps its name";
    EXPECT_TRUE(me.find("Results/FinishWindow/Row1/Highlight")->activeSelf());
    expectOutcome(me, "Better luck next time",
                  "\xE2\x88\x92"
                  "2000");
}

TEST_F(MatchTest, FourSeatsSecondPlaceEarnsTheStake) {
    start(MyGameType::FourPlayer, {A, B, C});
    everyoneReady();
    peerRaises(A, EnumPhoton::FinishedGame, A);
    peerRaises(A, EnumPhoton::NextPlayerTurn, std::int32_t{0});
    EXPECT_EQ(match().currentPlayerIndex, seatOf(B));
    peerRaises(B, EnumPhoton::NextPlayerTurn, std::int32_t{1});
    peerRaises(C, EnumPhoton::NextPlayerTurn, std::int32_t{2});
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    finishMyself();
    EXPECT_EQ(finishingOrder(), (std::vector<std::string>{A, myId}));
    EXPECT_EQ(writes().back(),
              (std::map<std::string, std::string>{{"Coins", "10000"}, {"TotalEarnings", "500"}}));
    world.advance(0.2);
    EXPECT_EQ(peerNamed(B).events.back(), "172 3") << "the finish, then the turn end";
    EXPECT_EQ(peerNamed(B).events.end()[-2], "178 " + myId);
    EXPECT_FALSE(match().FinishWindowActive) << "two seats still play";
    EXPECT_TRUE(me.find("TIPButton")->activeSelf());
    EXPECT_EQ(match().currentPlayerIndex, seatOf(B)) << "the finished seat is skipped";

    press("ExitButton");
    EXPECT_TRUE(match().FinishWindowActive) << "after finishing, exit shows the results";
    EXPECT_FALSE(me.find("LeaveConfirmWindow")->activeSelf()) << "nothing is lost: no question";
    expectOutcome(me, "2nd place", "0");
    EXPECT_FALSE(me.find("Results/FinishWindow/Row2/Place")->activeSelf())
        << "the two unplaced seats share the last places";
}

TEST_F(MatchTest, APrivateRoomOfOneGivesTheStakeBackAndCountsNoWin) {
    start(MyGameType::Private, {});
    EXPECT_EQ(finishingOrder(), std::vector<std::string>{myId});
    EXPECT_TRUE(match().FinishWindowActive);
    EXPECT_EQ(writes().back(),
              (std::map<std::string, std::string>{{"Coins", "10000"}, {"TotalEarnings", "500"}}));
    expectOutcome(me, "You won!", "0");
}

// A client whose scene loads last must not miss the first throws: the first turn waits for
// every seat of the room, not for two.
TEST_F(MatchTest, APrivateRoomOfThreeWaitsForEverySeat) {
    start(MyGameType::Private, {A, B});
    EXPECT_EQ(match().requiredToStart, 3);
    EXPECT_EQ(match().firstPlacePrize, 1000);
    EXPECT_EQ(match().secondPlacePrize, 500);
    peerRaises(B, EnumPhoton::ReadyToPlay, std::int32_t{0});
    world.advance(0.2);
    EXPECT_FALSE(match().AllPlayersReady) << "A's scene is still loading";
    peerRaises(A, EnumPhoton::ReadyToPlay, std::int32_t{0});
    world.advance(0.2);
    EXPECT_TRUE(match().AllPlayersReady);
    // The free corner keeps its panel and its pawns in their base.
    const int freeSlot = 3 - match().myIndex;
    EXPECT_TRUE(me.find("Seat" + std::to_string((freeSlot + 4) % 4))->activeInHierarchy());
}

// With the room gone nobody can become ready any more: the match ends here at once, as for a
// player who left, who has paid the stake and wins nothing.
TEST_F(MatchTest, ARoomLostBeforeTheFirstTurnEndsTheMatchHere) {
    start(MyGameType::FourPlayer, {A, B, "_BOT2"});
    ASSERT_FALSE(match().AllPlayersReady);
    room->Disconnect();
    world.advance(0.3);
    EXPECT_TRUE(match().FinishWindowActive);
    EXPECT_FALSE(match().AllPlayersReady);
    EXPECT_TRUE(finishingOrder().empty());
    EXPECT_EQ(writes(), (Writes{{{"Coins", "9500"}, {"GamesPlayed", "4"}}})) << "the stake only";
}

TEST_F(MatchTest, TheFirstMoverGoneDuringLoadingPassesTheFirstTurnOn) {
    start(MyGameType::FourPlayer, {A, B, C}, 0, 500, {A});
    EXPECT_EQ(match().ActivePlayersInRoom, 3);
    EXPECT_FALSE(status(A).Active);
    everyoneReady();
    EXPECT_TRUE(match().AllPlayersReady) << "the missing player counts as ready";
    EXPECT_EQ(match().currentPlayerIndex, seatOf(B));
}

TEST_F(MatchTest, TheLocalPlayerFinishingBeforeTheLastComputerSeatPlacesIt) {
    start(MyGameType::TwoPlayer, {"_BOT1"});
    world.advance(0.2);
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    finishMyself();
    EXPECT_EQ(finishingOrder(), (std::vector<std::string>{myId, "_BOT1"}));
    EXPECT_TRUE(match().FinishWindowActive);
}

TEST_F(MatchTest, TheLocalPlayerFinishingBeforeAHumanWaitsForHisFinish) {
    start(MyGameType::TwoPlayer, {A}, 1);
    everyoneReady();
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    finishMyself();
    EXPECT_FALSE(match().FinishWindowActive);
    world.advance(0.1);
    EXPECT_EQ(peerNamed(A).events.back(), "178 " + myId);
    peerRaises(A, EnumPhoton::FinishedGame, A);
    EXPECT_EQ(finishingOrder(), (std::vector<std::string>{myId, A}));
    EXPECT_TRUE(match().FinishWindowActive);
}

// A's client saw the computer seat finish a moment earlier and made A the last one; here the
// same seat is still playing that turn, so A's finish waits for it and both record one order.
TEST_F(MatchTest, AFinishArrivingDuringAComputerTurnWaitsForThatTurn) {
    start(MyGameType::FourPlayer, {A, B, "_BOT2"}, 2, 500, {B});
    everyoneReady();
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    finishMyself();
    world.advance(0.1);
    ASSERT_EQ(match().currentPlayerIndex, seatOf("_BOT2"));
    peerRaises(A, EnumPhoton::FinishedGame, A);
    EXPECT_EQ(finishingOrder(), std::vector<std::string>{myId})
        << "held during the computer seat's turn";
    {
        engine::App::Scope scope(me);
        match().FinishedGame(); // the computer seat's last pawn reaches home here
    }
    EXPECT_EQ(finishingOrder(), (std::vector<std::string>{myId, "_BOT2", A}));
}

// B finishes on his turn and C's client, seeing it, makes C the last one; C's finish travels on
// another connection than B's and can come here first. It waits for B's, so that every client
// records B before C.
TEST_F(MatchTest, AFinishOvertakingTheFinishThatCausedItWaitsForIt) {
    start(MyGameType::FourPlayer, {A, B, C});
    everyoneReady();
    peerRaises(A, EnumPhoton::NextPlayerTurn, std::int32_t{0});
    peerRaises(B, EnumPhoton::NextPlayerTurn, std::int32_t{1});
    peerRaises(C, EnumPhoton::NextPlayerTurn, std::int32_t{2});
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    finishMyself();
    peerRaises(A, EnumPhoton::FinishedGame, A);
    peerRaises(A, EnumPhoton::NextPlayerTurn, std::int32_t{0});
    ASSERT_EQ(match().currentPlayerIndex, seatOf(B));
    peerRaises(C, EnumPhoton::FinishedGame, C);
    EXPECT_EQ(finishingOrder(), (std::vector<std::string>{myId, A}));
    peerRaises(B, EnumPhoton::FinishedGame, B);
    EXPECT_EQ(finishingOrder(), (std::vector<std::string>{myId, A, B, C}));
    EXPECT_TRUE(match().FinishWindowActive);
}

// Departures, with the leaver's pawns on the board.
class DepartureTest : public MatchTest {
  protected:
    // A peer's throw of a 6 and his first pawn's move out of the base, as his client raises
    // them.
    void peerMovesOut(const std::string& id, int seat) {
        peerNamed(id).client.RaiseEvent(code(EnumGame::DiceRoll), "6;" + std::to_string(seat));
        world.advance(1.0);
        peerNamed(id).client.RaiseEvent(code(EnumGame::PawnMove),
                                        "0;" + std::to_string(seat) + ";6");
        world.advance(0.05);
    }
    LudoPawnController& firstPawnOf(const std::string& id) {
        const auto& seat = match().playerObjects[static_cast<std::size_t>(seatOf(id))];
        return *seat->pawns.front()->get<LudoPawnController>();
    }
};

// Every client hears of a departure at a moment of its own; a leaver's pawns must leave the
// board where every client agrees. Out of his turn they stay, and can be captured, until the
// turn passes his seat.
TEST_F(DepartureTest, ALeaversPawnsStayUntilTheTurnPassesHisSeat) {
    start(MyGameType::FourPlayer, {A, B, C});
    everyoneReady();
    peerMovesOut(A, 0);
    world.advance(1.0);
    ASSERT_TRUE(firstPawnOf(A).isOnBoard());
    peerRaises(A, EnumPhoton::NextPlayerTurn, std::int32_t{0});
    peerLeaves(A);
    EXPECT_FALSE(status(A).Active);
    EXPECT_TRUE(firstPawnOf(A).isOnBoard()) << "B holds the turn";
    peerRaises(B, EnumPhoton::NextPlayerTurn, std::int32_t{1});
    peerRaises(C, EnumPhoton::NextPlayerTurn, std::int32_t{2});
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    EXPECT_TRUE(firstPawnOf(A).isOnBoard());
    {
        engine::App::Scope scope(me);
        match().SendFinishTurn();
    }
    EXPECT_EQ(match().currentPlayerIndex, seatOf(B)) << "A's seat is skipped";
    EXPECT_FALSE(firstPawnOf(A).isOnBoard()) << "and his pawns have gone";
}

// A player who leaves in his own turn has made his last move on every client, but each shows
// it at its own pace: his pawns go once that move has arrived, so that what it did (a capture)
// is done everywhere.
TEST_F(DepartureTest, ALeaversPawnsGoOnceHisLastMoveHasArrived) {
    start(MyGameType::FourPlayer, {A, B, C});
    everyoneReady();
    peerMovesOut(A, 0);
    peerLeaves(A);
    EXPECT_EQ(match().currentPlayerIndex, seatOf(B)) << "the turn moves on at once";
    EXPECT_TRUE(firstPawnOf(A).isOnBoard()) << "still walking out of the base";
    EXPECT_TRUE(match().departedPawnsPending());
    world.advance(1.0);
    EXPECT_FALSE(firstPawnOf(A).isOnBoard());
    EXPECT_FALSE(match().departedPawnsPending());
}

TEST_F(MatchTest, TurnEndsThatDoNotMatchOrComeFromAnotherPlayerChangeNothing) {
    start(MyGameType::FourPlayer, {A, B, C});
    everyoneReady();
    peerRaises(A, EnumPhoton::NextPlayerTurn, std::int32_t{2}); // stale: seat 0 holds the turn
    EXPECT_EQ(match().currentPlayerIndex, 0);
    peerRaises(B, EnumPhoton::NextPlayerTurn, std::int32_t{0}); // B speaking for A
    EXPECT_EQ(match().currentPlayerIndex, 0);
    peerRaises(B, EnumPhoton::FinishedGame, A); // B claiming A finished
    EXPECT_TRUE(finishingOrder().empty());
    peerRaises(A, EnumPhoton::NextPlayerTurn, std::string("0")); // a text, not an integer
    EXPECT_EQ(match().currentPlayerIndex, 0);
    peerRaises(A, EnumPhoton::NextPlayerTurn, std::int32_t{0});
    EXPECT_EQ(match().currentPlayerIndex, 1);
}

TEST_F(MatchTest, ThePointerSkipsFinishedAndDepartedSeats) {
    start(MyGameType::FourPlayer, {A, B, C});
    struct Case {
        int from;
        int next;
    };
    engine::App::Scope scope(me);
    status(B).placed(1);         // seat 1 finished
    status(myId).Active = false; // seat 3 stands for a departed seat here
    for (const Case& c : {Case{0, 2}, Case{2, 0}, Case{1, 2}}) {
        match().setCurrentPlayerIndex(c.from);
        EXPECT_EQ(match().currentPlayerIndex, c.next) << "from " << c.from;
    }
}

TEST_F(MatchTest, TheExitButtonBeforeFinishingAsksFirstReturnsNothingAndCountsTheGame) {
    start(MyGameType::TwoPlayer, {A}, 0, 2000);
    everyoneReady();
    press("ExitButton");
    world.advance(0.1);
    EXPECT_EQ(me.activeScene(), "GameScene") << "the player is asked first";
    ASSERT_TRUE(me.find("LeaveConfirmWindow")->activeSelf());
    EXPECT_EQ(me.find("LeaveConfirmWindow/Text")->text(),
              "Leave the match? Your stake of 2000 is lost.");
    press("LeaveConfirmWindow/StayButton");
    world.advance(0.1);
    EXPECT_FALSE(me.find("LeaveConfirmWindow")->activeSelf());
    EXPECT_TRUE(room->InRoom());

    press("ExitButton");
    press("LeaveConfirmWindow/LeaveButton");
    world.advance(0.1);
    EXPECT_EQ(me.activeScene(), "MenuScene");
    EXPECT_EQ(storedGamesPlayed(me.settings()), 2) << "from 1 on a fresh device";
    EXPECT_EQ(writes().size(), 1u) << "only the stake was written";
    EXPECT_FALSE(room->InRoom());
    world.advance(0.2);
    EXPECT_EQ(peerNamed(A).client.Players().size(), 1u) << "the peer saw the departure";
}

TEST_F(MatchTest, TheLocalClockRunningOutEndsTheTurn) {
    start(MyGameType::TwoPlayer, {A}, 1);
    everyoneReady();
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    auto& dice = *match().PlayersDices[0]->get<GameDiceController>();
    EXPECT_TRUE(dice.arrowObject->activeSelf()) << "the arrow calls for the throw";
    world.advance(19.5);
    EXPECT_EQ(match().currentPlayerIndex, match().myIndex);
    world.advance(1.0);
    EXPECT_EQ(match().currentPlayerIndex, 0);
    EXPECT_EQ(peerNamed(A).events.back(), "172 1");
    // The turn passed without a throw: nothing of the local turn stays over the dice.
    EXPECT_FALSE(dice.arrowObject->activeSelf());
    EXPECT_FALSE(dice.element().interactable());
    // A remote clock running out does nothing: the turn stays with A.
    world.advance(30);
    EXPECT_EQ(match().currentPlayerIndex, 0);
}

TEST_F(MatchTest, TheClockRunningOutAfterAThrowLosesTheThrow) {
    start(MyGameType::TwoPlayer, {A}, 1);
    everyoneReady();
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    world.advance(5);
    {
        engine::App::Scope scope(me);
        auto& dice = *match().PlayersDices[0]->get<GameDiceController>();
        dice.RollDiceStart(6); // every pawn may leave its base: the player must choose
    }
    world.advance(1);
    auto& board = *me.find("Board")->get<LudoBoard>();
    EXPECT_TRUE(board.slotPawn(0, 0)->highlight->activeSelf());
    world.advance(19); // the landed throw refilled the clock: 20 s more to choose
    EXPECT_EQ(match().currentPlayerIndex, match().myIndex);
    world.advance(1.5);
    EXPECT_EQ(match().currentPlayerIndex, 0);
    EXPECT_EQ(peerNamed(A).events.back(), "172 1");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(board.state().inBase(rules::pawnNumber(match().myIndex, i)))
            << "no move was made for the player";
    EXPECT_FALSE(board.slotPawn(0, 0)->highlight->activeSelf());
}

// The line over the board, when shown.
std::string noticeShown(engine::App& app) {
    const engine::Element* line = app.find("Notice/Line");
    return line != nullptr && line->activeSelf() ? line->text() : "(none)";
}

struct TurnPassCase {
    const char* what;
    int pawnAlong; // steps walked by the local seat's pawn 0 before the throw; 0: in its base
    int thrown;
    const char* notice;
};

void PrintTo(const TurnPassCase& c, std::ostream* out) {
    *out << c.what;
}

class TurnPassTest : public MatchTest, public ::testing::WithParamInterface<TurnPassCase> {};

TEST_P(TurnPassTest, TheLocalPlayerIsToldWhyHisTurnPassed) {
    const TurnPassCase& c = GetParam();
    start(MyGameType::TwoPlayer, {A}, 1);
    everyoneReady();
    ASSERT_EQ(match().currentPlayerIndex, match().myIndex);
    auto& board = *me.find("Board")->get<LudoBoard>();
    const int pawn = rules::pawnNumber(match().myIndex, 0);
    if (c.pawnAlong > 0) {
        rules::applyMove(board.state(), pawn, 6, true);
        for (int walked = 0; walked < c.pawnAlong; walked += 5)
            rules::applyMove(board.state(), pawn, 5, true);
    }
    EXPECT_EQ(noticeShown(me), "(none)");
    {
        engine::App::Scope scope(me);
        match().PlayersDices[0]->get<GameDiceController>()->RollDiceStart(c.thrown);
    }
    world.advance(1);
    EXPECT_EQ(noticeShown(me), c.notice);
    world.advance(1);
    EXPECT_EQ(match().currentPlayerIndex, seatOf(A)) << "the turn passed";
    world.advance(2);
    EXPECT_EQ(noticeShown(me), "(none)") << "the notice goes by itself";
}

INSTANTIATE_TEST_SUITE_P(Throws, TurnPassTest,
                         ::testing::Values(TurnPassCase{"all in the base", 0, 3, "You need a 6"},
                                           TurnPassCase{"too far for the last cells", 55, 3,
                                                        "No move possible"},
                                           TurnPassCase{"a throw that moves", 10, 3, "(none)"}));

TEST_F(MatchTest, OtherSeatsTurnsPassWithoutANotice) {
    start(MyGameType::TwoPlayer, {"_BOT0"}, 1);
    world.advance(0.3);
    ASSERT_TRUE(match().AllPlayersReady);
    ASSERT_NE(match().currentPlayerIndex, match().myIndex);
    // The computer seat's scripted 1s move nothing from its base.
    for (int second = 0; second < 4; ++second) {
        world.advance(1);
        EXPECT_EQ(noticeShown(me), "(none)");
    }
}

struct LockNoticeCase {
    MyGameMode mode;
    const char* atStart;
};

void PrintTo(const LockNoticeCase& c, std::ostream* out) {
    *out << (c.mode == MyGameMode::Classic ? "Classic"
             : c.mode == MyGameMode::Quick ? "Quick"
                                           : "Master");
}

class LockNoticeTest : public MatchTest, public ::testing::WithParamInterface<LockNoticeCase> {};

TEST_P(LockNoticeTest, TheHomeLockIsExplainedAtTheStartAndOnATap) {
    mode = GetParam().mode;
    start(MyGameType::TwoPlayer, {A});
    EXPECT_EQ(noticeShown(me), GetParam().atStart);
    world.advance(3.5);
    EXPECT_EQ(noticeShown(me), "(none)");
    if (mode == MyGameMode::Classic) {
        EXPECT_FALSE(me.find("Seat0/HomeLock0")->activeSelf()) << "no lock, nothing to tap";
        return;
    }
    press("Seat2/HomeLock2");
    EXPECT_EQ(noticeShown(me), "Capture a pawn to open your home column");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LockNoticeTest,
    ::testing::Values(LockNoticeCase{MyGameMode::Classic, "(none)"},
                      LockNoticeCase{MyGameMode::Quick, "Capture a pawn to open your home column"},
                      LockNoticeCase{MyGameMode::Master,
                                     "Capture a pawn to open your home column"}));

TEST_F(MatchTest, ChatLinesShowOverTheSendersSeatOnly) {
    start(MyGameType::FourPlayer, {A, B, C});
    everyoneReady();
    const auto& a = *match().playerObjects[static_cast<std::size_t>(seatOf(A))];
    peerRaises(A, EnumPhoton::SendChatMessage, ";D;" + A);
    EXPECT_TRUE(a.ChatBubble->activeSelf());
    EXPECT_EQ(a.ChatBubbleText->text(), ";D") << "the emoticon arrives whole";
    EXPECT_EQ(a.ChatBubble->get<engine::Animator>()->currentState(),
              GameGUIController::kBubbleState);
    peerRaises(A, EnumPhoton::SendChatEmojiMessage, "11;" + A);
    EXPECT_FALSE(a.ChatBubbleText->activeSelf());
    EXPECT_EQ(a.ChatbubbleImage->picture(), "emoji_11");

    const auto& b = *match().playerObjects[static_cast<std::size_t>(seatOf(B))];
    peerRaises(A, EnumPhoton::SendChatMessage, "I am B;" + B);  // A speaking for B
    peerRaises(B, EnumPhoton::SendChatEmojiMessage, "72;" + B); // not in the table
    peerRaises(B, EnumPhoton::SendChatEmojiMessage, "x;" + B);
    peerRaises(B, EnumPhoton::SendChatMessage, std::int32_t{3});
    EXPECT_FALSE(b.ChatBubble->activeSelf());
}

// The bubble shows for its animation's length; a new line restarts it.
TEST_F(MatchTest, AChatBubbleHidesWhenItsAnimationEnds) {
    start(MyGameType::TwoPlayer, {A});
    everyoneReady();
    const engine::Element& bubble =
        *match().playerObjects[static_cast<std::size_t>(seatOf(A))]->ChatBubble;
    peerRaises(A, EnumPhoton::SendChatMessage, "Hello;" + A);
    ASSERT_TRUE(bubble.activeSelf());
    world.advance(2.0);
    peerRaises(A, EnumPhoton::SendChatEmojiMessage, "3;" + A);
    world.advance(2.0);
    EXPECT_TRUE(bubble.activeSelf()) << "the second line started the animation again";
    world.advance(1.5);
    EXPECT_FALSE(bubble.activeSelf());
    peerRaises(A, EnumPhoton::SendChatMessage, "Again;" + A);
    EXPECT_TRUE(bubble.activeSelf()) << "a hidden bubble shows again for the next line";
}

// With two seats the corners nobody sits in show nothing of a seat; with three every corner
// keeps its elements.
struct CornerCase {
    const char* name;
    MyGameType type;
    std::vector<std::string> opponents;
    std::array<bool, 4> cornerShown;
};

void PrintTo(const CornerCase& c, std::ostream* out) {
    *out << c.name;
}

class CornerTest : public MatchTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTest, OnlyTheCornersOfSeatsShowTheirElements) {
    const CornerCase& c = GetParam();
    mode = MyGameMode::Master;
    start(c.type, c.opponents);
    const GameGUIController& controller = match();
    auto& board = *me.find("Board")->get<LudoBoard>();
    for (std::size_t slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const bool shown = c.cornerShown[slot];
        EXPECT_EQ(controller.Players[slot]->activeSelf(), shown);
        EXPECT_EQ(controller.PlayersDices[slot]->activeSelf(), shown);
        EXPECT_EQ(controller.diceBackgrounds[slot]->activeSelf(), shown);
        EXPECT_EQ(controller.micButtons[slot]->activeSelf(), shown);
        EXPECT_EQ(controller.HomeLockObjects[slot]->activeSelf(), shown)
            << "every seat's home lock shows under the capture rule";
        EXPECT_EQ(board.slotPawn(static_cast<int>(slot), 0)->element().activeSelf(), shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SeatCounts, CornerTest,
    ::testing::Values(
        CornerCase{"two seats", MyGameType::TwoPlayer, {A}, {true, false, true, false}},
        CornerCase{"three seats", MyGameType::Private, {A, B}, {true, true, true, true}}));

TEST_F(MatchTest, AnOfflineMatchSeatsComputerPlayersWithALocalScript) {
    startOffline(4);
    std::vector<std::string> ids;
    for (const auto& seat : match().playerObjects)
        ids.push_back(seat->id);
    EXPECT_EQ(ids, (std::vector<std::string>{myId, "_BOT0", "_BOT1", "_BOT2"}));
    EXPECT_EQ(game().botDelays.size(), 100u);
    world.advance(0.2);
    EXPECT_TRUE(match().AllPlayersReady);
    // The local clock runs out on each of its turns; the computer seats play on.
    world.advance(120);
    auto& board = *me.find("LudoGameController")->get<LudoGameController>();
    EXPECT_GT(board.botCounter, 10);
    EXPECT_FALSE(match().FinishWindowActive);
    EXPECT_EQ(hub.roomCount(), 0u) << "nothing went to a room service";
}

} // namespace
} // namespace match_testing

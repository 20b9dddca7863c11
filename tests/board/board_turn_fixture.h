/*
 * Puts the real board controller and real dice on the board that BoardTest builds, so that tests
 * can drive whole turns and read the outcome from one time-stamped journal. A test calls
 * startMatch first, then joinRoom if it wants a room, and sets a turn going through the
 * controller, a dice or deliver. What the controller sends to the room and to the match controller
 * lands in the journal, while incoming events enter through the app's RoomEventStream.
 */
#pragma once

#include "board/dice_view.h"
#include "board/game_dice_controller.h"
#include "board/ludo_game_controller.h"
#include "online/room_event_stream.h"
#include "platform/room_client.h"
#include "tests/board/board_fixture.h"

#include "engine/app.h"
#include "engine/element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace board_testing {

// The room as the board controller uses it: who is in it, whether this client is, and the
// events raised, noted in the journal as "Raise code content".
class FakeRoom : public RoomClient {
  public:
    FakeRoom(Journal& journal, std::vector<RoomPlayer> players)
        : players(std::move(players)), journal_(journal) {}

    std::vector<RoomPlayer> players;
    // Cleared by a test to have a room client that is registered but not in a room, which is a
    // different case from never calling joinRoom.
    bool inRoom = true;

    // A text is noted as it stands, for example "Raise 51 0;0;2"; content of another type leaves a
    // fixed marker, so the call still shows in the journal.
    void RaiseEvent(std::uint8_t code, const RoomContent& content) override {
        const auto* text = std::get_if<std::string>(&content);
        journal_.note("Raise " + std::to_string(code) + " " + (text ? *text : "(not a text)"));
    }
    bool InRoom() const override { return inRoom; }
    const std::vector<RoomPlayer>& Players() const override { return players; }

    void Connect(const RealtimeLogin&) override {}
    void Disconnect() override {}
    void setKeepAliveInBackground(double) override {}
    void JoinLobby() override {}
    void JoinRandomRoom(const RoomProperties&) override {}
    void CreateRoom(const std::string&, const RoomOptions&) override {}
    void JoinRoom(const std::string&) override {}
    void LeaveRoom() override {}
    void SetRoomOpen(bool) override {}
    void SetRoomVisible(bool) override {}
    void Instantiate(const std::string&) override {}
    bool IsConnected() const override { return true; }
    bool InLobby() const override { return false; }
    const std::string& CurrentRoomName() const override { return name_; }
    const RoomProperties& CurrentRoomProperties() const override { return properties_; }
    int CurrentRoomMaxPlayers() const override { return 4; }
    bool CurrentRoomIsOpen() const override { return false; }
    bool CurrentRoomIsVisible() const override { return false; }
    // Actor 1 is the first nickname given to joinRoom, which the tests make the id of seat 0, the
    // local seat.
    int LocalActorNumber() const override { return 1; }
    int MasterClientActorNumber() const override { return 1; }
    bool IsMasterClient() const override { return true; }
    const std::vector<NetworkObject>& Objects() const override { return objects_; }

  private:
    Journal& journal_;
    std::string name_ = "room";
    RoomProperties properties_;
    std::vector<NetworkObject> objects_;
};

// A board with its real board controller and one real dice per seat; seat 0 is the local
// player's. The match controller is the recording fake of BoardTest.
class BoardTurnTest : public BoardTest {
  protected:
    void startMatch(MyGameMode mode, const std::vector<std::string>& ids) {
        start(mode, ids);
        // Adding the controller makes it the board's boardTurn in place of the recording fake that
        // start() set, so pawn moves are journaled as "Raise 51 ..." and not as "PawnMove ...".
        controller = &app.sceneRoot().createChild("GameSpecific").add<LudoGameController>(*board);
        controller->gUIController = &match;
        engine::Element& dices = app.sceneRoot().createChild("Dices");
        for (int seat = 0; seat < static_cast<int>(ids.size()); ++seat) {
            GameDiceController& seatDice =
                buildDice(dices, "Dice" + std::to_string(seat), seat == 0, *controller);
            // Replaces the FakeDice that start() put in the record, so that the seat and the
            // controller share the same real dice.
            seatRecord(seat).dice = seatDice.element();
            controller->dice.emplace_back(seatDice);
        }
    }

    // This client joins a room of these players; actor i + 1 is `nicknames[i]`.
    void joinRoom(const std::vector<std::string>& nicknames) {
        std::vector<RoomPlayer> players;
        for (std::size_t i = 0; i < nicknames.size(); ++i)
            players.push_back({static_cast<int>(i) + 1, nicknames[i], nicknames[i]});
        room = std::make_shared<FakeRoom>(journal, std::move(players));
        app.provide<RoomClient>(room);
    }

    // Sets whose turn it is without starting it; the test still has to call BotTurn or deliver an
    // event.
    void giveTurn(int seat) {
        match.current = seat;
        game.currentPlayer = game.playerObjects.at(seat);
    }

    GameDiceController& diceOf(int seat) {
        return *seatRecord(seat).dice->get<GameDiceController>();
    }
    bool rolling(int seat) { return diceOf(seat).diceAnim->activeSelf(); }
    const std::string& face(int seat) { return diceOf(seat).diceValueObject->picture(); }

    void deliver(std::uint8_t code, const RoomContent& content, int senderActor) {
        app.single<RoomEventStream>().deliverEvent(code, content, senderActor);
    }

    // The journal's calls that start with `prefix`.
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> found;
        // Searching backwards from position 0 can match only at the start of the call, so "Raise"
        // collects the codes 50 and 51 alike, in the order they were made.
        for (const std::string& call : journal.calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    LudoGameController* controller = nullptr;
    std::shared_ptr<FakeRoom> room;
};

} // namespace board_testing

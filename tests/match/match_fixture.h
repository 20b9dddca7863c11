#pragma once

#include "account/play_fab_manager.h"
#include "board/ludo_board.h"
#include "board/ludo_game_controller.h"
#include "core/game_manager.h"
#include "match/game_gui_controller.h"
#include "match/player_avatar_controller.h"
#include "online/event_codes.h"
#include "online/room_event_stream.h"
#include "platform/realtime/in_process_room_client.h"
#include "scenes/game_scene.h"
#include "server/realtime/room_hub.h"
#include "tests/support/fake_backend.h"

#include "engine/app.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace match_testing {

inline const std::string kApp = "match-tests";

// A match seen from one client, "me", with the real scene and controllers on the in-process
// room service. The other human seats are scripted peers: room clients of Apps of their own,
// which raise events and leave when a test says so.
class MatchTest : public ::testing::Test {
  protected:
    struct Peer {
        Peer(engine::World& world, realtime::RoomHub& hub, std::string playerId)
            : app(world.addApp({.name = playerId, .seed = 7})), client(app, hub),
              id(std::move(playerId)) {}
        engine::App& app;
        InProcessRoomClient client;
        std::string id;
        std::vector<std::string> events; // "code content" received, for assertions
    };

    static constexpr int kCoins = 10000;

    MatchTest()
        : hub(realtime::RoomHubConfig{{kApp, "1.4", kApp}, acceptAll(), {}}),
          me(world.addApp({.name = "me", .seed = 11})),
          backend(std::make_shared<FakeBackendFor>(me)),
          room(std::make_shared<InProcessRoomClient>(me, hub)) {
        me.provide<BackendClient>(backend);
        me.provide<RoomClient>(room);
        me.single<RoomEventStream>().attach(*room);
        me.registerScene("GameScene", buildGameScene);
        me.registerScene("MenuScene", [](engine::Element&) {});
    }

    static realtime::TokenVerifier acceptAll() {
        return [](const std::string&, const std::string& username,
                  const std::string&) -> std::optional<std::string> { return username; };
    }

    // Seats the table as the room layer would hand it over, then starts the match scene and
    // lets the set-up run. `opponents` are the opponent slots' ids: a human id makes a scripted
    // peer, "_BOT<slot>" a computer seat; those in `gone` leave before the scene starts.
    void start(MyGameType type, const std::vector<std::string>& opponents, int firstSeat = 0,
               int stake = 500, const std::vector<std::string>& gone = {}) {
        myId = "M-ME";
        connect(*room, myId);
        for (const std::string& id : opponents)
            if (id.find("_BOT") == std::string::npos) {
                peers.push_back(std::make_unique<Peer>(world, hub, id));
                Peer& peer = *peers.back();
                connect(peer.client, id);
                peer.client.callbacks.OnEvent = [&peer](std::uint8_t code, const RoomContent& c,
                                                        int) {
                    peer.events.push_back(std::to_string(code) + " " + describe(c));
                };
            }
        world.advance(0.1);
        room->CreateRoom("table", RoomOptions{});
        world.advance(0.1);
        for (auto& peer : peers)
            peer->client.JoinRoom("table");
        world.advance(0.1);
        for (const std::string& id : gone)
            peerNamed(id).client.LeaveRoom();
        world.advance(0.1);

        engine::App::Scope scope(me);
        GameManager& game = GameManager::Instance();
        game.type = type;
        game.mode = mode;
        game.requiredPlayers = type == MyGameType::TwoPlayer ? 2 : 4;
        game.payoutCoins = stake;
        game.firstPlayerInGame = firstSeat;
        for (std::size_t slot = 0; slot < opponents.size(); ++slot) {
            game.opponentsIDs[slot] = opponents[slot];
            game.opponentsNames[slot] = "Name of " + opponents[slot];
        }
        game.botDiceValues.assign(100, 1);
        game.botDelays.assign(100, 2.0f);
        backend->setUserData(myId, record(kCoins));
        game.myPlayerData = std::make_shared<MyPlayerData>(record(kCoins), true);
        game.nameMy = "Me"; // the own record names no player
        engine::Element& persistent = me.sceneRoot().createChild("PlayFabManager");
        persistent.add<PlayFabManager>().PlayFabId = myId;
        me.LoadScene("GameScene");
        world.advance(0.1);
    }

    // Offline play: no room at all, `seats` seats at the table.
    void startOffline(int seats) {
        myId = "M-ME";
        engine::App::Scope scope(me);
        GameManager& game = GameManager::Instance();
        game.offlineMode = true;
        game.type = seats == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
        game.requiredPlayers = seats;
        game.payoutCoins = 500;
        game.nameMy = "Me";
        game.myPlayerData = std::make_shared<MyPlayerData>(record(kCoins), true);
        me.sceneRoot().createChild("PlayFabManager").add<PlayFabManager>().PlayFabId = myId;
        me.LoadScene("GameScene");
        world.advance(0.1);
    }

    static UserData record(int coins) {
        UserData data;
        data["Coins"] = {std::to_string(coins)};
        data["GamesPlayed"] = {"3"};
        data["TotalEarnings"] = {"0"};
        data["TwoPlayerWins"] = {"0"};
        data["FourPlayerWins"] = {"0"};
        return data;
    }

    void connect(InProcessRoomClient& client, const std::string& id) {
        client.Connect(RealtimeLogin{kApp, "1.4", id, "token"});
    }

    static std::string describe(const RoomContent& content) {
        if (const auto* number = std::get_if<std::int32_t>(&content))
            return std::to_string(*number);
        if (const auto* text = std::get_if<std::string>(&content))
            return *text;
        return "-";
    }

    Peer& peerNamed(const std::string& id) {
        for (auto& peer : peers)
            if (peer->id == id)
                return *peer;
        ADD_FAILURE() << "no peer " << id;
        return *peers.front();
    }

    // A peer's event reaches "me" in a later frame.
    void peerRaises(const std::string& id, EnumPhoton event, const RoomContent& content) {
        peerNamed(id).client.RaiseEvent(code(event), content);
        world.advance(0.1);
    }
    void everyoneReady() {
        for (auto& peer : peers)
            if (peer->client.InRoom())
                peer->client.RaiseEvent(code(EnumPhoton::ReadyToPlay), std::int32_t{0});
        world.advance(0.3);
    }
    void peerLeaves(const std::string& id) {
        peerNamed(id).client.LeaveRoom();
        world.advance(0.1);
    }

    // The pawns' call when the local seat has completed, on its turn.
    void finishMyself() {
        engine::App::Scope scope(me);
        match().FinishedGame();
    }

    // A tap on the button at `path` of the local client's scene.
    void press(const std::string& path) {
        engine::App::Scope scope(me);
        engine::Element* element = me.find(path);
        ASSERT_NE(element, nullptr) << path;
        EXPECT_TRUE(element->get<engine::Button>()->Click()) << path << " could not be pressed";
    }

    GameGUIController& match() {
        engine::Element* element = me.find("GameGUIController");
        EXPECT_NE(element, nullptr) << "the match scene is not loaded";
        return *element->get<GameGUIController>();
    }
    GameManager& game() {
        engine::App::Scope scope(me);
        return GameManager::Instance();
    }
    int seatOf(const std::string& id) { return *match().GetPlayerPosition(id); }
    PlayerAvatarController& status(const std::string& id) {
        return *match()
                    .playerObjects[static_cast<std::size_t>(seatOf(id))]
                    ->AvatarObject->get<PlayerAvatarController>();
    }
    std::vector<std::string> finishingOrder() {
        std::vector<std::string> ids;
        for (const auto& seat : match().playersFinished)
            ids.push_back(seat->id);
        return ids;
    }
    // What the match wrote to the local player's record, one map per write.
    std::vector<std::map<std::string, std::string>> writes() {
        std::vector<std::map<std::string, std::string>> all;
        for (const auto& update : backend->dataUpdates())
            all.push_back(update.data);
        return all;
    }

    // FakeBackend's sign-in is not used: the local player is signed in from the start.
    class FakeBackendFor : public testing_support::FakeBackend {
      public:
        explicit FakeBackendFor(engine::App& app) : FakeBackend(app) { signIn("M-ME"); }
    };

    // The hub outlives the World, whose Apps hold clients of it.
    realtime::RoomHub hub;
    engine::World world;
    engine::App& me;
    std::shared_ptr<FakeBackendFor> backend;
    std::shared_ptr<InProcessRoomClient> room;
    std::vector<std::unique_ptr<Peer>> peers;
    std::string myId;
    // The rule variant start() seats the table with.
    MyGameMode mode = MyGameMode::Classic;
};

} // namespace match_testing

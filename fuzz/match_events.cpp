// A match as one client plays it, with the events of the other players' clients made up by the
// input: whatever they send, the turn stays on a seat of the table, the board comes to rest as a
// valid position once they fall silent, and the match never throws. Each line of the input is one
// step:
//   a<code> <content>   peer A (b: peer B) raises event <code>; the content is "#<number>",
//                       "~" for none, or else the text itself
//   a!                  peer A (b: peer B) leaves the room
//   .                   a second passes
// The table: peers A and B, this client and a computer seat, in that order.
#include "account/play_fab_manager.h"
#include "board/board_state.h"
#include "board/ludo_board.h"
#include "core/game_manager.h"
#include "core/parse_int.h"
#include "fuzz/fuzz_check.h"
#include "match/game_gui_controller.h"
#include "online/room_event_stream.h"
#include "platform/realtime/in_process_room_client.h"
#include "scenes/game_scene.h"
#include "server/realtime/room_hub.h"
#include "tests/support/fake_backend.h"

#include "engine/app.h"
#include "engine/world.h"

#include <array>
#include <memory>
#include <string>

namespace {

const std::string kAppId = "ludo-rooms";
const std::string kMe = "M-ME";
// Ids sort byte-wise, and the seats with them: the peers, then this client, then the computer.
const std::array<std::string, 2> kPeers = {"A-PEER", "B-PEER"};
const std::string kBot = "_BOT2";

std::optional<std::string> acceptAll(const std::string&, const std::string& user,
                                     const std::string&) {
    return user;
}

RoomContent contentOf(std::string_view text) {
    if (text == "~")
        return {};
    if (text.starts_with('#')) {
        if (const auto number = parseInt32(text.substr(1)))
            return *number;
    }
    return std::string(text);
}

// The longest walk (from the base home, a step each 0.13 s) with time to spare.
constexpr double kRestSeconds = 20.0;

class Table {
  public:
    Table()
        : hub_(realtime::RoomHubConfig{{kAppId, "1.4", kAppId}, acceptAll, {}}),
          me_(world_.addApp({.name = "me", .seed = 11})),
          backend_(std::make_shared<testing_support::FakeBackend>(me_)),
          room_(std::make_shared<InProcessRoomClient>(me_, hub_)) {
        me_.provide<BackendClient>(backend_);
        me_.provide<RoomClient>(room_);
        me_.single<RoomEventStream>().attach(*room_);
        me_.registerScene("GameScene", buildGameScene);
        me_.registerScene("MenuScene", [](engine::Element&) {});
        for (const std::string& id : kPeers)
            peers_.push_back(std::make_unique<Peer>(world_, hub_, id));
        seat();
    }

    // Once the other players fall silent, the board comes to rest within the longest walk and
    // the computer seat's thinking.
    void settle() {
        if (!world_.runUntil([this] { return !unrest(); }, kRestSeconds))
            fuzz::fail("the board comes to rest", unrest().value_or(""));
    }

    // One line of the input.
    void step(std::string_view line) {
        if (line == ".") {
            advance(1.0);
        } else if (line.size() >= 2 && (line[0] == 'a' || line[0] == 'b')) {
            InProcessRoomClient& peer = peers_[line[0] == 'a' ? 0 : 1]->client;
            if (line[1] == '!') {
                peer.LeaveRoom();
            } else {
                const std::string_view rest = line.substr(1);
                const std::size_t space = std::min(rest.find(' '), rest.size());
                const auto code = parseInt32(rest.substr(0, space));
                if (code && *code >= 0 && *code <= 255)
                    peer.RaiseEvent(std::uint8_t(*code),
                                    contentOf(rest.substr(std::min(space + 1, rest.size()))));
            }
        }
        advance(0.1);
    }

  private:
    struct Peer {
        Peer(engine::World& world, realtime::RoomHub& hub, const std::string& id)
            : app(world.addApp({.name = id, .seed = 7})), client(app, hub) {
            client.Connect(RealtimeLogin{kAppId, "1.4", id, "token"});
        }
        engine::App& app;
        InProcessRoomClient client;
    };

    // The table as the room layer hands it over, and the match scene started on it.
    void seat() {
        backend_->signIn(kMe);
        room_->Connect(RealtimeLogin{kAppId, "1.4", kMe, "token"});
        world_.advance(0.1);
        room_->CreateRoom("table", RoomOptions{});
        world_.advance(0.1);
        for (auto& peer : peers_)
            peer->client.JoinRoom("table");
        world_.advance(0.1);

        engine::App::Scope scope(me_);
        GameManager& game = GameManager::Instance();
        game.type = MyGameType::FourPlayer;
        game.mode = MyGameMode::Classic;
        game.requiredPlayers = 4;
        game.payoutCoins = 500;
        game.nameMy = "Me";
        const std::array<std::string, 3> opponents = {kPeers[0], kPeers[1], kBot};
        for (std::size_t slot = 0; slot < opponents.size(); ++slot) {
            game.opponentsIDs[slot] = opponents[slot];
            game.opponentsNames[slot] = "Name of " + opponents[slot];
        }
        for (int i = 0; i < 100; ++i) {
            game.botDiceValues.push_back(1 + i % 6);
            game.botDelays.push_back(2.0f);
        }
        UserData record;
        record["Coins"] = {"10000"};
        backend_->setUserData(kMe, record);
        game.myPlayerData = std::make_shared<MyPlayerData>(record, true);
        me_.sceneRoot().createChild("PlayFabManager").add<PlayFabManager>().PlayFabId = kMe;
        me_.LoadScene("GameScene");
        advance(0.1);
    }

    void advance(double seconds) {
        world_.advance(seconds);
        engine::App::Scope scope(me_);
        if (const GameGUIController* match = this->match())
            fuzz::check(match->currentPlayerIndex >= 0 &&
                            match->currentPlayerIndex < int(match->playerObjects.size()),
                        "the turn is on a seat of the table",
                        std::to_string(match->currentPlayerIndex));
    }

    // The match scene, or nothing once the match is over and the scene gone.
    GameGUIController* match() const {
        const engine::Element* element = me_.find("GameGUIController");
        return element ? element->get<GameGUIController>() : nullptr;
    }

    // A walk under way leaves the board out of order until it ends; between the moves it must
    // come to rest, a valid position.
    std::optional<std::string> unrest() const {
        engine::App::Scope scope(me_);
        const engine::Element* element = me_.find("Board");
        if (element == nullptr || match() == nullptr)
            return std::nullopt;
        return rules::checkBoard(element->get<LudoBoard>()->state());
    }

    // The hub outlives the World, whose Apps hold clients of it.
    realtime::RoomHub hub_;
    engine::World world_;
    engine::App& me_;
    std::shared_ptr<testing_support::FakeBackend> backend_;
    std::shared_ptr<InProcessRoomClient> room_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Table table;
    for (const std::string_view line : fuzz::lines(fuzz::text(data, size)))
        table.step(line);
    table.settle();
    return 0;
}

/*
 * Plays matchmaking through with complete game clients that meet on one in-process RoomHub:
 * joining by match key, filling slots with opponents or bots, private rooms, and the loss and
 * return of the connection. Each Client has its own App, manager and fake backend, and all of them
 * share one world clock, so advancing the world moves every client. The fixture wraps the hub's
 * token check to refuse connections on demand and to note their times. Most tests call
 * addClients() first, which returns once the clients are in the lobby, and then measure delays
 * with timeUntil().
 */
#include "account/connection_lost_window.h"
#include "account/matchmaking_screen.h"
#include "account/play_fab_manager.h"

#include "core/game_manager.h"
#include "core/player_data.h"
#include "core/static_strings.h"
#include "online/room_event_stream.h"
#include "platform/realtime/in_process_room_client.h"
#include "server/realtime/room_hub.h"

#include "tests/support/fake_backend.h"
#include "tests/support/picture_bytes.h"
#include "tests/support/signed_in_client.h"

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeBackend;
using testing_support::userData;

const std::vector<Picture>& kAvatars = testing_support::kTestAvatars;

// A matchmaking screen that records what it was told and hands arrivals and departures back
// to the room side, as the real screen does after showing them.
class RecordingScreen : public MatchmakingScreen {
  public:
    explicit RecordingScreen(PlayFabManager& manager) : manager_(manager) {}
    void PlayerJoined(int index, const std::string& id) override {
        // Noted before the call is handed back, so the list keeps the order of events even if the
        // manager reports something further from inside that call.
        calls.push_back("joined " + std::to_string(index) + " " + id);
        manager_.onPlayerJoined(index, id);
    }
    void PlayerDisconnected(int index) override {
        calls.push_back("left " + std::to_string(index));
        manager_.onPlayerDisconnected(index);
    }
    void setCancelButton() override {}
    void updateRoomID(const std::string& id) override { roomId = id; }
    void ShowJoinFailed(const std::string&) override { ++joinFailed; }
    void setPrivateStartEnabled(bool enabled) override { privateStart = enabled; }
    void closeScreen() override { ++closed; }

    std::vector<std::string> calls;
    std::string roomId;
    int joinFailed = 0;
    int closed = 0;
    bool privateStart = false;

  private:
    PlayFabManager& manager_;
};

using testing_support::trimmed;

// One game client, signed in and in the menu, with the table choices of these tests.
struct Client : testing_support::SignedInClient {
    using SignedInClient::SignedInClient;

    void withScreen() {
        screen = std::make_unique<RecordingScreen>(*manager);
        // The room side gets a plain pointer; the Client keeps ownership of the screen.
        manager->rooms.screen = screen.get();
    }
    // The table choice, then random matchmaking.
    void play(MyGameType type, int stake, MyGameMode mode = MyGameMode::Classic) {
        // Several Apps live in one process, so the choice and the join run inside a Scope of this
        // client's App.
        engine::App::Scope scope(app);
        choose(type, stake, mode);
        manager->JoinRoomAndStartGame();
    }
    void choose(MyGameType type, int stake, MyGameMode mode = MyGameMode::Classic) {
        GameManager& shared = game();
        shared.type = type;
        shared.mode = mode;
        // A private game counts as four seats here, like the four-player game.
        shared.requiredPlayers = type == MyGameType::TwoPlayer ? 2 : 4;
        shared.payoutCoins = stake;
    }

    std::unique_ptr<RecordingScreen> screen;
};

// Stands for the connection-lost window: counts how often it was shown.
class CountingWindow : public engine::Behaviour, public ConnectionLostWindow {
  public:
    void showDialog() override { ++shown; }
    int shown = 0;
};

class PlayFabRoomsTest : public ::testing::Test {
  protected:
    // The hub takes every token, except while the test has it refuse them all, as a server
    // that cannot be reached does; it notes when it was asked.
    PlayFabRoomsTest() : hub(config()) {}

    // Runs while hub is being initialised, before world exists. That works because the lambda
    // merely captures this and touches world later, when a client connects.
    realtime::RoomHubConfig config() {
        realtime::RoomHubConfig accepting = testing_support::acceptingRoomHubConfig();
        // The accepting check is copied into the lambda before the assignment replaces it; calling
        // accepting.verifyToken from inside would call the lambda itself.
        accepting.verifyToken = [this, accept = accepting.verifyToken](
                                    const std::string& token, const std::string& username,
                                    const std::string& app) -> std::optional<std::string> {
            // Noted ahead of the refusal, so refused attempts are in the list as well.
            connectTimes.push_back(world.time());
            if (refuseConnections)
                return std::nullopt;
            return accept(token, username, app);
        };
        return accepting;
    }

    // Signed-in clients in the menu; each backend knows every player's record. Returns the
    // index of the first.
    std::size_t addClients(std::initializer_list<std::string> ids) {
        const std::size_t first = clients.size();
        // The seeds start at 100 on each call, and ATakenPrivateCodeIsReplacedByANewOne relies on
        // the first client having that number.
        std::uint64_t seed = 100;
        for (const std::string& id : ids)
            clients.push_back(std::make_unique<Client>(world, hub, id, seed++));
        for (std::size_t i = first; i < clients.size(); ++i) {
            Client* client = clients[i].get();
            // Each backend is separate, so every new one is given the records of all the players
            // named in this call; otherwise a client could not look up its opponents. A test can
            // later change what one client sees by writing to that client's backend alone.
            for (const std::string& other : ids)
                client->backend->setUserData(other, userData({{"LoggedType", "GuestAccount"},
                                                              {"PlayerName", "Name " + other},
                                                              {"AvatarIndex", "2"}}));
            client->backend->setPhotonToken("token of " + client->id);
            client->run([](PlayFabManager& m) { m.GetPhotonToken(); });
        }
        EXPECT_TRUE(world.runUntil(
            [&] {
                // Looks at all clients so far, not just the new ones.
                return std::all_of(clients.begin(), clients.end(), [](const auto& c) {
                    return c->manager->rooms.isInMaster && c->manager->rooms.isInLobby;
                });
            },
            5.0));
        world.advance(0.5);
        return first;
    }

    Client& client(std::size_t index) { return *clients[index]; }

    // Advances until `condition` holds; the time it took, or a failure after `limit`.
    double timeUntil(const std::function<bool()>& condition, double limit = 30.0) {
        const double start = world.time();
        // A timeout is recorded as a failure but does not stop the test; the value returned is
        // then about the limit.
        EXPECT_TRUE(world.runUntil(condition, limit)) << "not within " << limit << " s";
        return world.time() - start;
    }
    double enterRoom(Client& c) {
        return timeUntil([&] { return c.room->InRoom(); }, 2.0);
    }

    bool refuseConnections = false;
    std::vector<double> connectTimes;
    // The hub outlives the Apps, whose room clients close their sessions when they go.
    realtime::RoomHub hub;
    engine::World world;
    // Declared last and so destroyed first, while the world and the hub that the clients were
    // built on still exist.
    std::vector<std::unique_ptr<Client>> clients;
};

// One frame at 60 frames a second, with a microsecond added for rounding in the summed times.
constexpr double kFrame = 1.0 / 60.0 + 1e-6;

TEST_F(PlayFabRoomsTest, OnlyPlayersOfTheSameMatchKeyMeet) {
    struct Case {
        MyGameMode modeB;
        MyGameType typeB;
        int stakeB;
        bool meet;
    };
    // The first row repeats the choice of player A. Each of the others changes one part of it, the
    // stake, the mode or the number of players, so a failing case names the part that the key
    // ignores.
    const Case cases[] = {
        {MyGameMode::Classic, MyGameType::TwoPlayer, 500, true},
        {MyGameMode::Classic, MyGameType::TwoPlayer, 2000, false},
        {MyGameMode::Quick, MyGameType::TwoPlayer, 500, false},
        {MyGameMode::Classic, MyGameType::FourPlayer, 500, false},
    };
    // Each case has players of its own; the earlier cases' rooms are closed by then.
    int round = 0;
    for (const Case& c : cases) {
        const std::string tag = std::to_string(++round);
        const std::size_t first = addClients({"AAAA00000000000" + tag, "BBBB00000000000" + tag});
        Client& a = client(first);
        Client& b = client(first + 1);
        a.play(MyGameType::TwoPlayer, 500);
        // A has to be inside first, so that B finds an existing room to join or pass over.
        enterRoom(a);
        b.play(c.typeB, c.stakeB, c.modeB);
        enterRoom(b);
        world.advance(0.5);
        const bool together = a.room->CurrentRoomName() == b.room->CurrentRoomName();
        EXPECT_EQ(together, c.meet) << "case " << round;
        if (c.meet) {
            // Each side sees the other in its own slot 0; a player does not appear among his own
            // opponents.
            EXPECT_EQ(a.game().opponentsIDs[0], b.id);
            EXPECT_EQ(a.game().opponentsNames[0], "Name " + b.id);
            EXPECT_EQ(a.game().opponentsAvatars[0], "avatar2");
            EXPECT_EQ(b.game().opponentsIDs[0], a.id);
            EXPECT_EQ(b.game().opponentsNames[0], "Name " + a.id);
            EXPECT_EQ(a.game().currentPlayersCount, 2);
            EXPECT_EQ(b.game().botDiceValues.size(), 100u);
            EXPECT_EQ(b.game().botDiceValues, a.game().botDiceValues) << "one script for all";
            EXPECT_EQ(b.game().botDelays, a.game().botDelays);
        }
        // A player left alone needs at most 5 s of waiting, 3 s before the bots, 0.9 s for the bot
        // and 3 s before the match, 11.9 s in all, so both clients are through with matchmaking
        // when the next round starts.
        world.advance(12.0);
    }
}

// What the master makes of the record a newcomer's backend holds.
TEST_F(PlayFabRoomsTest, OpponentRecordsFillTheSlotOrLeaveItUncounted) {
    struct Case {
        UserData record;
        bool counted;
        std::string name;
        Picture avatar;
    };
    // The first five rows count: a missing name is made up for a Facebook account, and a picture
    // index that is out of range, absent or without an obtainable picture falls back to the first
    // avatar. The last two do not count, one being a guest without a name and the other a record
    // without a LoggedType.
    const Case cases[] = {
        {userData({{"LoggedType", "GuestAccount"}, {"PlayerName", "Ann"}, {"AvatarIndex", "3"}}),
         true, "Ann", "avatar3"},
        {userData({{"LoggedType", "Facebook"}, {"AvatarIndex", "fb"}}), true, "Guest857643",
         "avatar0"},
        {userData({{"LoggedType", "Facebook"},
                   {"PlayerName", "Bo"},
                   {"AvatarIndex", "fb"},
                   {"PlayerAvatarUrl", "https://example.invalid/bo.png"}}),
         true, "Bo", "avatar0"},
        {userData({{"LoggedType", "GuestAccount"}, {"PlayerName", "Cy"}, {"AvatarIndex", "99"}}),
         true, "Cy", "avatar0"},
        {userData({{"LoggedType", "GuestAccount"}, {"PlayerName", "Di"}}), true, "Di", "avatar0"},
        {userData({{"LoggedType", "GuestAccount"}, {"AvatarIndex", "1"}}), false, "", ""},
        {userData({{"PlayerName", "Ed"}, {"AvatarIndex", "1"}}), false, "", ""},
    };
    int round = 0;
    for (const Case& c : cases) {
        const std::string tag = std::to_string(++round);
        const std::size_t first = addClients({"AAAA00000000000" + tag, "BBBB00000000000" + tag});
        Client& a = client(first);
        Client& b = client(first + 1);
        // Written to A's backend after addClients() has stored its default there, so it is this
        // record that A reads when B arrives.
        a.backend->setUserData(b.id, c.record);
        // Two players do not fill four seats, so the room neither closes nor starts while the slot
        // is being checked.
        a.play(MyGameType::FourPlayer, 500);
        enterRoom(a);
        b.play(MyGameType::FourPlayer, 500);
        enterRoom(b);
        world.advance(0.5);
        // The id is expected in every case. A record that cannot be used leaves the name and
        // picture empty but the slot taken.
        EXPECT_EQ(a.game().opponentsIDs[0], b.id) << "case " << round;
        EXPECT_EQ(a.game().opponentsNames[0], c.name) << "case " << round;
        EXPECT_EQ(a.game().opponentsAvatars[0], c.avatar) << "case " << round;
        // The count includes the player himself, hence 1 when the newcomer is not counted.
        EXPECT_EQ(a.game().currentPlayersCount, c.counted ? 2 : 1) << "case " << round;
        // Both leave, so that the next case starts from an empty lobby.
        a.room->LeaveRoom();
        b.room->LeaveRoom();
        world.advance(1.0);
    }
}

// A social-network picture that cannot be had: he still counts, shown with the first picture.
// One that arrives after he left, his slot taken by another, leaves the newcomer's picture.
TEST_F(PlayFabRoomsTest, AFailedOrLateOpponentPictureStillCountsTheArrival) {
    const std::size_t first =
        addClients({"AAAA000000000001", "BBBB000000000002", "CCCC000000000003"});
    Client& a = client(first);
    Client& b = client(first + 1);
    Client& c = client(first + 2);
    // The screen frees the slot of one who leaves.
    a.withScreen();
    const auto social = [](const std::string& url) {
        return userData({{"LoggedType", "Facebook"},
                         {"PlayerName", "Bo"},
                         {"AvatarIndex", "fb"},
                         {"PlayerAvatarUrl", url}});
    };
    a.backend->setUserData(b.id, social("https://pictures.test/gone.png"));
    a.play(MyGameType::FourPlayer, 500);
    enterRoom(a);
    b.play(MyGameType::FourPlayer, 500);
    enterRoom(b);
    world.advance(1.0);
    EXPECT_EQ(a.game().currentPlayersCount, 2);
    EXPECT_EQ(a.game().opponentsAvatars[0], "avatar0");
    EXPECT_TRUE(a.app.log().contains("The picture at https://pictures.test/gone.png is not shown"));
    // Leaves so that the same player can arrive again, this time with a picture that does exist
    // but is slow.
    b.room->LeaveRoom();
    world.advance(1.0);

    a.backend->setUserData(b.id, social("https://pictures.test/late.png"));
    a.pictures->serve("https://pictures.test/late.png", testing_support::pngHeader(10, 10));
    // The picture takes 2 s. B leaves after about 0.5 s and C enters at about 0.8 s, so it arrives
    // while slot 0 belongs to C.
    a.pictures->delay = 2.0;
    b.play(MyGameType::FourPlayer, 500);
    enterRoom(b);
    world.advance(0.5);
    b.room->LeaveRoom();
    world.advance(0.3);
    c.play(MyGameType::FourPlayer, 500);
    enterRoom(c);
    world.advance(2.0);
    // If C sat in another slot, the picture check below would say nothing about the late arrival,
    // so the test stops here.
    ASSERT_EQ(a.game().opponentsIDs[0], c.id);
    // This is C's own avatar, from the index 2 that addClients() stores for everybody.
    EXPECT_EQ(a.game().opponentsAvatars[0], "avatar2") << "the newcomer keeps his own picture";
}

TEST_F(PlayFabRoomsTest, TheIssuedTokenConnectsAndIsKept) {
    addClients({"AAAA000000000001"});
    Client& a = client(0);
    EXPECT_EQ(a.backend->photonTokenRequests(),
              (std::vector<std::string>{trimmed(StaticStrings::PhotonAppID)}));
    EXPECT_EQ(a.manager->authToken, "token of " + a.id);
    EXPECT_TRUE(a.room->IsConnected());
    EXPECT_EQ(a.menuLoads, 1) << "the menu opens once the lobby is joined";
}

TEST_F(PlayFabRoomsTest, ARefusedTokenIsLoggedAndNothingConnects) {
    // Built by hand because addClients() gives the client a token and waits for the lobby, which
    // this client is not to reach.
    clients.push_back(std::make_unique<Client>(world, hub, "AAAA000000000001", 1));
    Client& a = client(0);
    a.backend->failWith(
        testing_support::BackendOperation::GetPhotonAuthenticationToken,
        BackendError{static_cast<int>(BackendErrorCode::NotSignedIn), "Session expired"});
    a.run([](PlayFabManager& m) { m.GetPhotonToken(); });
    world.advance(2.0);
    EXPECT_FALSE(a.room->IsConnected());
    EXPECT_TRUE(a.app.log().contains("Playfab Error: Session expired"));
}

TEST_F(PlayFabRoomsTest, AlonePlayerGetsABotAndLoadsTheMatchOnItsOwn) {
    addClients({"AAAA000000000001"});
    Client& a = client(0);
    a.play(MyGameType::TwoPlayer, 500);
    enterRoom(a);
    EXPECT_TRUE(a.game().roomOwner);
    // The two checks close in on the 5 s mark: one frame before it the room is still open, one
    // frame after it the room is closed and hidden.
    world.advance(5.0 - kFrame);
    EXPECT_TRUE(a.room->CurrentRoomIsOpen());
    world.advance(2 * kFrame);
    EXPECT_FALSE(a.room->CurrentRoomIsOpen());
    EXPECT_FALSE(a.room->CurrentRoomIsVisible());
    const double botAt = timeUntil([&] { return a.game().opponentsIDs[0] == "_BOT0"; });
    // The bot comes 3 s after the room closes plus a delay of its own of up to 0.9 s; the frames
    // on either side allow for the steps in which time is measured.
    EXPECT_GE(botAt, 3.0 - 2 * kFrame);
    EXPECT_LE(botAt, 3.9 + 2 * kFrame);
    // rfind with position 0 looks at the start of the string alone, so this checks that the name
    // begins with "Guest".
    EXPECT_EQ(a.game().opponentsNames[0].rfind("Guest", 0), 0u);
    EXPECT_NE(a.game().opponentsAvatars[0], kAvatars.back());
    const double sceneAt = timeUntil([&] { return a.gameSceneLoads > 0; });
    EXPECT_NEAR(sceneAt, 3.0, 2 * kFrame);
    // Further time in which a second start of the same match would raise the count.
    world.advance(5.0);
    EXPECT_EQ(a.gameSceneLoads, 1);
}

TEST_F(PlayFabRoomsTest, FourSeatRoomFillsSlotsInOrder) {
    addClients({"AAAA000000000001"});
    Client& a = client(0);
    a.play(MyGameType::FourPlayer, 500);
    enterRoom(a);
    // Skips the 5 s of the open room and the 3 s before the bots, so the times below count from
    // the moment the filling begins.
    world.advance(8.0);
    double previous = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const std::string bot = "_BOT" + std::to_string(slot);
        const double at =
            previous + timeUntil([&] { return a.game().opponentsIDs[slot] == bot; }, 3.0);
        EXPECT_GE(at, slot - kFrame) << bot;
        EXPECT_LE(at, slot + 0.9 + 2 * kFrame) << bot;
        EXPECT_NE(a.game().opponentsAvatars[slot], kAvatars.back());
        // The ranges do not overlap, so no later slot may be filled yet.
        for (int later = slot + 1; later < 3; ++later)
            EXPECT_EQ(a.game().opponentsIDs[later], "") << bot << " came after a later slot";
        previous = at;
    }
    EXPECT_EQ(a.game().currentPlayersCount, 4);
    EXPECT_NEAR(timeUntil([&] { return a.gameSceneLoads > 0; }), 3.0, 2 * kFrame);
}

TEST_F(PlayFabRoomsTest, AnArrivalRestartsTheWaitAndTheOtherClientAddsItsOwnBots) {
    addClients({"AAAA000000000001", "BBBB000000000002"});
    Client& a = client(0);
    Client& b = client(1);
    a.play(MyGameType::FourPlayer, 1000);
    enterRoom(a);
    // One second short of the end of the first wait, so B's arrival falls inside it.
    world.advance(4.0);
    b.play(MyGameType::FourPlayer, 1000);
    const double arrival = timeUntil([&] { return a.game().currentPlayersCount == 2; }, 2.0);
    ASSERT_GT(arrival, 0.0);
    // Nearly 5 s after the arrival and about 9 s after A entered. An unrestarted wait would have
    // closed the room some 4 s ago.
    world.advance(5.0 - 3 * kFrame);
    EXPECT_TRUE(a.room->CurrentRoomIsOpen()) << "the first wait should have been restarted";
    world.advance(4 * kFrame);
    EXPECT_FALSE(a.room->CurrentRoomIsOpen());

    // 3 s later the master raises StartWithBots: both clients fill slots 1 and 2 on their own.
    const double bBotAt = timeUntil([&] { return b.game().opponentsIDs[1] == "_BOT1"; }, 6.0);
    // 3 s until the bots are called for, plus the 1 to 1.9 s at which slot 1 is filled.
    EXPECT_GE(bBotAt, 4.0 - kFrame);
    EXPECT_LE(bBotAt, 4.9 + 3 * kFrame);
    ASSERT_TRUE(world.runUntil([&] { return a.gameSceneLoads > 0; }, 6.0));
    EXPECT_EQ(a.game().opponentsIDs, (std::vector<std::string>{b.id, "_BOT1", "_BOT2"}));
    EXPECT_EQ(b.game().opponentsIDs, (std::vector<std::string>{a.id, "_BOT1", "_BOT2"}));
    // The bots' ids agree on both clients but their names do not, since each client makes up its
    // own.
    EXPECT_NE(a.game().opponentsNames[1], b.game().opponentsNames[1]);
    EXPECT_EQ(b.game().currentPlayersCount, 4);
    // Gives the master's start event time to reach B, which does not load the match by its own
    // clock.
    world.advance(0.5);
    EXPECT_EQ(b.gameSceneLoads, 1) << "StartGame from the master loads the match";
    EXPECT_EQ(a.game().firstPlayerInGame, b.game().firstPlayerInGame);
}

TEST_F(PlayFabRoomsTest, LeaverDuringTheStartDelayIsReplacedByABot) {
    addClients({"AAAA000000000001", "BBBB000000000002"});
    Client& a = client(0);
    Client& b = client(1);
    // The screen is needed for the departure: it passes it back to the manager, which then frees
    // the slot and lowers the count.
    a.withScreen();
    a.play(MyGameType::TwoPlayer, 500);
    enterRoom(a);
    b.play(MyGameType::TwoPlayer, 500);
    timeUntil([&] { return a.game().currentPlayersCount == 2; }, 2.0);
    EXPECT_FALSE(a.room->CurrentRoomIsOpen()) << "a full room closes";
    world.advance(1.0);
    b.room->LeaveRoom();
    // Now 3.5 s have passed since the room filled, so the 3 s start delay has run out with B gone,
    // and the match must not have loaded.
    world.advance(2.5);
    EXPECT_EQ(a.gameSceneLoads, 0);
    EXPECT_EQ(a.screen->calls.back(), "left 0");
    EXPECT_EQ(a.game().currentPlayersCount, 1);
    const double botAt = timeUntil([&] { return a.game().opponentsIDs[0] == "_BOT0"; });
    // A new wait of 5 s and the 3 s before the bots run from the end of the start delay, 0.5 s
    // ago: 8 - 0.5 = 7.5 s. The bot's own delay of up to 0.9 s brings the latest moment to 8.4 s.
    EXPECT_GE(botAt, 7.5);
    EXPECT_LE(botAt, 8.5);
    EXPECT_NEAR(timeUntil([&] { return a.gameSceneLoads > 0; }), 3.0, 2 * kFrame);
}

TEST_F(PlayFabRoomsTest, PrivateRoomWaitsWithoutBotsAndStartsWhenTheCreatorPresses) {
    addClients({"AAAA000000000001", "BBBB000000000002"});
    Client& a = client(0);
    Client& b = client(1);
    a.withScreen();
    b.withScreen();
    a.choose(MyGameType::Private, 5000);
    a.run([](PlayFabManager& m) { m.CreatePrivateRoom(); });
    enterRoom(a);
    // The name of a private room is the code that friends type in, so it is checked for eight
    // digits and against what the screen shows.
    const std::string code = a.room->CurrentRoomName();
    EXPECT_EQ(code.size(), 8u);
    EXPECT_TRUE(
        std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); }));
    EXPECT_EQ(a.screen->roomId, code);
    EXPECT_EQ(a.room->CurrentRoomMaxPlayers(), 4);

    world.advance(1.0);
    const auto& listed = b.game().rooms;
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const RoomInfo& info) {
        return info.name == code;
    })) << "the lobby lists the private room by its code";

    b.choose(MyGameType::Private, 5000);
    // Recognisable values are planted before joining; finding them unchanged shows that the join
    // brought no dice script.
    b.game().botDiceValues = {1, 2, 3};
    b.room->JoinRoom(code);
    enterRoom(b);
    EXPECT_EQ(b.game().botDiceValues, (std::vector<int>{1, 2, 3}))
        << "a private room has no script";
    // Twelve times the 5 s after which an open table would close and call for bots.
    world.advance(60.0);
    EXPECT_TRUE(a.room->CurrentRoomIsOpen());
    EXPECT_EQ(a.game().opponentsIDs, (std::vector<std::string>{b.id, "", ""}));
    EXPECT_EQ(a.game().currentPlayersCount, 2);
    EXPECT_TRUE(a.screen->privateStart);

    // Pressing start loads nothing at once: the creator's match follows after 3 s, and the event
    // sent to B loads it there.
    a.run([](PlayFabManager& m) { m.StartGame(); });
    world.advance(3.0 - kFrame);
    EXPECT_EQ(a.gameSceneLoads, 0);
    world.advance(0.5);
    EXPECT_EQ(a.gameSceneLoads, 1);
    EXPECT_EQ(b.gameSceneLoads, 1) << "BeginPrivateGame loads the match on the others";
    EXPECT_EQ(b.game().firstPlayerInGame, 0);
}

TEST_F(PlayFabRoomsTest, ATakenPrivateCodeIsReplacedByANewOne) {
    // Two Apps on one seed draw the same first code.
    addClients({"AAAA000000000001"});
    // 100 is the seed that addClients() gave to the first client, so both draw the same numbers.
    clients.push_back(std::make_unique<Client>(world, hub, "BBBB000000000002", 100));
    Client& a = client(0);
    Client& b = client(1);
    // Hands the token straight to the manager, since this client was not given one to request from
    // its backend.
    b.run([](PlayFabManager& m) { m.OnPhotonAuthenticationSuccess("token"); });
    world.advance(1.0);
    // A creates first and holds the code when B asks for the same one. B is then refused and has
    // to draw again before enterRoom() can succeed.
    for (Client* c : {&a, &b}) {
        c->choose(MyGameType::Private, 500);
        c->run([](PlayFabManager& m) { m.CreatePrivateRoom(); });
        enterRoom(*c);
    }
    // Guards the set-up: if the two clients drew different codes, the checks below would pass
    // without a collision.
    EXPECT_TRUE(b.app.log().contains("Create room failed")) << "the codes did not collide";
    EXPECT_EQ(b.room->CurrentRoomName().size(), 8u);
    EXPECT_NE(b.room->CurrentRoomName(), a.room->CurrentRoomName());
    EXPECT_TRUE(b.game().roomOwner);
}

TEST_F(PlayFabRoomsTest, PrivateRoomIsAbandonedWhenItsCreatorLeaves) {
    addClients({"AAAA000000000001", "BBBB000000000002", "CCCC000000000003"});
    Client& a = client(0);
    a.choose(MyGameType::Private, 500);
    a.run([](PlayFabManager& m) { m.CreatePrivateRoom(); });
    enterRoom(a);
    for (std::size_t i = 1; i < 3; ++i) {
        // The screens count the failures that the joiners are shown when the creator goes.
        client(i).withScreen();
        client(i).choose(MyGameType::Private, 500);
        client(i).room->JoinRoom(a.room->CurrentRoomName());
        enterRoom(client(i));
    }
    world.advance(0.5);
    a.room->LeaveRoom();
    world.advance(1.0);
    for (std::size_t i = 1; i < 3; ++i) {
        // The room is not passed on to one of those left: both are out of it, are told once, and
        // neither becomes owner.
        EXPECT_FALSE(client(i).room->InRoom()) << client(i).id;
        EXPECT_EQ(client(i).screen->joinFailed, 1) << client(i).id;
        EXPECT_FALSE(client(i).game().roomOwner);
    }
}

TEST_F(PlayFabRoomsTest, JoiningAMissingPrivateRoomShowsTheFailure) {
    addClients({"AAAA000000000001"});
    Client& a = client(0);
    a.withScreen();
    a.choose(MyGameType::Private, 500);
    // Has the form of a real code, eight digits, but no client has created such a room.
    a.room->JoinRoom("01234567");
    world.advance(1.0);
    EXPECT_FALSE(a.room->InRoom());
    EXPECT_EQ(a.screen->joinFailed, 1);
}

// A lost room connection is shown at once and made again, paced; PLAY meanwhile is refused
// once (no join -> create -> private room loop) and closes the wait; once the service is back
// the lobby is joined again and PLAY finds a room.
TEST_F(PlayFabRoomsTest, ALostConnectionIsShownAndMadeAgainPacedAndPlayDoesNotLoop) {
    addClients({"AAAA000000000001"});
    Client& a = client(0);
    a.withScreen();
    CountingWindow* window = nullptr;
    // The window is created inside the client's App and under the name that ConnectionLostWindow
    // declares; the element owns it and the test keeps a pointer to read the count.
    a.run([&](PlayFabManager&) {
        window = &a.app.sceneRoot()
                      .createChild(std::string(ConnectionLostWindow::ElementName))
                      .add<CountingWindow>();
    });
    // Switched before the connection is cut, so that the very first attempt to return is refused
    // as well. Clearing the list drops the successful connection made in addClients().
    refuseConnections = true;
    connectTimes.clear();
    const double lost = world.time();
    a.run([&](PlayFabManager&) { a.room->Disconnect(); });
    world.advance(0.1);
    EXPECT_EQ(window->shown, 1) << "the loss is shown at once";
    EXPECT_FALSE(a.manager->rooms.isInLobby);
    EXPECT_EQ(a.screen->closed, 1) << "the wait ends with its room";

    // Falls about 0.1 s after the loss, well before the first attempt at 1 s, so there is no
    // connection to carry the request.
    a.play(MyGameType::TwoPlayer, 500);
    world.advance(0.5);
    EXPECT_EQ(a.app.log().count("Room request refused"), 1u);
    // A failed join normally leads to creating a room; without a connection that would fail too
    // and could start over, so no creation may be logged.
    EXPECT_FALSE(a.app.log().contains("Create Room:"));
    EXPECT_EQ(a.screen->closed, 2);
    EXPECT_EQ(window->shown, 2) << "the refused PLAY says why";

    // The seven pauses add up to 91 s and the next attempt is due at about 121 s, so this stretch
    // contains all of them.
    world.advance(100.0);
    const std::vector<double> pauses = {1, 2, 4, 8, 16, 30, 30};
    ASSERT_GE(connectTimes.size(), pauses.size());
    double previous = lost;
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        // The first pause is measured from the loss, the others from the attempt before, so small
        // delays do not add up from one check to the next.
        EXPECT_NEAR(connectTimes[i] - previous, pauses[i], 0.1) << "attempt " << i;
        previous = connectTimes[i];
    }
    EXPECT_EQ(window->shown, 2) << "failed attempts in a row are not shown one by one";

    refuseConnections = false;
    // The longest pause is 30 s, so the next attempt falls inside 31 s wherever in the pause the
    // service comes back.
    EXPECT_TRUE(world.runUntil([&] { return a.manager->rooms.isInLobby; }, 31.0));
    a.play(MyGameType::TwoPlayer, 500);
    enterRoom(a);
    EXPECT_TRUE(a.room->InRoom());
}

// A connection that ran out in the background is made again on the return, not over and over
// while the app stays away.
TEST_F(PlayFabRoomsTest, AConnectionLostInTheBackgroundIsMadeAgainOnTheReturn) {
    addClients({"AAAA000000000001"});
    Client& a = client(0);
    // Sets how long the connection is kept while the app is paused; staying away for 100 s more
    // makes sure that it has run out.
    a.room->setKeepAliveInBackground(StaticStrings::photonDisconnectTimeout);
    connectTimes.clear();
    a.app.setPaused(true);
    world.advance(StaticStrings::photonDisconnectTimeout + 100.0);
    EXPECT_FALSE(a.room->IsConnected());
    // The 100 s would hold several attempts at the usual pauses, so an empty list shows that they
    // rest while the app is paused.
    EXPECT_TRUE(connectTimes.empty()) << "connected again while still away";

    const double back = world.time();
    a.app.setPaused(false);
    EXPECT_TRUE(world.runUntil([&] { return a.manager->rooms.isInLobby; }, 1.0));
    // Exactly one attempt, made on the return itself; attempts saved up during the absence would
    // show here as more.
    ASSERT_EQ(connectTimes.size(), 1u);
    EXPECT_NEAR(connectTimes[0], back, 0.1);
}

} // namespace

#include "platform/realtime/in_process_chat_client.h"
#include "platform/realtime/in_process_room_client.h"
#include "platform/realtime/room_mirror.h"
#include "server/realtime/chat_hub.h"
#include "server/realtime/room_hub.h"

#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

const std::string kAppId = "ludo-app";
const std::string kVersion = "1.4";

RealtimeLogin login(const std::string& user, const std::string& token) {
    return RealtimeLogin{kAppId, kVersion, user, token};
}

// Genuine tokens are "token-" followed by the username.
std::optional<std::string> fakeVerify(const std::string& token, const std::string& username,
                                      const std::string& appId) {
    if (appId == kAppId && token == "token-" + username)
        return username;
    return std::nullopt;
}

std::string code(RoomErrorCode value) {
    switch (value) {
    case RoomErrorCode::NameTaken:
        return "NameTaken";
    case RoomErrorCode::RoomMissing:
        return "RoomMissing";
    case RoomErrorCode::RoomFull:
        return "RoomFull";
    case RoomErrorCode::RoomClosed:
        return "RoomClosed";
    case RoomErrorCode::NoMatchFound:
        return "NoMatchFound";
    case RoomErrorCode::NotConnected:
        return "NotConnected";
    default:
        return "other";
    }
}

// One game: an App of the World and its room client, with every callback written to `log`.
// A callback made inside one of the client's calls, off the main thread or outside the App's
// frame is a failure.
struct RoomPlayerApp {
    RoomPlayerApp(engine::World& world, realtime::RoomHub& hub, const std::string& name)
        : app(world.addApp({.name = name})), client(app, hub), user(name) {
        RoomCallbacks& c = client.callbacks;
        c.OnConnectedToMaster = [this] { note("master"); };
        c.OnJoinedLobby = [this] { note("lobby"); };
        c.OnRoomListUpdate = [this](const std::vector<RoomInfo>& rooms) {
            std::string text = "list";
            for (const RoomInfo& room : rooms) {
                text += " " + room.name + ":" + std::to_string(room.playerCount) + "/" +
                        std::to_string(room.maxPlayers) + (room.isOpen ? "" : ":closed");
                for (const auto& [key, value] : room.properties)
                    text += ":" + key + "=" + value;
            }
            note(text);
        };
        c.OnCreatedRoom = [this] { note("created"); };
        c.OnJoinedRoom = [this] { note("joined " + client.CurrentRoomName()); };
        c.OnJoinRandomFailed = [this](const RoomError& e) {
            note("random failed " + code(e.code));
        };
        c.OnCreateRoomFailed = [this](const RoomError& e) {
            note("create failed " + code(e.code));
        };
        c.OnJoinRoomFailed = [this](const RoomError& e) { note("join failed " + code(e.code)); };
        c.OnOperationFailed = [this](const RoomError& e) { note("failed " + code(e.code)); };
        c.OnPlayerEnteredRoom = [this](const RoomPlayer& p) {
            note("entered " + std::to_string(p.ActorNumber) + " " + p.NickName);
        };
        c.OnPlayerLeftRoom = [this](const RoomPlayer& p) {
            note("left " + std::to_string(p.ActorNumber) + " " + p.UserId);
        };
        c.OnMasterClientSwitched = [this](const RoomPlayer& p) {
            note("master is " + std::to_string(p.ActorNumber) + " " + p.UserId);
        };
        c.OnLeftRoom = [this] { note("left room"); };
        c.OnEvent = [this](std::uint8_t eventCode, const RoomContent& content, int sender) {
            note("event " + std::to_string(eventCode) + " from " + std::to_string(sender) + " " +
                 realtime_clients::lobbyText(content));
        };
        c.OnObjectCreated = [this](const NetworkObject& o) {
            note("object " + o.TemplateName + " of " + std::to_string(o.OwnerActor));
        };
        c.OnObjectRemoved = [this](const NetworkObject& o) {
            note("object gone of " + std::to_string(o.OwnerActor));
        };
        c.OnDisconnected = [this](const std::string& reason) { note("disconnected " + reason); };
    }

    void note(const std::string& entry) {
        EXPECT_FALSE(calling) << user << ": '" << entry << "' inside the call that caused it";
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << user << ": " << entry;
        EXPECT_EQ(engine::App::currentOrNull(), &app)
            << user << ": " << entry << " outside a frame";
        log.push_back(entry);
    }

    // Runs a request of the client, watching that no callback happens inside it.
    template <typename Request> void request(Request call) {
        calling = true;
        call(client);
        calling = false;
    }

    void connect() {
        request([&](RoomClient& c) { c.Connect(login(user, "token-" + user)); });
    }

    Log take() { return std::exchange(log, {}); }

    engine::App& app;
    InProcessRoomClient client;
    std::string user;
    Log log;
    bool calling = false;
    std::thread::id mainThread = std::this_thread::get_id();
};

RoomOptions lobbyListed(int mode, int maxPlayers = 4) {
    RoomOptions options;
    options.MaxPlayers = maxPlayers;
    options.CustomRoomProperties = {{"mode", mode}, {"owner", std::string("x")}};
    options.CustomRoomPropertiesForLobby = {"mode"};
    return options;
}

class RoomClientTest : public ::testing::Test {
  protected:
    RoomClientTest() : hub({{kAppId, kVersion, kAppId}, fakeVerify, {}}) {
        for (const char* name : {"A1", "B2", "C3"})
            players.push_back(std::make_unique<RoomPlayerApp>(world, hub, name));
    }

    RoomPlayerApp& a() { return *players[0]; }
    RoomPlayerApp& b() { return *players[1]; }
    RoomPlayerApp& c() { return *players[2]; }

    // Lets every App run frames until the hub's messages have all been delivered.
    void settle() { world.advance(0.1); }

    void connectAll() {
        for (auto& player : players)
            player->connect();
        settle();
        for (auto& player : players)
            ASSERT_EQ(player->take(), Log{"master"}) << player->user;
    }

    // A1 in room "r" as its first actor, then the others named, in that order.
    void roomOf(std::vector<RoomPlayerApp*> joiners) {
        a().request([](RoomClient& c) { c.CreateRoom("r", lobbyListed(1)); });
        settle();
        for (RoomPlayerApp* joiner : joiners) {
            joiner->request([](RoomClient& c) { c.JoinRoom("r"); });
            settle();
        }
        for (auto& player : players)
            player->take();
    }

    engine::World world;
    realtime::RoomHub hub;
    std::vector<std::unique_ptr<RoomPlayerApp>> players;
};

TEST_F(RoomClientTest, ABadTokenIsRefusedWithTheReasonAndLaterRequestsFailAsNotConnected) {
    a().request([](RoomClient& c) { c.Connect(login("A1", "forged")); });
    a().request([](RoomClient& c) { c.JoinRoom("r"); });
    EXPECT_TRUE(a().log.empty());
    settle();
    const Log log = a().take();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("disconnected ", 0), 0u) << log[0];
    EXPECT_GT(log[0].size(), std::string("disconnected ").size()) << "a refusal gives a reason";
    EXPECT_EQ(log[1], "join failed NotConnected");
    EXPECT_FALSE(a().client.IsConnected());
}

TEST_F(RoomClientTest, CallbacksComeInALaterFrameOfTheCallersApp) {
    a().connect();
    EXPECT_TRUE(a().log.empty());
    EXPECT_FALSE(a().client.IsConnected()) << "the state follows the delivered callbacks";
    world.step();
    EXPECT_EQ(a().take(), Log{"master"});
    EXPECT_TRUE(a().client.IsConnected());
    EXPECT_TRUE(b().log.empty());
}

TEST_F(RoomClientTest, TheLobbyListArrivesOnEnteringAndFollowsEveryChange) {
    connectAll();
    b().request([](RoomClient& c) { c.JoinLobby(); });
    settle();
    EXPECT_EQ(b().take(), (Log{"lobby", "list"}));

    a().request([](RoomClient& c) { c.CreateRoom("r", lobbyListed(2, 3)); });
    settle();
    EXPECT_EQ(a().take(), (Log{"created", "joined r"}));
    EXPECT_EQ(b().take(), Log{"list r:1/3:mode=2"}) << "only lobby-listed keys are shown";

    c().request([](RoomClient& c) { c.JoinRoom("r"); });
    settle();
    a().request([](RoomClient& c) { c.SetRoomOpen(false); });
    settle();
    EXPECT_EQ(b().take(), (Log{"list r:2/3:mode=2", "list r:2/3:closed:mode=2"}));
}

TEST_F(RoomClientTest, JoinRandomMatchesTheExpectedPropertiesExactly) {
    connectAll();
    a().request([](RoomClient& c) { c.CreateRoom("", lobbyListed(1)); });
    b().request([](RoomClient& c) { c.CreateRoom("two", lobbyListed(2)); });
    settle();
    EXPECT_EQ(a().log.at(0), "created");
    EXPECT_FALSE(a().client.CurrentRoomName().empty()) << "the service names an unnamed room";

    struct Case {
        RoomProperties expected;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {{{"mode", 2}}, "joined two"},
        {{{"mode", std::string("2")}}, "random failed NoMatchFound"}, // a text is not an integer
        {{{"mode", 3}}, "random failed NoMatchFound"},
        {{{"mode", 2}, {"owner", std::string("y")}}, "random failed NoMatchFound"},
    };
    for (const Case& test : cases) {
        c().request([&](RoomClient& client) { client.JoinRandomRoom(test.expected); });
        settle();
        EXPECT_EQ(c().take(), Log{test.outcome});
        if (c().client.InRoom()) {
            c().request([](RoomClient& client) { client.LeaveRoom(); });
            settle();
            c().take();
        }
    }
}

TEST_F(RoomClientTest, JoinByNameFailsWhenTheRoomIsMissingFullOrClosed) {
    connectAll();
    a().request([](RoomClient& c) { c.CreateRoom("pair", lobbyListed(1, 2)); });
    settle();
    a().request([](RoomClient& c) { c.CreateRoom("taken", lobbyListed(1)); });
    b().request([](RoomClient& c) { c.CreateRoom("pair", lobbyListed(1)); });
    c().request([](RoomClient& c) { c.JoinRoom("nowhere"); });
    settle();
    EXPECT_EQ(b().take(), Log{"create failed NameTaken"});
    EXPECT_EQ(c().take(), Log{"join failed RoomMissing"});

    b().request([](RoomClient& c) { c.JoinRoom("pair"); });
    settle();
    EXPECT_EQ(b().take(), Log{"joined pair"});
    EXPECT_EQ(b().client.LocalActorNumber(), 2);
    EXPECT_FALSE(b().client.IsMasterClient());
    c().request([](RoomClient& c) { c.JoinRoom("pair"); });
    settle();
    EXPECT_EQ(c().take(), Log{"join failed RoomFull"});

    b().request([](RoomClient& c) { c.LeaveRoom(); });
    a().request([](RoomClient& c) { c.SetRoomOpen(false); });
    settle();
    c().request([](RoomClient& c) { c.JoinRoom("pair"); });
    settle();
    EXPECT_EQ(c().take(), Log{"join failed RoomClosed"});
    EXPECT_FALSE(a().client.CurrentRoomIsOpen());
}

TEST_F(RoomClientTest, EventsReachTheOthersInOrderWithTheSendersActor) {
    connectAll();
    roomOf({&b(), &c()});
    b().request([](RoomClient& c) {
        c.RaiseEvent(1, std::monostate{});
        c.RaiseEvent(2, 42);
        c.RaiseEvent(3, std::string("six"));
        c.RaiseEvent(4, std::vector<RoomAtom>{5, std::string("x")});
    });
    settle();
    const Log expected = {"event 1 from 2 ", "event 2 from 2 42", "event 3 from 2 six",
                          "event 4 from 2 5,x"};
    EXPECT_EQ(a().take(), expected);
    EXPECT_EQ(c().take(), expected);
    EXPECT_TRUE(b().log.empty()) << "the sender does not receive its own events";
}

// Over a network each client hears the others late, each at its own moment: the delayed
// client gets every event and departure no sooner than latency - jitter and no later than
// latency + jitter, one sender's in the order sent; what the room still owed it when it left
// is dropped.
TEST_F(RoomClientTest, ADelayedClientHearsTheOthersLateEachSendersInOrder) {
    connectAll();
    roomOf({&b(), &c()});
    a().client.setDeliveryDelay({.latency = 0.3, .jitter = 0.2, .seed = 7});
    b().request([](RoomClient& c) {
        for (int i = 1; i <= 6; ++i)
            c.RaiseEvent(static_cast<std::uint8_t>(i), std::monostate{});
    });
    c().request([](RoomClient& c) { c.RaiseEvent(9, std::monostate{}); });
    world.advance(0.09);
    EXPECT_TRUE(a().log.empty()) << "nothing before the shortest delay";
    EXPECT_EQ(c().take().size(), 6u) << "an undelayed client hears them at once";
    world.advance(0.45);
    Log fromB = a().take();
    ASSERT_EQ(fromB.size(), 7u);
    std::erase(fromB, "event 9 from 3 ");
    EXPECT_EQ(fromB, (Log{"event 1 from 2 ", "event 2 from 2 ", "event 3 from 2 ",
                          "event 4 from 2 ", "event 5 from 2 ", "event 6 from 2 "}));

    c().request([](RoomClient& c) { c.LeaveRoom(); });
    world.advance(0.09);
    EXPECT_EQ(a().client.Players().size(), 3u) << "the departure is on its way";
    world.advance(0.45);
    const Log left = a().take();
    EXPECT_NE(std::find(left.begin(), left.end(), "left 3 C3"), left.end());
    EXPECT_EQ(a().client.Players().size(), 2u);

    b().request([](RoomClient& c) { c.RaiseEvent(8, std::monostate{}); });
    world.advance(0.02);
    a().request([](RoomClient& c) { c.LeaveRoom(); });
    world.advance(1.0);
    EXPECT_EQ(a().take(), (Log{"left room", "master"})) << "event 8 was for a room left";
}

TEST_F(RoomClientTest, TheMasterLeavingNamesAnotherAndEveryoneIsTold) {
    connectAll();
    roomOf({&b(), &c()});
    EXPECT_TRUE(a().client.IsMasterClient());
    ASSERT_EQ(b().client.Players().size(), 3u);

    a().request([](RoomClient& c) { c.LeaveRoom(); });
    settle();
    EXPECT_EQ(a().take(), (Log{"left room", "master"}));
    EXPECT_FALSE(a().client.InRoom());
    for (RoomPlayerApp* other : {&b(), &c()}) {
        const Log log = other->take();
        EXPECT_NE(std::find(log.begin(), log.end(), "left 1 A1"), log.end()) << other->user;
        EXPECT_NE(std::find(log.begin(), log.end(), "master is 2 B2"), log.end()) << other->user;
        EXPECT_EQ(other->client.Players().size(), 2u);
    }
    EXPECT_TRUE(b().client.IsMasterClient());
    EXPECT_FALSE(c().client.IsMasterClient());
}

TEST_F(RoomClientTest, LateJoinersReceiveTheObjectsAndOwnersTakeThemAlong) {
    connectAll();
    roomOf({&b()});
    a().request([](RoomClient& c) { c.Instantiate("Player"); });
    settle();
    EXPECT_EQ(a().take(), Log{"object Player of 1"});
    EXPECT_EQ(b().take(), Log{"object Player of 1"});

    c().request([](RoomClient& c) { c.JoinRoom("r"); });
    settle();
    EXPECT_EQ(c().take(), (Log{"joined r", "object Player of 1"}));
    EXPECT_EQ(a().take(), Log{"entered 3 C3"});

    a().request([](RoomClient& c) { c.Disconnect(); });
    settle();
    EXPECT_EQ(a().take(), Log{"disconnected Disconnected by the client."});
    const Log log = c().take();
    EXPECT_NE(std::find(log.begin(), log.end(), "object gone of 1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "left 1 A1"), log.end());
    EXPECT_TRUE(c().client.Objects().empty());
}

TEST_F(RoomClientTest, ThePumpKeepsAnIdleClientAliveWhileTheHubTicks) {
    connectAll();
    roomOf({&b()});
    for (int second = 1; second <= 30; ++second) {
        world.advance(1.0);
        hub.tick(realtime::Time(second * 1000));
    }
    EXPECT_TRUE(a().log.empty());
    EXPECT_TRUE(b().client.InRoom());
}

TEST_F(RoomClientTest, APauseLongerThanTheBackgroundKeepAliveEndsTheConnection) {
    connectAll();
    roomOf({&b()});
    a().client.setKeepAliveInBackground(3.0);
    a().app.setPaused(true);
    world.advance(2.0);
    a().app.setPaused(false); // back in time: the connection stays
    world.advance(1.0);
    a().app.setPaused(true);
    world.advance(2.9);
    EXPECT_TRUE(a().client.InRoom());
    EXPECT_TRUE(b().log.empty());
    world.advance(0.2);
    const Log log = a().take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("background"), std::string::npos) << log[0];
    EXPECT_EQ(b().take(), (Log{"left 1 A1", "master is 2 B2"}));
}

TEST_F(RoomClientTest, SigningInElsewhereEndsTheFirstConnectionAndClearsItsState) {
    connectAll();
    roomOf({&b()});
    RoomPlayerApp elsewhere(world, hub, "A1");
    elsewhere.connect();
    settle();
    EXPECT_EQ(elsewhere.take(), Log{"master"});
    const Log log = a().take();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("disconnected ", 0), 0u) << log[0];
    EXPECT_FALSE(a().client.IsConnected());
    EXPECT_FALSE(a().client.InRoom());
    EXPECT_TRUE(a().client.Players().empty());
    EXPECT_EQ(b().take(), (Log{"left 1 A1", "master is 2 B2"}));

    a().request([](RoomClient& c) { c.RaiseEvent(1, 1); });
    settle();
    EXPECT_EQ(a().take(), Log{"failed NotConnected"});
}

// One game's chat client; callbacks outside its Service() are failures.
struct ChatPlayerApp {
    ChatPlayerApp(engine::World& world, realtime::ChatHub& hub, const std::string& name)
        : app(world.addApp({.name = name})), client(app, hub), user(name) {
        ChatCallbacks& c = client.callbacks;
        c.OnConnected = [this] { note("connected"); };
        c.OnStatusUpdate = [this](const std::string& id, int status) {
            note("status " + id + " " + std::to_string(status));
        };
        c.OnPrivateMessage = [this](const std::string& sender, const std::string& text,
                                    const std::string& channel) {
            note("message " + sender + " " + text + " on " + channel);
        };
        c.OnRequestFailed = [this](const std::string&) { note("failed"); };
        c.OnDisconnected = [this](const std::string&) { note("disconnected"); };
    }

    void note(const std::string& entry) {
        EXPECT_TRUE(servicing) << user << ": '" << entry << "' outside Service()";
        log.push_back(entry);
    }

    Log service() {
        servicing = true;
        client.Service();
        servicing = false;
        return std::exchange(log, {});
    }

    engine::App& app;
    InProcessChatClient client;
    std::string user;
    Log log;
    bool servicing = false;
};

class ChatClientTest : public ::testing::Test {
  protected:
    ChatClientTest()
        : hub({{kAppId, kVersion, kAppId}, fakeVerify, {}}), a(world, hub, "A1"),
          b(world, hub, "B2") {}

    engine::World world;
    realtime::ChatHub hub;
    ChatPlayerApp a;
    ChatPlayerApp b;
};

TEST_F(ChatClientTest, AFriendsStatusIsReportedThenEveryChange) {
    a.client.Connect(login("A1", "token-A1"));
    b.client.Connect(login("B2", "token-B2"));
    a.client.AddFriends({"B2"});
    EXPECT_TRUE(a.log.empty());
    EXPECT_EQ(a.service(), (Log{"connected", "status B2 2"}));
    EXPECT_EQ(b.service(), Log{"connected"});

    b.client.SetOnlineStatus(static_cast<int>(ChatUserStatus::Playing));
    EXPECT_EQ(a.service(), Log{"status B2 6"});
    b.client.SetOnlineStatus(static_cast<int>(ChatUserStatus::Invisible));
    EXPECT_EQ(a.service(), Log{"status B2 0"}) << "invisible shows as offline";
    b.client.SetOnlineStatus(static_cast<int>(ChatUserStatus::Online));
    b.client.Disconnect();
    EXPECT_EQ(a.service(), (Log{"status B2 2", "status B2 0"}));
    EXPECT_EQ(b.service(), Log{"disconnected"});

    a.client.RemoveFriends({"B2"});
    b.client.Connect(login("B2", "token-B2"));
    EXPECT_TRUE(a.service().empty()) << "an unregistered friend is no longer reported";
}

TEST_F(ChatClientTest, APrivateMessageReachesTheRecipientAndEchoesToTheSender) {
    a.client.Connect(login("A1", "token-A1"));
    b.client.Connect(login("B2", "token-B2"));
    a.service();
    b.service();
    a.client.SendPrivateMessage("B2", "hello");
    EXPECT_EQ(a.service(), Log{"message A1 hello on B2"});
    EXPECT_EQ(b.service(), Log{"message A1 hello on A1"});
}

TEST_F(ChatClientTest, ARefusedConnectionAndRequestsWithoutOneAreReportedInService) {
    a.client.Connect(login("A1", "token-B2"));
    a.client.Subscribe({"lobby"});
    EXPECT_EQ(a.service(), (Log{"disconnected", "failed"}));
    EXPECT_FALSE(a.client.IsConnected());
    EXPECT_TRUE(a.service().empty());
}

} // namespace

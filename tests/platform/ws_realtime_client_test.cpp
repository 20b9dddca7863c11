// The WebSocket room and chat connectors against the real ludo-server: players sign in over
// HTTP, take the realtime token it issues and use the services on the same address, plain or
// over TLS. Every callback must come on the main thread, in a frame of the App that owns the
// client.

#include "platform/backend/http_backend_client.h"
#include "platform/realtime/ws_chat_client.h"
#include "platform/realtime/ws_room_client.h"
#include "server/process/server_process.h"
#include "tests/platform/client_requests.h"
#include "tests/platform/tls_setup.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/world.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform_tests {
namespace {

using namespace std::chrono_literals;

const std::string kTitle = "4A7E1";
const std::string kRealtimeApp = "ws-client-app";
const std::string kChatApp = "ws-client-chat";
const std::string kVersion = "1.4";
// The server's silence limit: past the 5 s pings of both ends, short enough to wait beyond.
constexpr auto kHeartbeat = 7s;

RealtimeLogin loginTo(const std::string& appId, const std::string& id, const std::string& token) {
    return RealtimeLogin{appId, kVersion, id, token};
}

// One player: an App of the shared World, signed in, with both realtime connectors.
struct Player {
    Player(engine::World& world, const std::string& name, const ServerEndpoint& server)
        : app(world.addApp({.name = name, .seed = 1})),
          backend(std::make_shared<HttpBackendClient>(app, server, kTitle,
                                                      HttpBackendClient::Timeouts{2000ms, 5000ms})),
          rooms(app, server), chat(server) {}

    // Records whether the callback came as it must: main thread, in this App's frame.
    void note() {
        ++callbacks;
        if (std::this_thread::get_id() != mainThread || engine::App::currentOrNull() != &app)
            ++misplacedCallbacks;
    }

    engine::App& app;
    std::shared_ptr<HttpBackendClient> backend;
    WsRoomClient rooms;
    WsChatClient chat;
    std::string id;
    std::string token;
    std::thread::id mainThread = std::this_thread::get_id();
    int callbacks = 0;
    int misplacedCallbacks = 0;
};

class WsRealtimeClientTest : public ::testing::Test {
  protected:
    // Whether the server serves TLS, its certificate signed by the test authority the players
    // trust.
    virtual bool overTls() const { return false; }

    void SetUp() override {
        std::vector<std::string> arguments{"--data",         (dir.path() / "data").string(),
                                           "--listen",       "127.0.0.1:0",
                                           "--title",        kTitle,
                                           "--realtime-app", kRealtimeApp,
                                           "--chat-app",     kChatApp,
                                           "--app-version",  kVersion,
                                           "--threads",      "2",
                                           "--heartbeat",    std::to_string(kHeartbeat.count())};
        std::shared_ptr<transport::TlsContext> tls;
        if (overTls()) {
            const auto& served = testCertificates().good();
            arguments.insert(arguments.end(), {"--tls-cert", served.certificate.string(),
                                               "--tls-key", served.key.string()});
            tls = trustingTestAuthority();
        }
        server = std::make_unique<ServerProcess>(LUDO_SERVER_BINARY, arguments,
                                                 dir.path() / "server.log");
        const ServerEndpoint endpoint{"127.0.0.1", server->port(), tls};
        alice = std::make_unique<Player>(world, "alice", endpoint);
        bob = std::make_unique<Player>(world, "bob", endpoint);
        signIn(*alice, "ws-client-alice");
        signIn(*bob, "ws-client-bob");
    }
    void TearDown() override {
        alice.reset();
        bob.reset();
        if (server) {
            EXPECT_EQ(server->terminate(), 0) << "the server did not stop cleanly on SIGTERM";
        }
    }

    void signIn(Player& player, const std::string& device) {
        const auto login =
            request<LoginResult>(world, player.app, [&](auto onResult, auto onError) {
                player.backend->LoginWithCustomID(device, true, onResult, onError);
            });
        ASSERT_TRUE(succeeded(login));
        player.id = login.value->PlayFabId;
        const auto token =
            request<std::string>(world, player.app, [&](auto onResult, auto onError) {
                player.backend->GetPhotonAuthenticationToken(kRealtimeApp, onResult, onError);
            });
        ASSERT_TRUE(succeeded(token));
        player.token = *token.value;
    }

    // Steps the World in real time, servicing both chats each frame as the game does, until
    // `done` holds; false after `seconds`.
    bool until(const std::function<bool()>& done, double seconds = 10) {
        return runUntil(
            world,
            [&] {
                for (Player* player : {alice.get(), bob.get()}) {
                    engine::App::Scope scope(player->app);
                    player->chat.Service();
                }
                return done();
            },
            seconds);
    }

    void connectRooms(Player& player) {
        bool connected = false;
        player.rooms.callbacks.OnConnectedToMaster = [&player, &connected] {
            player.note();
            connected = true;
        };
        player.rooms.Connect(loginTo(kRealtimeApp, player.id, player.token));
        ASSERT_TRUE(until([&] { return connected; })) << player.app.name() << " did not connect";
        EXPECT_TRUE(player.rooms.IsConnected());
        player.rooms.callbacks.OnConnectedToMaster = nullptr;
    }

    void connectChat(Player& player) {
        bool connected = false;
        player.chat.callbacks.OnConnected = [&player, &connected] {
            player.note();
            connected = true;
        };
        player.chat.Connect(loginTo(kChatApp, player.id, player.token));
        ASSERT_TRUE(until([&] { return connected; })) << player.app.name() << " did not connect";
        EXPECT_TRUE(player.chat.IsConnected());
        player.chat.callbacks.OnConnected = nullptr;
    }

    testing_support::TempDir dir;
    engine::World world;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Player> alice;
    std::unique_ptr<Player> bob;
};

// The cases that show the whole way, run plain and over TLS.
class WsRealtimeClientTransportTest : public WsRealtimeClientTest,
                                      public ::testing::WithParamInterface<bool> {
  protected:
    bool overTls() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Transport, WsRealtimeClientTransportTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Tls" : "Plain";
                         });

TEST_P(WsRealtimeClientTransportTest, RandomMatchJoinsTheCreatedRoomAndEventsArriveInOrder) {
    ASSERT_NO_FATAL_FAILURE(connectRooms(*alice));
    ASSERT_NO_FATAL_FAILURE(connectRooms(*bob));

    std::vector<std::string> aliceSaw;
    alice->rooms.callbacks.OnCreatedRoom = [&] {
        alice->note();
        aliceSaw.push_back("created");
    };
    alice->rooms.callbacks.OnJoinedRoom = [&] {
        alice->note();
        aliceSaw.push_back("joined");
    };
    std::vector<RoomPlayer> entered;
    alice->rooms.callbacks.OnPlayerEnteredRoom = [&](const RoomPlayer& player) {
        alice->note();
        entered.push_back(player);
    };
    RoomOptions options;
    options.MaxPlayers = 2;
    options.CustomRoomProperties = {{"mode", std::int32_t(2)}, {"board", std::string("classic")}};
    alice->rooms.CreateRoom("", options);
    ASSERT_TRUE(until([&] { return aliceSaw.size() == 2; }));
    EXPECT_EQ(aliceSaw, (std::vector<std::string>{"created", "joined"}));
    EXPECT_TRUE(alice->rooms.IsMasterClient());

    bool bobJoined = false;
    bob->rooms.callbacks.OnJoinedRoom = [&] {
        bob->note();
        bobJoined = true;
    };
    bob->rooms.callbacks.OnCreatedRoom = [&] { ADD_FAILURE() << "bob created no room"; };
    bob->rooms.JoinRandomRoom({{"mode", std::int32_t(2)}});
    ASSERT_TRUE(until([&] { return bobJoined && entered.size() == 1; }));
    EXPECT_EQ(bob->rooms.CurrentRoomName(), alice->rooms.CurrentRoomName());
    EXPECT_EQ(bob->rooms.CurrentRoomProperties(), options.CustomRoomProperties);
    EXPECT_EQ(bob->rooms.CurrentRoomMaxPlayers(), 2);
    EXPECT_EQ(bob->rooms.Players().size(), 2u);
    EXPECT_EQ(entered[0].UserId, bob->id);
    EXPECT_EQ(entered[0].ActorNumber, bob->rooms.LocalActorNumber());

    struct Received {
        std::uint8_t code;
        RoomContent content;
        int sender;
    };
    std::vector<Received> received;
    bob->rooms.callbacks.OnEvent = [&](std::uint8_t code, const RoomContent& content, int sender) {
        bob->note();
        received.push_back({code, content, sender});
    };
    const std::vector<std::pair<std::uint8_t, RoomContent>> sent = {
        {1, std::int32_t(6)},
        {2, std::string("ready")},
        {3, std::vector<RoomAtom>{std::int32_t(-7), std::string("piece")}},
        {4, std::monostate{}},
    };
    for (const auto& [code, content] : sent)
        alice->rooms.RaiseEvent(code, content);
    ASSERT_TRUE(until([&] { return received.size() == sent.size(); }));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(received[i].code, sent[i].first) << "event " << i;
        EXPECT_EQ(received[i].content, sent[i].second) << "event " << i;
        EXPECT_EQ(received[i].sender, alice->rooms.LocalActorNumber()) << "event " << i;
    }

    std::string bobReason;
    bob->rooms.callbacks.OnDisconnected = [&](const std::string& reason) {
        bob->note();
        bobReason = reason;
    };
    std::vector<RoomPlayer> left;
    alice->rooms.callbacks.OnPlayerLeftRoom = [&](const RoomPlayer& player) {
        alice->note();
        left.push_back(player);
    };
    bob->rooms.Disconnect();
    ASSERT_TRUE(until([&] { return !bobReason.empty() && left.size() == 1; }));
    EXPECT_FALSE(bob->rooms.InRoom());
    EXPECT_EQ(left[0].UserId, bob->id);

    EXPECT_EQ(alice->misplacedCallbacks, 0);
    EXPECT_EQ(bob->misplacedCallbacks, 0);
}

TEST_P(WsRealtimeClientTransportTest, ChatReportsAFriendsStatusAndEchoesPrivateMessages) {
    ASSERT_NO_FATAL_FAILURE(connectChat(*alice));
    ASSERT_NO_FATAL_FAILURE(connectChat(*bob));

    std::vector<std::pair<std::string, int>> statuses;
    alice->chat.callbacks.OnStatusUpdate = [&](const std::string& user, int status) {
        alice->note();
        statuses.emplace_back(user, status);
    };
    alice->chat.AddFriends({bob->id});
    bob->chat.SetOnlineStatus(int(ChatUserStatus::Playing));
    ASSERT_TRUE(until([&] {
        return !statuses.empty() &&
               statuses.back() == std::pair(bob->id, int(ChatUserStatus::Playing));
    }));

    struct Message {
        std::string sender, text, channel;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> aliceGot, bobGot;
    alice->chat.callbacks.OnPrivateMessage = [&](const std::string& sender, const std::string& text,
                                                 const std::string& channel) {
        alice->note();
        aliceGot.push_back({sender, text, channel});
    };
    bob->chat.callbacks.OnPrivateMessage = [&](const std::string& sender, const std::string& text,
                                               const std::string& channel) {
        bob->note();
        bobGot.push_back({sender, text, channel});
    };
    alice->chat.SendPrivateMessage(bob->id, "good game");
    ASSERT_TRUE(until([&] { return aliceGot.size() == 1 && bobGot.size() == 1; }));
    EXPECT_EQ(aliceGot[0], (Message{alice->id, "good game", bob->id}));
    EXPECT_EQ(bobGot[0], (Message{alice->id, "good game", alice->id}));

    EXPECT_EQ(alice->misplacedCallbacks, 0);
    EXPECT_EQ(bob->misplacedCallbacks, 0);
}

TEST_F(WsRealtimeClientTest, ARefusedTokenEndsInDisconnectedWithTheReason) {
    std::string forged = alice->token;
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    std::vector<std::string> roomReasons, chatReasons;
    bool roomConnected = false;
    alice->rooms.callbacks.OnConnectedToMaster = [&] { roomConnected = true; };
    alice->rooms.callbacks.OnDisconnected = [&](const std::string& reason) {
        alice->note();
        roomReasons.push_back(reason);
    };
    alice->chat.callbacks.OnDisconnected = [&](const std::string& reason) {
        alice->note();
        chatReasons.push_back(reason);
    };
    alice->rooms.Connect(loginTo(kRealtimeApp, alice->id, forged));
    alice->chat.Connect(loginTo(kChatApp, alice->id, forged));
    ASSERT_TRUE(until([&] { return !roomReasons.empty() && !chatReasons.empty(); }));
    // The server's close after its refusal makes no second callback.
    for (int i = 0; i < 30; ++i)
        until([] { return false; }, 0.01);
    EXPECT_EQ(roomReasons.size(), 1u);
    EXPECT_EQ(chatReasons.size(), 1u);
    EXPECT_FALSE(roomReasons[0].empty());
    // The service's own refusal, not the close that follows it.
    EXPECT_EQ(roomReasons[0].find("closed the connection"), std::string::npos) << roomReasons[0];
    EXPECT_EQ(chatReasons[0].find("closed the connection"), std::string::npos) << chatReasons[0];
    EXPECT_FALSE(chatReasons[0].empty());
    EXPECT_FALSE(roomConnected);
    EXPECT_FALSE(alice->rooms.IsConnected());
    EXPECT_FALSE(alice->chat.IsConnected());
    EXPECT_EQ(alice->misplacedCallbacks, 0);

    // Refused, the client can connect again with a genuine token.
    ASSERT_NO_FATAL_FAILURE(connectRooms(*alice));
}

// The pings alone keep an idle connection's session alive past the hubs' silence limit.
TEST_F(WsRealtimeClientTest, AnIdleConnectionOutlivesTheServersSilenceLimit) {
    ASSERT_NO_FATAL_FAILURE(connectRooms(*alice));
    ASSERT_NO_FATAL_FAILURE(connectChat(*alice));
    std::string lost;
    alice->rooms.callbacks.OnDisconnected = [&](const std::string& reason) { lost = reason; };
    alice->chat.callbacks.OnDisconnected = [&](const std::string& reason) { lost = reason; };
    EXPECT_FALSE(until([&] { return !lost.empty(); }, (kHeartbeat + 2s).count())) << lost;

    bool inLobby = false;
    std::vector<std::string> subscribed;
    alice->rooms.callbacks.OnJoinedLobby = [&] { inLobby = true; };
    alice->chat.callbacks.OnSubscribed = [&](const std::vector<std::string>& channels) {
        subscribed = channels;
    };
    alice->rooms.JoinLobby();
    alice->chat.Subscribe({"lobby"});
    ASSERT_TRUE(until([&] { return inLobby && !subscribed.empty(); }));
    EXPECT_EQ(subscribed, std::vector<std::string>{"lobby"});
}

// A connection that stops reading answers no ping: its session ends at the server's silence
// limit, which a session answering pings (as every read does) would long outlive.
TEST_F(WsRealtimeClientTest, ASilentSessionIsEndedAtTheHeartbeatLimit) {
    namespace beast = boost::beast;
    boost::asio::io_context io;
    beast::websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(
        {boost::asio::ip::make_address("127.0.0.1"), server->port()});
    ws.handshake("127.0.0.1", "/v1/rooms");
    ws.text(true);
    ws.write(boost::asio::buffer(nlohmann::json{
        {"type", "Connect"},
        {"username", alice->id},
        {"token", alice->token},
        {"appId", kRealtimeApp},
        {"version", kVersion}}.dump()));
    // Reads what the server sends within `wait`; empty when nothing came.
    const auto nextFrame = [&](std::chrono::milliseconds wait) {
        std::string frame;
        beast::flat_buffer buffer;
        ws.async_read(buffer, [&](beast::error_code error, std::size_t) {
            if (!error)
                frame = beast::buffers_to_string(buffer.data());
        });
        io.restart();
        io.run_for(wait);
        return frame;
    };
    ASSERT_NE(nextFrame(5s).find("ConnectedToMaster"), std::string::npos);

    std::this_thread::sleep_for(kHeartbeat + 2s);
    // The first read answers the pings waiting; the default 10 s limit would then run anew.
    const std::string ended = nextFrame(3s);
    EXPECT_NE(ended.find("No heartbeat"), std::string::npos) << ended;
    beast::get_lowest_layer(ws).socket().close();
}

TEST_P(WsRealtimeClientTransportTest, AServerThatGoesAwayEndsInDisconnected) {
    ASSERT_NO_FATAL_FAILURE(connectRooms(*alice));
    ASSERT_NO_FATAL_FAILURE(connectChat(*alice));
    std::string roomReason, chatReason;
    alice->rooms.callbacks.OnDisconnected = [&](const std::string& reason) { roomReason = reason; };
    alice->chat.callbacks.OnDisconnected = [&](const std::string& reason) { chatReason = reason; };
    EXPECT_EQ(std::exchange(server, nullptr)->terminate(), 0);
    ASSERT_TRUE(until([&] { return !roomReason.empty() && !chatReason.empty(); }));
    EXPECT_NE(roomReason.find("room service"), std::string::npos) << roomReason;
    EXPECT_NE(chatReason.find("chat service"), std::string::npos) << chatReason;
    EXPECT_FALSE(alice->rooms.IsConnected());
    EXPECT_FALSE(alice->chat.IsConnected());

    // Without a connection a request fails at once, in a later frame.
    RoomError failure;
    alice->rooms.callbacks.OnJoinRandomFailed = [&](const RoomError& error) { failure = error; };
    alice->rooms.JoinRandomRoom({});
    ASSERT_TRUE(until([&] { return failure.code == RoomErrorCode::NotConnected; }));
    EXPECT_FALSE(failure.message.empty());
}

} // namespace
} // namespace platform_tests

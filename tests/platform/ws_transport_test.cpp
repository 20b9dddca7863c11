// What only the WebSocket transport of the realtime services can get wrong: refused tokens,
// oversized and malformed frames, clients that vanish or do not read, and order under load.

#include "server/ws/ws_server.h"
#include "server/ws/ws_session.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform_tests {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using nlohmann::json;
using namespace std::chrono_literals;

constexpr auto kWait = 5s;

// Genuine tokens are "token-" + the username.
realtime::TokenVerifier testVerifier() {
    return [](const std::string& token, const std::string& username,
              const std::string&) -> std::optional<std::string> {
        if (token == "token-" + username)
            return username;
        return std::nullopt;
    };
}

const std::string kVersion = "1.4";

realtime::ws::RealtimeServiceConfig testConfig(realtime::Time heartbeatTimeout) {
    realtime::ws::RealtimeServiceConfig config;
    config.rooms.identity = {"app", kVersion, "app"};
    config.rooms.verifyToken = testVerifier();
    config.rooms.limits.eventsPerSecond = 100000;
    config.rooms.limits.heartbeatTimeout = heartbeatTimeout;
    config.chat.identity = {"chat-app", kVersion, "app"};
    config.chat.verifyToken = testVerifier();
    config.tickInterval = 50ms;
    return config;
}

// A client that waits a bounded time for every frame it expects. `from` is the loopback
// address it comes from; a `receiveBuffer` in bytes makes the system hold little for it, so
// that what it does not read waits at the server.
class Client {
  public:
    Client(const tcp::endpoint& endpoint, const std::string& path = "/v1/rooms",
           const std::string& from = "127.0.0.1", int receiveBuffer = 0)
        : ws_(io_), appId_(path == "/v1/chat" ? "chat-app" : "app") {
        tcp::socket& socket = beast::get_lowest_layer(ws_).socket();
        socket.open(tcp::v4());
        socket.bind({net::ip::make_address_v4(from), 0});
        if (receiveBuffer > 0)
            socket.set_option(net::socket_base::receive_buffer_size(receiveBuffer));
        beast::get_lowest_layer(ws_).connect(endpoint);
        ws_.handshake("127.0.0.1", path);
        ws_.read_message_max(1024 * 1024);
    }

    // Refuses frames over `bytes`, as the game's client does.
    void readLimit(std::size_t bytes) { ws_.read_message_max(bytes); }

    void sendText(const std::string& text) {
        ws_.text(true);
        ws_.write(net::buffer(text));
    }
    void send(const json& frame) { sendText(frame.dump()); }

    // The next frame within `wait`, or nullopt once the server has closed (see closeReason()).
    std::optional<json> next(std::chrono::milliseconds wait = kWait) {
        std::optional<beast::error_code> result;
        beast::flat_buffer buffer;
        ws_.async_read(buffer, [&](beast::error_code error, std::size_t) { result = error; });
        io_.restart();
        io_.run_for(wait);
        if (!result) {
            beast::get_lowest_layer(ws_).socket().close();
            io_.restart();
            io_.run();
            ADD_FAILURE() << "no frame within the wait";
            return std::nullopt;
        }
        if (*result)
            return std::nullopt;
        return json::parse(beast::buffers_to_string(buffer.data()));
    }

    // The next frame, which must have the given type.
    json expect(const std::string& type) {
        const std::optional<json> frame = next();
        if (!frame) {
            ADD_FAILURE() << "closed while waiting for " << type << ": " << ws_.reason().reason;
            return json::object();
        }
        EXPECT_EQ((*frame)["type"], type) << frame->dump();
        return *frame;
    }

    // Waits past other frames for one of `type`, each within `wait`.
    json awaitType(const std::string& type, std::chrono::milliseconds wait = kWait) {
        for (std::optional<json> frame = next(wait); frame; frame = next(wait))
            if ((*frame)["type"] == type)
                return *frame;
        ADD_FAILURE() << "closed while waiting for " << type;
        return json::object();
    }

    void connect(const std::string& username, const std::string& token,
                 const std::string& version = kVersion) {
        send({{"type", "Connect"},
              {"username", username},
              {"token", token},
              {"appId", appId_},
              {"version", version}});
    }
    void connect(const std::string& username) { connect(username, "token-" + username); }

    // Stays silent for `quiet`, reading all the while (so the server's pings are answered, as
    // an idle client's are), then sends `request`: the first frame that came, or nullopt once
    // closed.
    std::optional<json> silentThenSend(std::chrono::milliseconds quiet, const json& request) {
        std::optional<beast::error_code> result;
        beast::flat_buffer buffer;
        ws_.async_read(buffer, [&](beast::error_code error, std::size_t) { result = error; });
        io_.restart();
        io_.run_for(quiet);
        if (!result) {
            send(request);
            io_.run_for(kWait);
        }
        if (!result || *result)
            return std::nullopt;
        return json::parse(beast::buffers_to_string(buffer.data()));
    }

    const websocket::close_reason& closeReason() const { return ws_.reason(); }
    // Closes the socket without a close frame, as a crashed client would.
    void kill() { beast::get_lowest_layer(ws_).socket().close(); }

  private:
    net::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
    std::string appId_; // the one the service on this path serves
};

json createRoom(const std::string& name) {
    return {{"type", "CreateRoom"},
            {"name", name},
            {"maxPlayers", 4},
            {"isVisible", true},
            {"isOpen", true},
            {"customProperties", json::object()},
            {"lobbyProperties", json::array()}};
}

class WsTransport : public ::testing::Test {
  protected:
    explicit WsTransport(realtime::Time heartbeatTimeout = 10s)
        : server(testConfig(heartbeatTimeout), {}) {}

    realtime::ws::WsServer server;

    std::unique_ptr<Client> connected(const std::string& username) {
        auto client = std::make_unique<Client>(server.endpoint());
        client->connect(username);
        client->expect("ConnectedToMaster");
        return client;
    }

    // Two players in one room, the first its master.
    std::pair<std::unique_ptr<Client>, std::unique_ptr<Client>> roomOfTwo() {
        auto first = connected("AAAA000000000001");
        first->send(createRoom("table"));
        first->expect("JoinedRoom");
        auto second = connected("AAAA000000000002");
        second->send({{"type", "JoinRoom"}, {"name", "table"}});
        EXPECT_EQ(second->expect("JoinedRoom")["localActor"], 2);
        first->expect("PlayerEntered");
        return {std::move(first), std::move(second)};
    }
};

TEST_F(WsTransport, RefusesAWrongTokenWithItsReasonAndCloses) {
    Client client(server.endpoint());
    client.connect("AAAA000000000001", "forged");
    const json refusal = client.expect("ConnectFailed");
    EXPECT_EQ(refusal["code"], "AuthenticationFailed");
    EXPECT_EQ(refusal["message"], "The token was refused for this username; sign in again.");
    EXPECT_FALSE(client.next());
    EXPECT_EQ(client.closeReason().code, websocket::close_code::policy_error);
    EXPECT_EQ(std::string(client.closeReason().reason.data(), client.closeReason().reason.size()),
              refusal["message"]);
}

TEST_F(WsTransport, TheChatServiceRefusesAWrongTokenToo) {
    Client client(server.endpoint(), "/v1/chat");
    client.connect("AAAA000000000001", "");
    EXPECT_EQ(client.expect("ConnectFailed")["code"], "AuthenticationFailed");
    EXPECT_FALSE(client.next());
}

TEST_F(WsTransport, RefusesAnotherGameVersionWithBothVersionsInTheReason) {
    Client client(server.endpoint());
    client.connect("AAAA000000000001", "token-AAAA000000000001", "1.3");
    const std::string message = client.expect("ConnectFailed")["message"];
    EXPECT_NE(message.find("'1.3'"), std::string::npos) << message;
    EXPECT_NE(message.find("'1.4'"), std::string::npos) << message;
    EXPECT_FALSE(client.next());
    EXPECT_EQ(client.closeReason().code, websocket::close_code::policy_error);
}

TEST_F(WsTransport, ClosesOnAnOversizedFrameAndKeepsServingOthers) {
    auto [first, second] = roomOfTwo();
    auto big = connected("AAAA000000000003");
    big->sendText(std::string(realtime::wire::kMaxFrameBytes + 1, 'x'));
    EXPECT_FALSE(big->next());
    EXPECT_EQ(big->closeReason().code, websocket::close_code::too_big);
    EXPECT_NE(std::string(big->closeReason().reason.data(), big->closeReason().reason.size())
                  .find("65536 bytes"),
              std::string::npos);

    first->send({{"type", "RaiseEvent"}, {"code", 7}, {"content", "still here"}});
    const json event = second->expect("EventReceived");
    EXPECT_EQ(event["content"], "still here");
    EXPECT_EQ(event["senderActor"], 1);
    connected("AAAA000000000004");
}

TEST_F(WsTransport, AKilledClientIsSeenLeftAndTheMasterMoves) {
    auto [first, second] = roomOfTwo();
    first->kill();
    EXPECT_EQ(second->expect("PlayerLeft")["actorNumber"], 1);
    EXPECT_EQ(second->expect("MasterChanged")["masterActor"], 2);
}

// A heartbeat timeout short enough to wait for.
class WsTransportShortHeartbeat : public WsTransport {
  protected:
    WsTransportShortHeartbeat() : WsTransport(600ms) {}
};

TEST_F(WsTransportShortHeartbeat, ASilentClientIsEndedByTheTimerAndSeenLeft) {
    auto [first, second] = roomOfTwo();
    // Only the second keeps talking; the first stays connected but says nothing.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    std::optional<json> left;
    while (!left && std::chrono::steady_clock::now() < deadline) {
        second->send({{"type", "SetRoomFlags"}, {"isOpen", true}, {"isVisible", nullptr}});
        const std::optional<json> frame = second->next();
        ASSERT_TRUE(frame);
        if ((*frame)["type"] == "PlayerLeft")
            left = frame;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["actorNumber"], 1);
    EXPECT_EQ(first->awaitType("Disconnected")["reason"].is_string(), true);
    EXPECT_FALSE(first->next());
}

// A heartbeat timeout past the server's ping interval, short enough to wait beyond.
class WsTransportPingedHeartbeat : public WsTransport {
  protected:
    WsTransportPingedHeartbeat() : WsTransport(7s) {}
};

// The server's pings, answered, are the heartbeat of a client with nothing to say.
TEST_F(WsTransportPingedHeartbeat, AClientThatOnlyAnswersPingsOutlivesTheHeartbeatTimeout) {
    auto client = connected("AAAA000000000001");
    const std::optional<json> answer = client->silentThenSend(12s, {{"type", "JoinLobby"}});
    ASSERT_TRUE(answer) << "closed: " << client->closeReason().reason;
    EXPECT_EQ((*answer)["type"], "JoinedLobby") << answer->dump();
}

TEST_F(WsTransport, AThousandEventsArriveInTheOrderRaised) {
    auto [first, second] = roomOfTwo();
    constexpr int kEvents = 1000;
    for (int i = 0; i < kEvents; ++i)
        first->send({{"type", "RaiseEvent"}, {"code", 1}, {"content", {i, "n"}}});
    for (int i = 0; i < kEvents; ++i) {
        const json event = second->expect("EventReceived");
        ASSERT_EQ(event.value("content", json()), json::array({i, "n"})) << "event " << i;
        ASSERT_EQ(event.value("senderActor", 0), 1);
    }
}

// A room member that stops reading while events pile up for it is closed once what waits for
// it passes its bound, and its seat is freed within seconds: the others see it leave long
// before its heartbeat would run out.
TEST(WsTransportSlowReader, IsClosedAndSeenLeftOnceItsQueueIsFull) {
    realtime::ws::WsServer server(testConfig(60s), {});
    Client first(server.endpoint());
    first.connect("AAAA000000000001");
    first.expect("ConnectedToMaster");
    first.send(createRoom("table"));
    first.expect("JoinedRoom");
    Client slow(server.endpoint(), "/v1/rooms", "127.0.0.1", 4096);
    slow.connect("AAAA000000000002");
    slow.expect("ConnectedToMaster");
    slow.send({{"type", "JoinRoom"}, {"name", "table"}});
    slow.expect("JoinedRoom");
    first.expect("PlayerEntered");
    // Each escapes to six bytes a character: more than the system holds for the client.
    const std::string text(1000, '\x01');
    for (int i = 0; i < 2000; ++i)
        first.send({{"type", "RaiseEvent"}, {"code", 1}, {"content", text}});
    const json left = first.awaitType("PlayerLeft", 10s);
    EXPECT_EQ(left.value("actorNumber", 0), 2);
}

// More rooms than the lobby lists, each with the longest name and listed properties allowed and
// every character one the wire escapes to six bytes: the list still reaches a client that,
// like the game's, refuses frames over 64 KiB.
TEST(WsTransportLobby, TheLongestListFitsTheClientsFrameLimit) {
    realtime::ws::RealtimeServiceConfig config = testConfig(60s);
    config.maxConnectionsPerAddress = 1000;
    realtime::ws::WsServer server(config, {});
    const realtime::RoomLimits& limits = config.rooms.limits;
    std::vector<std::unique_ptr<Client>> rooms;
    for (std::size_t i = 0; i <= limits.maxListedRooms; ++i) {
        const std::string index = std::to_string(i);
        auto creator = std::make_unique<Client>(server.endpoint());
        creator->connect("AAAA000000000" + std::string(3 - index.size(), '0') + index);
        creator->expect("ConnectedToMaster");
        json create =
            createRoom(std::string(limits.maxRoomNameLength - index.size(), '\x01') + index);
        create["customProperties"] = {{"k", std::string(limits.maxLobbyPropertyBytes - 1, '\x01')}};
        create["lobbyProperties"] = {"k"};
        creator->send(create);
        creator->expect("JoinedRoom");
        rooms.push_back(std::move(creator));
    }
    Client watcher(server.endpoint());
    watcher.readLimit(realtime::wire::kMaxFrameBytes);
    watcher.connect("AAAA000000000999");
    watcher.expect("ConnectedToMaster");
    watcher.send({{"type", "JoinLobby"}});
    watcher.expect("JoinedLobby");
    const json list = watcher.expect("RoomList");
    EXPECT_GT(list["rooms"].size(), 0u);
}

// A lobby member that does not read while the list changes many times is not closed for it:
// a newer list takes the place of one still waiting, so once it reads it is given few lists,
// the latest last.
TEST(WsTransportSlowReader, InTheLobbyIsGivenTheLatestListNotEveryOne) {
    realtime::ws::WsServer server(testConfig(60s), {});
    // Rooms whose listed property escapes to six bytes a character make every list large.
    std::vector<std::unique_ptr<Client>> rooms;
    for (int i = 0; i < 20; ++i) {
        const std::string index = std::to_string(i);
        auto creator = std::make_unique<Client>(server.endpoint());
        creator->connect("AAAA0000000001" + std::string(2 - index.size(), '0') + index);
        creator->expect("ConnectedToMaster");
        json create = createRoom(std::string(62, 'r') + std::string(2 - index.size(), '0') + index);
        create["customProperties"] = {{"k", std::string(250, '\x01')}};
        create["lobbyProperties"] = {"k"};
        creator->send(create);
        creator->expect("JoinedRoom");
        rooms.push_back(std::move(creator));
    }
    Client watcher(server.endpoint(), "/v1/rooms", "127.0.0.1", 4096);
    watcher.connect("AAAA000000000099");
    watcher.expect("ConnectedToMaster");
    watcher.send({{"type", "JoinLobby"}});
    Client churner(server.endpoint());
    churner.connect("AAAA000000000098");
    churner.expect("ConnectedToMaster");
    constexpr int kChanges = 1000;
    for (int i = 0; i < kChanges / 2; ++i) {
        churner.send(createRoom("churn"));
        churner.expect("JoinedRoom");
        churner.send({{"type", "LeaveRoom"}});
        churner.expect("LeftRoom");
        churner.expect("ConnectedToMaster");
    }
    // Answered after every list already waiting.
    watcher.send({{"type", "NoSuchRequest"}});
    int lists = 0;
    std::size_t lastCount = 0;
    std::optional<json> frame = watcher.next();
    for (; frame && (*frame)["type"] != "Error"; frame = watcher.next()) {
        if ((*frame)["type"] == "RoomList") {
            ++lists;
            lastCount = (*frame)["rooms"].size();
        }
    }
    ASSERT_TRUE(frame) << "closed: " << watcher.closeReason().reason;
    EXPECT_LT(lists, kChanges / 4);
    EXPECT_EQ(lastCount, rooms.size());
}

// The refusal of a field the frame should not have quotes its name: the name of a frame as long
// as may be is cut, so that the answer still fits the client's frame limit.
TEST_F(WsTransport, TheErrorAnsweringAHugeFieldNameFitsTheClientsFrameLimit) {
    auto client = connected("AAAA000000000001");
    client->readLimit(realtime::wire::kMaxFrameBytes);
    const std::string start = R"({"type":"JoinLobby",")", end = R"(":1})";
    const std::size_t longest = realtime::wire::kMaxFrameBytes - start.size() - end.size();
    client->sendText(start + std::string(longest, 'n') + end);
    const json error = client->expect("Error");
    EXPECT_EQ(error.value("message", "").rfind("The field \"nnn", 0), 0u);
    client->send({{"type", "JoinLobby"}});
    client->expect("JoinedLobby");
}

TEST_F(WsTransport, AnswersMalformedFramesWithAnErrorAndStaysOpen) {
    struct Case {
        std::string frame;
        std::string says;
    };
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"kind": "JoinLobby"})", "\"type\""},
        {R"({"type": "Dance"})", "\"Dance\" is not a request"},
        {R"({"type": "JoinRoom"})", "\"name\" is missing"},
        {R"({"type": "JoinRoom", "name": 5})", "\"name\" must be a text"},
        {R"({"type": "JoinLobby", "extra": 1})", "\"extra\" is not part"},
        {R"({"type": "RaiseEvent", "code": 256, "content": null})", "\"code\" must be a whole"},
        {R"({"type": "RaiseEvent", "code": 1, "content": 4294967296})", "32-bit"},
        {R"({"type": "RaiseEvent", "code": 1, "content": [[1]]})", "32-bit"},
        {R"({"type": "CreateRoom", "name": "x", "maxPlayers": 4, "isVisible": true,
             "isOpen": "yes", "customProperties": {}, "lobbyProperties": []})",
         "\"isOpen\" must be true or false"},
        {R"({"type": "JoinRandomRoom", "expected": {"mode": {"a": 1}}})", "expected.mode"},
        {std::string(40, '[') + std::string(40, ']'), "nests deeper"},
        {R"({"type": "RaiseEvent", "code": 1, "content": [1e999]})", "out of range"},
        {R"({"type": "RaiseEvent", "code": 1, "content": -1e999})", "out of range"},
    };
    auto client = connected("AAAA000000000001");
    for (const Case& c : cases) {
        client->sendText(c.frame);
        const json error = client->expect("Error");
        EXPECT_NE(error.value("message", "").find(c.says), std::string::npos)
            << c.frame << " answered " << error.dump();
    }
    client->send({{"type", "JoinLobby"}});
    client->expect("JoinedLobby");
}

// The WebSocket layer itself refuses text that is not UTF-8.
TEST_F(WsTransport, ClosesOnATextFrameThatIsNotUtf8) {
    auto client = connected("AAAA000000000001");
    client->sendText("\"\xff\"");
    EXPECT_FALSE(client->next());
    EXPECT_EQ(client->closeReason().code, websocket::close_code::bad_payload);
}

TEST_F(WsTransport, WantsConnectFirst) {
    Client client(server.endpoint());
    client.send({{"type", "JoinLobby"}});
    EXPECT_NE(client.expect("Error")["message"].get<std::string>().find("Connect"),
              std::string::npos);
    client.sendText(R"({"type": "Connect", "username": 1e999})");
    EXPECT_NE(client.expect("Error")["message"].get<std::string>().find("out of range"),
              std::string::npos);
    client.connect("AAAA000000000001");
    client.expect("ConnectedToMaster");
}

// A hub whose every request fails inside, as an unforeseen fault would; the failure's text
// quotes the request.
class FailingHub : public realtime::ws::HubPort {
  public:
    realtime::Result<realtime::SessionId> connect(const realtime::Credentials&,
                                                  std::weak_ptr<realtime::ws::Outbox>) override {
        return realtime::SessionId{1};
    }
    void receive(realtime::SessionId, std::string_view text) override {
        throw std::runtime_error("failed on " + std::string(text));
    }
    void heartbeat(realtime::SessionId) override {}
    void close(realtime::SessionId) override { closed = true; }
    void tick() override {}

    std::atomic<bool> closed = false;
};

TEST(WsSessionFailure, AFailureInsideIsToldAndClosesSoTheSeatIsFreedAtOnce) {
    net::io_context io;
    tcp::acceptor acceptor(io, {net::ip::make_address_v4("127.0.0.1"), 0});
    FailingHub hub;
    bool escaped = false;
    std::thread serving([&] {
        tcp::socket socket = acceptor.accept();
        beast::flat_buffer buffer;
        realtime::ws::UpgradeRequest request;
        beast::http::read(socket, buffer, request);
        std::make_shared<realtime::ws::WsSession>(
            transport::Stream(beast::tcp_stream(std::move(socket))), hub, std::nullopt)
            ->run(std::move(request));
        try {
            io.run();
        } catch (const std::exception&) {
            escaped = true; // out of the session's handler: the connection cut unannounced
        }
    });
    Client client(acceptor.local_endpoint());
    client.connect("AAAA000000000001");
    client.send({{"type", "JoinLobby"}, {"secret", "31337"}});
    const std::string message = client.expect("Error")["message"];
    EXPECT_EQ(message, "The server failed to handle a frame; reconnect.");
    EXPECT_FALSE(client.next());
    EXPECT_EQ(client.closeReason().code, websocket::close_code::internal_error);
    serving.join();
    EXPECT_FALSE(escaped);
    EXPECT_TRUE(hub.closed);
}

TEST_F(WsTransport, ChatEchoesAPrivateMessageToItsSender) {
    Client alice(server.endpoint(), "/v1/chat");
    alice.connect("AAAA000000000001");
    alice.expect("ChatConnected");
    Client bob(server.endpoint(), "/v1/chat");
    bob.connect("AAAA000000000002");
    bob.expect("ChatConnected");
    alice.send({{"type", "SendPrivateMessage"}, {"recipient", "AAAA000000000002"}, {"text", "hi"}});
    const json sent = alice.expect("PrivateMessage");
    EXPECT_EQ(sent, bob.expect("PrivateMessage"));
    EXPECT_EQ(sent["sender"], "AAAA000000000001");
    EXPECT_EQ(sent["text"], "hi");
}

// One client address holding its share: its next connection, to either service, is closed
// with the reason, while another address still gets in.
TEST(WsTransportQuota, OneAddressCannotHoldEveryConnection) {
    realtime::ws::RealtimeServiceConfig config = testConfig(10s);
    config.maxConnectionsPerAddress = 2;
    realtime::ws::WsServer server(config, {});
    Client rooms(server.endpoint());
    Client chat(server.endpoint(), "/v1/chat");
    for (const std::string path : {"/v1/rooms", "/v1/chat"}) {
        Client over(server.endpoint(), path);
        EXPECT_FALSE(over.next()) << path;
        EXPECT_EQ(over.closeReason().code, websocket::close_code::try_again_later);
        EXPECT_EQ(std::string(over.closeReason().reason.data(), over.closeReason().reason.size()),
                  "Too many connections from your address; close some and try again.");
    }
    Client other(server.endpoint(), "/v1/rooms", "127.0.0.2");
    other.connect("AAAA000000000009");
    other.expect("ConnectedToMaster");
}

TEST(WsTransportQuota, ManyAddressesTogetherMeetTheServersLimit) {
    realtime::ws::RealtimeServiceConfig config = testConfig(10s);
    config.maxConnections = 2;
    realtime::ws::WsServer server(config, {});
    Client rooms(server.endpoint(), "/v1/rooms", "127.0.0.2");
    Client chat(server.endpoint(), "/v1/chat", "127.0.0.3");
    Client over(server.endpoint(), "/v1/rooms", "127.0.0.4");
    EXPECT_FALSE(over.next());
    EXPECT_EQ(over.closeReason().code, websocket::close_code::try_again_later);
    EXPECT_EQ(std::string(over.closeReason().reason.data(), over.closeReason().reason.size()),
              "The server is full; try again in a moment.");
    rooms.connect("AAAA000000000009");
    rooms.expect("ConnectedToMaster");
}

// The hubs' timer may be due at the very moment the stop comes; it must not start again after.
// Its thread, which runs nothing else, then returns (ludo-server joins it before exiting).
TEST(RealtimeServiceStop, TheTimerEndsWhenTheStopMeetsADueTick) {
    realtime::ws::RealtimeServiceConfig config = testConfig(10s);
    config.tickInterval = 0ms;
    for (int round = 0; round < 200; ++round) {
        net::io_context io;
        const auto service = std::make_shared<realtime::ws::RealtimeService>(io, config);
        service->start();
        std::atomic<bool> returned = false;
        std::thread running([&] {
            io.run();
            returned = true;
        });
        std::this_thread::sleep_for(std::chrono::microseconds(round % 7 * 50));
        service->stop();
        for (int i = 0; i < 200 && !returned; ++i)
            std::this_thread::sleep_for(5ms);
        const bool ended = returned;
        io.stop();
        running.join();
        ASSERT_TRUE(ended) << "the timer went on after the stop, in round " << round;
    }
}

} // namespace
} // namespace platform_tests

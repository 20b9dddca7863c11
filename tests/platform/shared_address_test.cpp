// The real ludo-server serving the backend over HTTP and the room and chat services over
// WebSocket on one address: a token the backend issues over HTTP opens a realtime session
// there, and only such a token does.

#include "platform/backend/http_backend_client.h"
#include "server/process/server_process.h"
#include "tests/platform/client_requests.h"
#include "tests/platform/raw_http.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/world.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform_tests {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using nlohmann::json;
using namespace std::chrono_literals;

// Given to both the server and the client, so that the two agree on the title.
const std::string kTitle = "4A7E1";
const std::string kRealtimeApp = "shared-address-app";
const std::string kChatApp = "shared-address-chat";
const std::string kVersion = "2.0";

// The first frame on `path`, naming the app id the service there serves.
std::string connectFrame(const std::string& path, const std::string& username,
                         const std::string& token) {
    // The chat path gets the chat app id, and any other path the realtime one.
    return json{{"type", "Connect"},
                {"username", username},
                {"token", token},
                {"appId", path == "/v1/chat" ? kChatApp : kRealtimeApp},
                {"version", kVersion}}
        .dump();
}

// What a realtime connection got after its Connect frame: the first frame, and how the
// server closed it, if it did.
struct Greeting {
    std::optional<json> first;
    // Stays empty when the reading stopped before a close arrived, as it does after a first frame
    // that is not a refusal.
    std::optional<websocket::close_reason> closed;
};

// Opens `path` on the server's address, sends Connect and reads up to two frames: a refused
// client gets a ConnectFailed, then the close.
Greeting greet(std::uint16_t port, const std::string& path, const std::string& username,
               const std::string& token) {
    // Never run: the calls below are the blocking ones, which need no handlers.
    net::io_context io;
    websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), port));
    ws.handshake("127.0.0.1", path);
    ws.write(net::buffer(connectFrame(path, username, token)));
    Greeting greeting;
    // A refusal takes both rounds: the first reads ConnectFailed, the second meets the close. An
    // accepted client leaves after one round.
    for (int frames = 0; frames < 2; ++frames) {
        beast::flat_buffer buffer;
        beast::error_code error;
        beast::get_lowest_layer(ws).expires_after(5s);
        ws.read(buffer, error);
        // Beast reports the peer's close frame as this error, and `reason()` then holds its code
        // and text. It is an expected ending, unlike the other errors, which fail the test.
        if (error == websocket::error::closed) {
            greeting.closed = ws.reason();
            break;
        }
        if (error) {
            ADD_FAILURE() << path << ": " << error.message();
            break;
        }
        const json frame = json::parse(beast::buffers_to_string(buffer.data()));
        if (!greeting.first)
            greeting.first = frame;
        // After an accepted Connect no second frame is expected, so another blocking read could
        // wait without end.
        if (frame["type"] != "ConnectFailed")
            break;
    }
    return greeting;
}

class SharedAddressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, so runs side by side do not collide. The
        // client below asks the process for the real one, and so must be made after it.
        server = std::make_unique<ServerProcess>(
            LUDO_SERVER_BINARY,
            std::vector<std::string>{"--data", (dir.path() / "data").string(), "--listen",
                                     "127.0.0.1:0", "--title", kTitle, "--realtime-app",
                                     kRealtimeApp, "--chat-app", kChatApp, "--app-version",
                                     kVersion, "--threads", "2"},
            dir.path() / "server.log");
        client = std::make_shared<HttpBackendClient>(
            app, ServerEndpoint{"127.0.0.1", server->port()}, kTitle,
            HttpBackendClient::Timeouts{2000ms, 5000ms});
        const auto login = request<LoginResult>(world, app, [&](auto onResult, auto onError) {
            client->LoginWithCustomID("shared-address-device", true, onResult, onError);
        });
        ASSERT_TRUE(succeeded(login));
        // The realtime services are given this id as the username, and the tokens are issued to
        // the same player.
        playerId = login.value->PlayFabId;
    }
    void TearDown() override {
        client.reset();
        // Null when a test has already ended the server itself, as the SIGTERM test does.
        if (server) {
            EXPECT_EQ(server->terminate(), 0) << "the server did not stop cleanly on SIGTERM";
        }
    }

    std::string tokenFor(const std::string& appId) {
        const auto token = request<std::string>(world, app, [&](auto onResult, auto onError) {
            client->GetPhotonAuthenticationToken(appId, onResult, onError);
        });
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a failure the caller gets an empty string.
        EXPECT_TRUE(succeeded(token));
        return token.value.value_or("");
    }

    // Members are destroyed in reverse order, so the directory outlasts the server that keeps its
    // data and log there, and the world outlasts the client that uses its app.
    testing_support::TempDir dir;
    engine::World world;
    engine::App& app = world.addApp({.name = "shared", .seed = 1});
    std::unique_ptr<ServerProcess> server;
    std::shared_ptr<HttpBackendClient> client;
    std::string playerId;
};

TEST_F(SharedAddressTest, BackendTokenOpensRoomsAndChatOnTheSamePort) {
    // One token serves both paths, although it was asked for with the realtime app id and the chat
    // frame names the chat app.
    const std::string token = tokenFor(kRealtimeApp);
    const struct {
        std::string path;
        std::string greeting;
    } services[] = {{"/v1/rooms", "ConnectedToMaster"}, {"/v1/chat", "ChatConnected"}};
    for (const auto& service : services) {
        const Greeting greeting = greet(server->port(), service.path, playerId, token);
        ASSERT_TRUE(greeting.first) << service.path;
        EXPECT_EQ((*greeting.first)["type"], service.greeting)
            << service.path << ": " << greeting.first->dump();
        // The message reads `closed` only when the check fails, which is when it holds a value.
        EXPECT_FALSE(greeting.closed) << service.path << ": " << greeting.closed->reason;
    }
    // The HTTP side still answers after connections were handed over.
    EXPECT_FALSE(tokenFor(kRealtimeApp).empty());
}

TEST_F(SharedAddressTest, TokensNotIssuedForThisPlayerAndAppAreRefused) {
    const std::string genuine = tokenFor(kRealtimeApp);
    ASSERT_FALSE(genuine.empty());
    std::string forged = genuine;
    // The last character becomes 'A', or 'B' if it was 'A' already, so the forged token always
    // differs from the genuine one while keeping its length.
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    // Each case spoils one thing and leaves the rest right. The last token is really issued to
    // this player, but for "another-app", while the Connect frame still names the realtime app.
    const struct {
        std::string what;
        std::string username;
        std::string token;
    } refusals[] = {
        {"a forged token", playerId, forged},
        {"a token of another player's name", "0123456789ABCDEF", genuine},
        {"a token for another realtime app", playerId, tokenFor("another-app")},
    };
    for (const auto& refusal : refusals) {
        const Greeting greeting =
            greet(server->port(), "/v1/rooms", refusal.username, refusal.token);
        ASSERT_TRUE(greeting.first) << refusal.what;
        EXPECT_EQ((*greeting.first)["type"], "ConnectFailed")
            << refusal.what << ": " << greeting.first->dump();
        ASSERT_TRUE(greeting.closed) << refusal.what << " was not closed";
        // Close code 1008. The refusal must show in the close itself as well as in the
        // ConnectFailed frame before it.
        EXPECT_EQ(greeting.closed->code, websocket::close_code::policy_error) << refusal.what;
        EXPECT_FALSE(greeting.closed->reason.empty()) << refusal.what;
    }
}

TEST_F(SharedAddressTest, UpgradesToOtherPathsStayWithHttp) {
    // A raw connection shows the plain HTTP answer, which a WebSocket client would report only as
    // a failed handshake. The upgrade headers are complete, so the path is what sets this request
    // apart.
    RawConnection connection(server->port());
    connection.send("GET /v1/other HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\n"
                    "Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    const RawReply reply = connection.receive();
    EXPECT_NE(reply.status, 0u) << "no HTTP answer";
    EXPECT_NE(reply.status, 101u);
    // Status 0 means nothing came back and 101 would be an accepted upgrade; this header shows
    // that the HTTP side gave the answer.
    EXPECT_EQ(reply.header("Server"), "ludo-server");
}

// A client that never answers the close must not hold the server's exit for long.
TEST_F(SharedAddressTest, SigtermEndsOpenRealtimeConnectionsPromptly) {
    net::io_context io;
    websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(
        tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), server->port()));
    ws.handshake("127.0.0.1", "/v1/rooms");
    ws.write(net::buffer(connectFrame("/v1/rooms", playerId, tokenFor(kRealtimeApp))));
    beast::flat_buffer buffer;
    // Waiting for the greeting makes sure the session is open before the signal is sent. Nothing
    // reads from `ws` afterwards, and Beast answers a close frame only while reading, so the
    // server's close stays unanswered.
    ws.read(buffer);
    ASSERT_EQ(json::parse(beast::buffers_to_string(buffer.data()))["type"], "ConnectedToMaster");
    const auto started = std::chrono::steady_clock::now();
    // The exchange leaves `server` null, so `TearDown` does not terminate the same process again.
    EXPECT_EQ(std::exchange(server, nullptr)->terminate(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
}

} // namespace
} // namespace platform_tests

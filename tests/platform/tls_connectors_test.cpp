// The game's connectors over TLS against a stand-in server with the test's certificates: a
// certificate that fails the checks stops the backend, room and chat clients with the reason a
// player reads, and a TLS server that drops a kept-alive connection without a word costs no
// request.

#include "platform/backend/http_backend_client.h"
#include "platform/realtime/ws_chat_client.h"
#include "platform/realtime/ws_room_client.h"
#include "tests/platform/client_requests.h"
#include "tests/platform/scripted_server.h"
#include "tests/platform/tls_setup.h"
#include "tests/support/test_certificates.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform_tests {
namespace {

using ::testing::HasSubstr;
using testing_support::TestCertificates;

const std::string kTitle = "4A7E1";

// A server the game must not use over TLS, and what the player is told of it.
struct Refusal {
    const char* what;
    std::shared_ptr<transport::TlsContext> served; // none: a plain server
    const char* host;                              // as the player gave it
    const char* reason;
};

std::shared_ptr<transport::TlsContext> servingContext(const TestCertificates::Pair& pair) {
    return serverTls(pair)->current();
}

const std::vector<Refusal>& refusals() {
    static const std::vector<Refusal> cases = [] {
        TestCertificates& made = testCertificates();
        return std::vector<Refusal>{
            {"expired", servingContext(made.expired()), "127.0.0.1",
             "has expired (certificate has expired). Its operator must renew it."},
            {"for another name", servingContext(made.forHost("elsewhere.example")), "localhost",
             "is made out to another server"},
            {"for another address", servingContext(made.forHost("elsewhere.example")), "127.0.0.1",
             "is made out to another server"},
            {"from an unknown authority", servingContext(made.fromUnknownAuthority()), "127.0.0.1",
             "is signed by an authority this game does not trust (unable to get local issuer "
             "certificate). Give that authority's certificate with --ca FILE."},
            {"plain", nullptr, "127.0.0.1", "Check that the server serves TLS (https://)"},
        };
    }();
    return cases;
}

// The game's end, trusting the test authority as --ca would.
ServerEndpoint endpointOf(const std::string& host, std::uint16_t port) {
    return {host, port, trustingTestAuthority()};
}

class TlsConnectorsTest : public ::testing::Test {
  protected:
    engine::World world;
    engine::App& app = world.addApp({.name = "a", .seed = 1});
    const RealtimeLogin login{"app", "1.0", "player", "token"};
};

TEST_F(TlsConnectorsTest, TheBackendClientTellsThePlayerWhyTheServerIsRefused) {
    for (const Refusal& refused : refusals()) {
        SCOPED_TRACE(refused.what);
        ScriptedServer server("", refused.served);
        const ServerEndpoint endpoint = endpointOf(refused.host, server.port());
        HttpBackendClient client(app, endpoint, kTitle);
        const auto answer = request<LoginResult>(world, app, [&](auto onResult, auto onError) {
            client.LoginWithCustomID("device-1", true, onResult, onError);
        });
        ASSERT_TRUE(failedWith(answer, BackendErrorCode::Unavailable));
        EXPECT_THAT(answer.error->message, HasSubstr("the game server at " + endpoint.address()));
        EXPECT_THAT(answer.error->message, HasSubstr(refused.reason));
    }
}

TEST_F(TlsConnectorsTest, TheRoomClientIsDisconnectedWithTheReason) {
    for (const Refusal& refused : refusals()) {
        SCOPED_TRACE(refused.what);
        ScriptedServer server("", refused.served);
        const ServerEndpoint endpoint = endpointOf(refused.host, server.port());
        WsRoomClient rooms(app, endpoint);
        std::optional<std::string> closed;
        rooms.callbacks.OnDisconnected = [&](const std::string& reason) { closed = reason; };
        {
            engine::App::Scope scope(app);
            rooms.Connect(login);
        }
        ASSERT_TRUE(runUntil(world, [&] { return closed.has_value(); }));
        EXPECT_THAT(*closed, HasSubstr("the room service at " + endpoint.address()));
        EXPECT_THAT(*closed, HasSubstr(refused.reason));
        EXPECT_FALSE(rooms.IsConnected());
    }
}

TEST_F(TlsConnectorsTest, TheChatClientIsDisconnectedWithTheReason) {
    for (const Refusal& refused : refusals()) {
        SCOPED_TRACE(refused.what);
        ScriptedServer server("", refused.served);
        const ServerEndpoint endpoint = endpointOf(refused.host, server.port());
        WsChatClient chat(endpoint);
        std::optional<std::string> closed;
        chat.callbacks.OnDisconnected = [&](const std::string& reason) { closed = reason; };
        chat.Connect(login);
        ASSERT_TRUE(runUntil(world, [&] {
            chat.Service();
            return closed.has_value();
        }));
        EXPECT_THAT(*closed, HasSubstr("the chat service at " + endpoint.address()));
        EXPECT_THAT(*closed, HasSubstr(refused.reason));
    }
}

// The server answers and then drops the connection with no close_notify, which the client
// learns only from its next request: that one goes again on a new connection.
TEST_F(TlsConnectorsTest, ARequestOnAConnectionTheServerDroppedGoesAgain) {
    const std::string done = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"data\":{}}";
    ScriptedServer server(done, servingContext(testCertificates().good()),
                          ScriptedServer::Afterwards::Drop);
    HttpBackendClient client(app, endpointOf("127.0.0.1", server.port()), kTitle);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(succeeded(requestDone(
            world, app,
            [&](auto onDone, auto onError) {
                client.UpdateUserData({{"Coins", "5"}}, DataPermission::Public, onDone, onError);
            })))
            << "request " << i;
    }
}

} // namespace
} // namespace platform_tests

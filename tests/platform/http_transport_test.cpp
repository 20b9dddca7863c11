// What only the HTTP transport can get wrong: bytes the game's client never sends, slow and
// silent peers, closed connections, timeouts, and what the server writes to its log.

#include "tests/platform/backend_connectors.h"
#include "tests/platform/client_requests.h"
#include "tests/platform/raw_http.h"
#include "tests/platform/scripted_server.h"
#include "wire/backend_protocol.h"

#include "engine/app.h"
#include "engine/world.h"

#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace platform_tests {
namespace {

using namespace std::chrono_literals;

// Puts the HTTP server and the game's client through conditions that ordinary play does not
// produce. The server cases write raw bytes through RawConnection and check the status, the error
// code or the closing of the socket. The client cases run HttpBackendClient against a closed port
// or a ScriptedServer's fixed reply, and expect the failure Unavailable with a message fit for the
// player. The fixture supplies a server, a world and an app; tests about time or connection limits
// start a server of their own with tighter options.
const std::string kUnreachable =
    "The game server cannot be reached. Check your connection and try again.";

// The error an answer carries, or -1 when the body is not a well-formed error.
int errorCode(const RawReply& reply) {
    // With exceptions turned off, text that does not parse gives a discarded value. That is not an
    // object, so it ends in the same -1 as a wrong shape.
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    // The object and key checks come first because the const operator[] does not create a missing
    // key. An empty message counts as malformed, so a matching code also proves that the refusal
    // carries some text.
    if (!body.is_object() || !body.contains("error") ||
        !body["error"]["code"].is_number_integer() || !body["error"]["message"].is_string() ||
        body["error"]["message"].get<std::string>().empty())
        return -1;
    return body["error"]["code"].get<int>();
}

// The total cap defaults to a number these tests do not reach, so a refusal for too many
// connections can only come from a test that lowers a limit. Other limits keep their defaults and
// can be set on the returned options.
backend::web::HttpServerOptions serverWith(int threads, std::chrono::milliseconds timeout,
                                           std::size_t maxConnections = 1024) {
    backend::web::HttpServerOptions options;
    options.threads = threads;
    options.timeout = timeout;
    options.maxConnections = maxConnections;
    return options;
}

class HttpTransportTest : public ::testing::Test {
  protected:
    // Signs in over a socket of its own, which closes on return; the ticket is not bound to that
    // connection and is sent on others later. The request adds one line to the server's log, which
    // the test that counts log lines has to include.
    std::string signInTicket() {
        RawConnection connection(connector.port());
        connection.send(
            postText("/v1/LoginWithCustomID",
                     R"({"TitleId":"4A7E1","CustomId":"device-raw","CreateAccount":true})"));
        const RawReply reply = connection.receive();
        // This parse does throw on bad text, so a failed sign-in stops the calling test here
        // instead of passing on a useless ticket.
        return nlohmann::json::parse(reply.body)["data"]["SessionTicket"].get<std::string>();
    }
    // Takes the client as an argument so that the same sign-in can be aimed at a closed port or a
    // scripted server as well as at the fixture's own.
    Answer<LoginResult> login(BackendClient& client, const std::string& device) {
        return request<LoginResult>(world, app, [&](auto onResult, auto onError) {
            client.LoginWithCustomID(device, true, onResult, onError);
        });
    }

    // The order of these members matters: app is a reference into world, so world has to be built
    // before it. Clients made inside a test body are destroyed before any of the three.
    HttpConnector connector{serverWith(2, 2000ms)};
    engine::World world;
    engine::App& app = world.addApp({.name = "a", .seed = 1});
};

TEST_F(HttpTransportTest, MalformedRequestsGetAClearJsonErrorAndTheServerKeepsServing) {
    const std::string ticket = signInTicket();
    const std::string withTicket =
        std::string(kProtocolHeaders) + "X-Session-Ticket: " + ticket + "\r\n";
    const std::string forged =
        std::string(kProtocolHeaders) + "X-Session-Ticket: " + std::string(64, 'a') + "\r\n";
    // Several rows carry no ticket and still expect 400, 404 or 415, where a well-formed
    // GetFriendsList without one gets 401 in other tests. So the table also fixes an order: path,
    // protocol headers and body are judged before the ticket. Status and code are separate columns
    // because one status covers several codes, such as 400 with 1000 or 1010.
    const struct {
        const char* what;
        std::string bytes;
        unsigned status;
        int code;
    } cases[] = {
        {"a body that is not JSON", postText("/v1/GetUserData", R"({"PlayFabId":)", withTicket),
         400, 1000},
        {"a JSON array", postText("/v1/GetUserData", "[1,2]", withTicket), 400, 1000},
        {"a text where a flag belongs",
         postText("/v1/LoginWithCustomID",
                  R"({"TitleId":"4A7E1","CustomId":"d","CreateAccount":"yes"})"),
         400, 1000},
        {"a number where a text belongs",
         postText("/v1/GetUserData", R"({"PlayFabId":5})", withTicket), 400, 1000},
        {"a value that is not a text",
         postText("/v1/UpdateUserData", R"({"Data":{"Coins":5},"Permission":"Public"})",
                  withTicket),
         400, 1000},
        {"an unknown permission",
         postText("/v1/UpdateUserData", R"({"Data":{},"Permission":"Everyone"})", withTicket), 400,
         1000},
        {"a missing field",
         postText("/v1/LoginWithCustomID", R"({"TitleId":"4A7E1","CustomId":"d"})"), 400, 1000},
        {"an unknown field",
         postText("/v1/LoginWithCustomID",
                  R"({"TitleId":"4A7E1","CustomId":"d","CreateAccount":true,"Admin":true})"),
         400, 1000},
        {"a number out of range", postText("/v1/GetUserData", R"({"PlayFabId":1e999})", withTicket),
         400, 1000},
        {"nesting too deep", postText("/v1/GetFriendsList", "[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]"),
         400, 1000},
        {"a text that is not UTF-8",
         postText("/v1/GetUserData", "{\"PlayFabId\":\"\xff\"}", withTicket), 400, 1000},
        {"another game's title",
         postText("/v1/LoginWithCustomID",
                  R"({"TitleId":"0000F","CustomId":"d","CreateAccount":true})"),
         400, 1010},
        {"a body over the limit",
         postText("/v1/UpdateUserData",
                  R"({"Data":{"Big":")" + std::string(600 * 1024, 'x') +
                      R"("},"Permission":"Public"})",
                  withTicket),
         413, 1008},
        {"a header over the limit",
         postText("/v1/GetFriendsList", "{}",
                  std::string(kProtocolHeaders) + "X-Filler: " + std::string(10 * 1024, 'x') +
                      "\r\n"),
         431, 1000},
        {"no protocol header",
         postText("/v1/GetFriendsList", "{}", "Content-Type: application/json\r\n"), 400, 1000},
        {"another protocol version",
         postText("/v1/GetFriendsList", "{}",
                  "X-Ludo-Protocol: 2\r\nContent-Type: application/json\r\n"),
         400, 1000},
        {"a body not declared JSON",
         postText("/v1/GetFriendsList", "{}", "X-Ludo-Protocol: 1\r\nContent-Type: text/plain\r\n"),
         415, 1000},
        {"an unknown operation", postText("/v1/DeleteEverything", "{}"), 404, 1000},
        {"a path with a query", postText("/v1/GetFriendsList?all=1", "{}"), 404, 1000},
        {"an operation without the version", postText("/GetFriendsList", "{}"), 404, 1000},
        {"GET", "GET /v1/GetFriendsList HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 405, 1000},
        {"not HTTP at all", "HELLO THERE\r\n\r\n", 400, 1000},
        {"a social-network token the provider does not vouch for",
         postText("/v1/LoginWithFacebook",
                  R"({"TitleId":"4A7E1","AccessToken":"forged","CreateAccount":true})"),
         401, 1013},
        {"a link without its forcing flag",
         postText("/v1/LinkFacebookAccount", R"({"AccessToken":"forged"})", withTicket), 400, 1000},
        {"a forged ticket",
         postText("/v1/UpdateUserData", R"({"Data":{},"Permission":"Public"})", forged), 401, 1001},
    };
    // Each row gets a fresh connection, so whatever a refusal does to its connection cannot change
    // the result of the next row. Even the bytes that are not HTTP must be answered with a JSON
    // error.
    for (const auto& refused : cases) {
        RawConnection connection(connector.port());
        connection.send(refused.bytes);
        const RawReply reply = connection.receive();
        EXPECT_EQ(reply.status, refused.status) << refused.what << ": " << reply.body;
        EXPECT_EQ(errorCode(reply), refused.code) << refused.what << ": " << reply.body;
        EXPECT_EQ(reply.header("Content-Type"), "application/json") << refused.what;
    }

    // Refusals of readable requests keep the connection: the next request on it is served.
    RawConnection connection(connector.port());
    // The body is broken JSON, but the HTTP around it is complete, so the server still knows where
    // the next request begins and can keep the connection.
    connection.send(postText("/v1/GetFriendsList", "{", withTicket));
    const RawReply refused = connection.receive();
    EXPECT_EQ(refused.status, 400u);
    EXPECT_TRUE(refused.keepAlive);
    connection.send(postText("/v1/GetFriendsList", "{}", withTicket));
    const RawReply served = connection.receive();
    EXPECT_EQ(served.status, 200u) << served.body;
    // The account was just created and has no friends. Comparing the whole body also fixes the
    // envelope: a result sits under "data", as a refusal sits under "error".
    EXPECT_EQ(served.body, R"({"data":{"Friends":[]}})");
}

TEST_F(HttpTransportTest, RefusalsExplainThemselves) {
    // These texts are searched for in the raw body, not in the parsed message, so they contain
    // JSON's own escaping: a quoted field name appears there as \"CustomId\" with its backslashes.
    // A nested field is named by its path, as in Data.Coins.
    const struct {
        std::string bytes;
        const char* says;
    } cases[] = {
        {postText("/v1/LoginWithCustomID", R"({"TitleId":"4A7E1","CustomId":"d"})"),
         R"(The field \"CreateAccount\" is missing.)"},
        {postText("/v1/LoginWithCustomID",
                  R"({"TitleId":"4A7E1","CustomId":7,"CreateAccount":true})"),
         R"(The field \"CustomId\" must be a text.)"},
        {postText("/v1/UpdateUserData", R"({"Data":{"Coins":5},"Permission":"Public"})"),
         R"(The field \"Data.Coins\" must be a text.)"},
        {postText("/v1/GetFriendsList", "{}",
                  "X-Ludo-Protocol: 9\r\nContent-Type: application/json\r\n"),
         "speaks protocol \\\"9\\\" but this server speaks protocol 1"},
    };
    for (const auto& refused : cases) {
        RawConnection connection(connector.port());
        connection.send(refused.bytes);
        EXPECT_NE(connection.receive().body.find(refused.says), std::string::npos) << refused.says;
    }
}

TEST(HttpTransport, SlowAndSilentConnectionsDoNotHoldUpOthers) {
    // One IO thread: a request can only be served if nothing waits on the stalled peers.
    HttpConnector connector(serverWith(1, 3000ms));
    std::vector<std::unique_ptr<RawConnection>> stalled;
    // The remainder picks how far each peer gets. Numbers 0, 3, 6 and 9 send nothing, 1, 4 and 7
    // stop in the middle of a header line, and 2, 5 and 8 declare 100 body bytes but send only 6.
    // The vector keeps all ten sockets open while the login runs.
    for (int i = 0; i < 10; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(connector.port()));
        if (i % 3 == 1)
            stalled.back()->send("POST /v1/GetFriendsList HTTP/1.1\r\nHost: 12");
        if (i % 3 == 2)
            stalled.back()->send("POST /v1/GetFriendsList HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "X-Ludo-Protocol: 1\r\nContent-Type: application/json\r\n"
                                 "Content-Length: 100\r\n\r\n{\"Play");
    }
    engine::World world;
    engine::App& app = world.addApp({.name = "a", .seed = 1});
    const auto client = connector.connect(app);
    // The bound of 2 s lies below the server's 3 s timeout, so a login that had to wait for a
    // stalled peer to be dropped would fail the check.
    const auto started = std::chrono::steady_clock::now();
    const auto login = request<LoginResult>(world, app, [&](auto onResult, auto onError) {
        client->LoginWithCustomID("device-1", true, onResult, onError);
    });
    EXPECT_TRUE(succeeded(login));
    // Well before the stalled connections time out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    // The server gives up on each of them once its read timeout has passed.
    for (const auto& connection : stalled)
        EXPECT_TRUE(connection->closedWithin(6s));
}

TEST(HttpTransport, ConnectionsBeyondTheCapAreToldSoAndClosedAtOnce) {
    // The cap is two connections in all. Each of the three comes from a different loopback
    // address, so the limit per address cannot be what refuses the third.
    HttpConnector connector(serverWith(1, 2000ms, 2));
    RawConnection first(connector.port());
    RawConnection second(connector.port(), "127.0.0.2");
    first.send(postText("/v1/GetFriendsList", "{}"));
    // A 401 is the wanted answer here: the request was read and judged, and only the ticket was
    // missing. Waiting for it also shows that the server is up before the third connection
    // arrives.
    ASSERT_EQ(first.receive().status, 401u);
    RawConnection third(connector.port(), "127.0.0.3");
    // Nothing was sent on this connection, so the refusal has to come from the act of connecting
    // and not as the answer to a request.
    const RawReply refusal = third.receive(1s);
    EXPECT_EQ(refusal.status, 503u);
    EXPECT_EQ(errorCode(refusal), 1008);
    EXPECT_TRUE(third.closedWithin(1s));
    // The second connection was open before the refusal and must still be usable after it.
    second.send(postText("/v1/GetFriendsList", "{}"));
    EXPECT_EQ(second.receive().status, 401u);
}

// One client holding its share of connections: its next one is refused with a reason, while
// clients from other addresses, sign-ins included, are still served; a closed connection
// gives its place back.
TEST(HttpTransport, OneAddressCannotHoldEveryConnection) {
    backend::web::HttpServerOptions options = serverWith(1, 5000ms);
    // The total cap stays at 1024, so a refusal after three connections can only come from this
    // limit. The 5 s timeout keeps the silent held connections from expiring before the fourth one
    // is tried.
    options.maxConnectionsPerAddress = 3;
    HttpConnector connector(options);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawConnection>(connector.port()));
    RawConnection over(connector.port());
    const RawReply refusal = over.receive(1s);
    EXPECT_EQ(refusal.status, 429u);
    EXPECT_EQ(errorCode(refusal), 1008);
    EXPECT_NE(refusal.body.find("Too many connections from your address"), std::string::npos);

    // A different loopback source address counts as another client, although it reaches the same
    // server on the same machine.
    RawConnection other(connector.port(), "127.0.0.2");
    other.send(postText("/v1/LoginWithCustomID",
                        R"({"TitleId":"4A7E1","CustomId":"device-other","CreateAccount":true})"));
    EXPECT_EQ(other.receive().status, 200u);

    // Destroying the RawConnection closes its socket, which should free one of the three places.
    held.pop_back();
    unsigned status = 0;
    // The server learns of the close in its own time, so an attempt may still be refused with 429.
    // The loop tries up to 50 times with pauses of 100 ms, about 5 s, and ends early on 401, which
    // means the connection was accepted and its request read.
    for (int attempt = 0; attempt < 50 && status != 401u; ++attempt) {
        RawConnection again(connector.port());
        again.send(postText("/v1/GetFriendsList", "{}"));
        status = again.receive().status;
        if (status != 401u)
            std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(status, 401u);
}

TEST(HttpTransport, StoppingClosesIdleConnectionsPromptly) {
    HttpConnector connector(serverWith(2, 30000ms));
    // The two connections stand for different states that stopping must handle: this one has been
    // answered and waits for its next request, while the other has never sent a byte.
    RawConnection idle(connector.port());
    idle.send(postText("/v1/GetFriendsList", "{}"));
    ASSERT_EQ(idle.receive().status, 401u);
    RawConnection silent(connector.port());
    const auto started = std::chrono::steady_clock::now();
    // The time is taken around stop() itself, so it must not wait for the idle peers. The short
    // 100 ms checks then require both sockets to be closed by about the time it returns.
    connector.server().stop();
    // Well before the connections' 30 s timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(idle.closedWithin(100ms));
    EXPECT_TRUE(silent.closedWithin(100ms));
}

TEST_F(HttpTransportTest, TheClientReconnectsAfterTheServerClosedItsConnection) {
    // A server of its own with a 200 ms timeout, so the 500 ms sleep below is enough for it to
    // drop the connection that the login left open.
    HttpConnector quick(serverWith(1, 200ms));
    const auto client = quick.connect(app);
    ASSERT_TRUE(succeeded(request<LoginResult>(world, app, [&](auto onResult, auto onError) {
        client->LoginWithCustomID("device-1", true, onResult, onError);
    })));
    // Past the server's timeout the kept-alive connection is gone; the client sees that only
    // when it next sends.
    std::this_thread::sleep_for(500ms);
    // The update needs a signed-in player, so its success shows that the client opened a new
    // connection and still used the ticket from the login made on the old one.
    EXPECT_TRUE(succeeded(requestDone(world, app, [&](auto onDone, auto onError) {
        client->UpdateUserData({{"Coins", "5"}}, DataPermission::Public, onDone, onError);
    })));
}

TEST_F(HttpTransportTest, WithoutAServerEveryRequestFailsAsUnavailable) {
    std::uint16_t closedPort = 0;
    {
        // Binding to port 0 lets the system pick a free port. The acceptor closes at the end of
        // the block, which leaves a port number where nobody listens.
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor probe(io,
                                             {boost::asio::ip::make_address_v4("127.0.0.1"), 0});
        closedPort = probe.local_endpoint().port();
    }
    HttpBackendClient client(app, {"127.0.0.1", closedPort}, kTitle);
    // The second round checks that a failed connection leaves the client able to try again and to
    // report the same failure.
    for (int i = 0; i < 2; ++i) {
        const auto answer = login(client, "device-1");
        ASSERT_TRUE(failedWith(answer, BackendErrorCode::Unavailable));
        EXPECT_EQ(answer.error->message, kUnreachable);
    }
    // The player's message stays general; the name of the failed operation goes to the log only.
    EXPECT_TRUE(app.log().contains("Backend request LoginWithCustomID got no usable answer"));
}

TEST_F(HttpTransportTest, AServerThatNeverAnswersTimesOut) {
    ScriptedServer silent("");
    // The connection itself succeeds, so the 1000 ms connect limit plays no part and the 300 ms
    // request limit has to end the wait. The checks below hold the failure between 300 ms and 3 s.
    HttpBackendClient client(app, {"127.0.0.1", silent.port()}, kTitle,
                             {.connect = 1000ms, .request = 300ms});
    const auto started = std::chrono::steady_clock::now();
    const auto answer = login(client, "device-1");
    EXPECT_TRUE(failedWith(answer, BackendErrorCode::Unavailable));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_TRUE(app.log().contains("did not answer in time"));
}

TEST_F(HttpTransportTest, AnswersTheGameCannotReadFailAsUnavailable) {
    // The length is computed from the body, so every reply is correctly framed HTTP and can only
    // be refused for its status or content.
    auto reply = [](std::string_view status, std::string_view body) {
        return "HTTP/1.1 " + std::string(status) +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               std::string(body);
    };
    // In order: no JSON, a number for the player id, no session ticket, no data at all, an error
    // status with HTML, an error with a negative code, and an error without its message.
    const std::string replies[] = {
        reply("200 OK", "hello"),
        reply("200 OK", R"({"data":{"PlayFabId":1,"NewlyCreated":true,"SessionTicket":"t"}})"),
        reply("200 OK", R"({"data":{"PlayFabId":"A","NewlyCreated":true}})"),
        reply("200 OK", "{}"),
        reply("502 Bad Gateway", "<html>"),
        reply("400 Bad Request", R"({"error":{"code":-5,"message":"x"}})"),
        reply("400 Bad Request", R"({"error":{"code":1000}})"),
    };
    for (const std::string& broken : replies) {
        ScriptedServer server(broken);
        HttpBackendClient client(app, {"127.0.0.1", server.port()}, kTitle);
        const auto answer = login(client, "device-1");
        ASSERT_TRUE(failedWith(answer, BackendErrorCode::Unavailable)) << broken;
        // The wording must differ from the unreachable message, because here a server did answer.
        EXPECT_NE(answer.error->message.find("does not understand"), std::string::npos) << broken;
    }
}

// The answer's limit holds for a declared length too, even when the header and the body's start
// arrive together: the game never reads what it would refuse.
TEST_F(HttpTransportTest, AnAnswerDeclaredOverTheLimitIsRefusedUnread) {
    const std::string login =
        R"({"data":{"PlayFabId":"0123456789ABCDEF","NewlyCreated":true,"SessionTicket":"t"}})";
    // JSON allows spaces after a value, so without the limit this padded body would read as a
    // successful login. It exceeds the limit by exactly the length of the login text, and the
    // failure can only come from its size.
    const std::string body = login + std::string(backend::wire::kMaxAnswerBody, ' ');
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\n\r\n" + body);
    HttpBackendClient client(app, {"127.0.0.1", server.port()}, kTitle);
    // The local string named login hides the fixture's method, hence the explicit this.
    const auto answer = this->login(client, "device-1");
    ASSERT_TRUE(failedWith(answer, BackendErrorCode::Unavailable));
    // The general message, not the one about an answer the game does not understand, shows that
    // the body was not judged by its content.
    EXPECT_EQ(answer.error->message, kUnreachable);
    EXPECT_TRUE(app.log().contains("body limit")) << "the log says why";
}

TEST_F(HttpTransportTest, TheLogNeverEchoesWhatARequestCarried) {
    const std::string ticket = signInTicket();
    const std::string withTicket =
        std::string(kProtocolHeaders) + "X-Session-Ticket: " + ticket + "\r\n";
    // 31337 is a marker that is easy to find in the log. The JSON library quotes the offending
    // number or the last text it read in its error messages, so logging such a message as it
    // stands would reveal part of the body.
    for (const std::string& body :
         {std::string(R"({"PlayFabId":31337e999})"), std::string(R"({"PlayFabId":31337)"),
          std::string(R"({"PlayFabId":"31337","x":-31337e999})")}) {
        RawConnection connection(connector.port());
        connection.send(postText("/v1/GetUserData", body, withTicket));
        EXPECT_EQ(connection.receive().status, 400u) << body;
    }
    std::vector<std::string> lines = connector.logLines();
    // Four lines are due: the sign-in for the ticket and the three refused requests. A line can be
    // written after its answer arrives, so the loop polls for up to 500 times 10 ms.
    for (int i = 0; i < 500 && lines.size() < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = connector.logLines();
    }
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("31337"), std::string::npos) << line;
}

TEST_F(HttpTransportTest, TheLogHasALinePerRequestAndNoSecrets) {
    const auto client = connector.connect(app);
    const std::string password = "hunter2-secret";
    const auto registered = request<LoginResult>(world, app, [&](auto onResult, auto onError) {
        client->RegisterPlayFabUser("ada@example.com", password, onResult, onError);
    });
    ASSERT_TRUE(succeeded(registered));
    ASSERT_TRUE(succeeded(requestDone(world, app, [&](auto onDone, auto onError) {
        client->UpdateUserData({{"Note", "very-private-value"}}, DataPermission::Private, onDone,
                               onError);
    })));
    const auto token = request<std::string>(world, app, [&](auto onResult, auto onError) {
        client->GetPhotonAuthenticationToken("photon-app", onResult, onError);
    });
    ASSERT_TRUE(succeeded(token));

    // The server writes its line once the answer is sent, so the client may see the answer
    // first: wait a bounded while for the last line.
    std::vector<std::string> lines = connector.logLines();
    for (int i = 0; i < 500 && lines.size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = connector.logLines();
    }
    // Exactly three: one for each request and nothing beside them.
    ASSERT_EQ(lines.size(), 3u);
    // The whole line has to match, for example "POST /v1/UpdateUserData 200 0.42 ms", so any added
    // detail, such as an address or a reason, fails the test even if it is no secret.
    const std::regex requestLine(R"(POST /v1/[A-Za-z]+ \d{3} \d+\.\d\d ms)");
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, requestLine)) << line;
        // The four texts cover both directions: the password and the stored value were sent by the
        // client, the ticket and the token were issued by the server.
        for (const std::string& secret : {password, registered.value->SessionTicket,
                                          std::string("very-private-value"), *token.value})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // Searching backwards from position 0 makes this a test of the line's start. Each request was
    // awaited before the next, so the first line belongs to the registration.
    EXPECT_EQ(lines[0].rfind("POST /v1/RegisterPlayFabUser 200 ", 0), 0u) << lines[0];
}

} // namespace
} // namespace platform_tests

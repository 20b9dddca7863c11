// The real ludo-server serving TLS: HTTPS sign-in and secure WebSocket rooms and chat on one
// address, plain requests there left unanswered, and a renewed certificate loaded on SIGHUP
// while the connections already open go on.

#include "server/process/server_process.h"
#include "tests/platform/raw_http.h"
#include "tests/platform/tls_setup.h"
#include "tests/support/temp_dir.h"
#include "transport/client_tls.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace platform_tests {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using testing_support::TestCertificates;

const std::string kTitle = "4A7E1";
const std::string kRealtimeApp = "tls-app";
const std::string kChatApp = "tls-chat";
const std::string kVersion = "2.0";

// Whom the certificate the server presented on `stream` names: "/CN=..." .
std::string peerName(transport::Stream& stream) {
    X509* certificate = SSL_get1_peer_certificate(stream.tls()->native_handle());
    if (!certificate)
        return "no certificate";
    char name[256];
    X509_NAME_oneline(X509_get_subject_name(certificate), name, sizeof name);
    X509_free(certificate);
    return name;
}

// Waits a bounded while for the server's log file to hold `part`.
bool logHolds(const fs::path& log, const std::string& part) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        if (text.str().find(part) != std::string::npos)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// A realtime connection over wss, trusting the test authority, as the game opens one.
class SecureSocket {
  public:
    SecureSocket(std::uint16_t port, const std::string& path)
        : ws_(transport::clientStream(beast::tcp_stream(io_), trustingTestAuthority(),
                                      "127.0.0.1")) {
        ws_.next_layer().tcp().connect({net::ip::make_address_v4("127.0.0.1"), port});
        std::optional<beast::error_code> shaken;
        ws_.next_layer().async_handshake(net::ssl::stream_base::client,
                                         [&](beast::error_code error) { shaken = error; });
        if (!await(shaken) || *shaken)
            throw std::runtime_error("no TLS handshake with the server");
        ws_.async_handshake("127.0.0.1", path, [&](beast::error_code error) { upgraded_ = error; });
        if (!await(upgraded_))
            upgraded_ = net::error::timed_out;
    }
    ~SecureSocket() { ws_.next_layer().close(); }

    // Empty when the upgrade succeeded.
    std::string upgradeFailure() const {
        return upgraded_ && *upgraded_ ? upgraded_->message() : "";
    }
    std::string certificateName() { return peerName(ws_.next_layer()); }

    void send(const json& frame) {
        const std::string text = frame.dump();
        std::optional<beast::error_code> sent;
        ws_.async_write(net::buffer(text),
                        [&](beast::error_code error, std::size_t) { sent = error; });
        if (!await(sent) || *sent)
            throw std::runtime_error("a frame could not be sent");
    }
    // The next frame, or nothing when none came within 5 s or the connection closed.
    std::optional<json> next() {
        beast::flat_buffer buffer;
        std::optional<beast::error_code> read;
        ws_.async_read(buffer, [&](beast::error_code error, std::size_t) { read = error; });
        if (!await(read) || *read)
            return std::nullopt;
        return json::parse(beast::buffers_to_string(buffer.data()));
    }

  private:
    bool await(const std::optional<beast::error_code>& result) {
        return runUntil(io_, ws_.next_layer(), result, 5s);
    }

    net::io_context io_;
    websocket::stream<transport::Stream> ws_;
    std::optional<beast::error_code> upgraded_;
};

class TlsServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The server's files are copies, so that a renewal can replace them as an operator would.
        install(testCertificates().good());
        server = std::make_unique<ServerProcess>(
            LUDO_SERVER_BINARY,
            std::vector<std::string>{"--data", (dir.path() / "data").string(), "--listen",
                                     "127.0.0.1:0", "--title", kTitle, "--realtime-app",
                                     kRealtimeApp, "--chat-app", kChatApp, "--app-version",
                                     kVersion, "--threads", "2", "--tls-cert", certificate.string(),
                                     "--tls-key", key.string()},
            dir.path() / "server.log");
    }
    void TearDown() override {
        if (server) {
            EXPECT_EQ(server->terminate(), 0) << "the server did not stop cleanly on SIGTERM";
        }
    }

    void install(const TestCertificates::Pair& pair) {
        fs::copy_file(pair.certificate, certificate, fs::copy_options::overwrite_existing);
        fs::copy_file(pair.key, key, fs::copy_options::overwrite_existing);
        fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
    }

    // Answers one request over a TLS connection of its own.
    RawReply post(const std::string& path, const std::string& body,
                  const std::string& headers = std::string(kProtocolHeaders)) {
        RawConnection connection(server->port(), trustingTestAuthority());
        if (!connection.handshakeFailure().empty()) {
            ADD_FAILURE() << connection.handshakeFailure();
            return {};
        }
        connection.send(postText(path, body, headers));
        return connection.receive();
    }

    // Signs a new device in over HTTPS; its player id and a realtime token.
    std::pair<std::string, std::string> signIn(const std::string& device) {
        const RawReply login =
            post("/v1/LoginWithCustomID",
                 json{{"TitleId", kTitle}, {"CustomId", device}, {"CreateAccount", true}}.dump());
        EXPECT_EQ(login.status, 200u) << login.body;
        const json data = json::parse(login.body, nullptr, false)["data"];
        if (!data.is_object())
            return {};
        const RawReply token = post(
            "/v1/GetPhotonAuthenticationToken", json{{"PhotonApplicationId", kRealtimeApp}}.dump(),
            std::string(kProtocolHeaders) +
                "X-Session-Ticket: " + data["SessionTicket"].get<std::string>() + "\r\n");
        EXPECT_EQ(token.status, 200u) << token.body;
        const json answer = json::parse(token.body, nullptr, false)["data"];
        return {data["PlayFabId"].get<std::string>(),
                answer.is_object() ? answer["PhotonCustomAuthenticationToken"].get<std::string>()
                                   : ""};
    }

    // A secure WebSocket on `path`, past its Connect: the first frame it got.
    std::optional<json> connect(SecureSocket& socket, const std::string& path,
                                const std::pair<std::string, std::string>& player) {
        if (!socket.upgradeFailure().empty()) {
            ADD_FAILURE() << path << ": " << socket.upgradeFailure();
            return std::nullopt;
        }
        socket.send({{"type", "Connect"},
                     {"username", player.first},
                     {"token", player.second},
                     {"appId", path == "/v1/chat" ? kChatApp : kRealtimeApp},
                     {"version", kVersion}});
        return socket.next();
    }

    bool logged(const std::string& part) { return logHolds(dir.path() / "server.log", part); }

    testing_support::TempDir dir;
    const fs::path certificate = dir.path() / "server.pem";
    const fs::path key = dir.path() / "server.key";
    std::unique_ptr<ServerProcess> server;
};

TEST_F(TlsServerTest, SignsInOverHttpsAndLeavesPlainRequestsUnanswered) {
    EXPECT_TRUE(logged("info serving TLS with /CN=server, valid until "));
    EXPECT_FALSE(signIn("tls-device").first.empty());

    RawConnection plain(server->port());
    plain.send(
        postText("/v1/LoginWithCustomID",
                 json{{"TitleId", kTitle}, {"CustomId", "plain"}, {"CreateAccount", true}}.dump()));
    // Closed at once, without a byte of answer.
    EXPECT_TRUE(plain.closedWithin(2s));
    EXPECT_TRUE(logged("TLS handshake with 127.0.0.1 failed"));
    // The server is none the worse for it.
    EXPECT_FALSE(signIn("tls-device-after").first.empty());
}

TEST_F(TlsServerTest, RoomsAndChatAnswerConnectOverWss) {
    const auto player = signIn("wss-device");
    const struct {
        std::string path;
        std::string greeting;
    } services[] = {{"/v1/rooms", "ConnectedToMaster"}, {"/v1/chat", "ChatConnected"}};
    for (const auto& service : services) {
        SecureSocket socket(server->port(), service.path);
        const std::optional<json> first = connect(socket, service.path, player);
        ASSERT_TRUE(first) << service.path << ": no answer to Connect";
        EXPECT_EQ((*first)["type"], service.greeting) << service.path << ": " << first->dump();
    }
}

TEST_F(TlsServerTest, SighupServesARenewedCertificateAndKeepsOpenConnections) {
    const auto player = signIn("renewal-device");
    SecureSocket before(server->port(), "/v1/rooms");
    ASSERT_EQ(connect(before, "/v1/rooms", player).value_or(json())["type"], "ConnectedToMaster");
    EXPECT_EQ(before.certificateName(), "/CN=server");

    install(testCertificates().renewed());
    server->hangUp();
    ASSERT_TRUE(logged("info loaded the renewed TLS certificate: /CN=renewed, valid until "));
    RawConnection after(server->port(), trustingTestAuthority());
    ASSERT_EQ(after.handshakeFailure(), "");
    EXPECT_EQ(peerName(after.stream()), "/CN=renewed");
    // The connection made before the renewal goes on, with the certificate it was made with.
    before.send({{"type", "JoinLobby"}});
    EXPECT_EQ(before.next().value_or(json())["type"], "JoinedLobby");

    // Files that cannot be used leave the certificate in use as it is.
    fs::remove(key);
    server->hangUp();
    ASSERT_TRUE(logged("error kept the TLS certificate in use: The TLS key "));
    RawConnection kept(server->port(), trustingTestAuthority());
    ASSERT_EQ(kept.handshakeFailure(), "");
    EXPECT_EQ(peerName(kept.stream()), "/CN=renewed");
    EXPECT_FALSE(signIn("after-a-failed-renewal").first.empty());
}

// Without a certificate a SIGHUP changes nothing: it is said so, and the server serves on.
TEST(PlainServerSighup, IsToldAndChangesNothing) {
    testing_support::TempDir dir;
    ServerProcess server(LUDO_SERVER_BINARY,
                         {"--data", (dir.path() / "data").string(), "--listen", "127.0.0.1:0",
                          "--title", kTitle, "--threads", "1"},
                         dir.path() / "server.log");
    server.hangUp();
    EXPECT_TRUE(logHolds(dir.path() / "server.log", "info SIGHUP: serving plain"));
    RawConnection connection(server.port());
    connection.send(postText("/v1/GetFriendsList", "{}"));
    EXPECT_EQ(connection.receive().status, 401u);
    EXPECT_EQ(server.terminate(), 0);
}

} // namespace
} // namespace platform_tests

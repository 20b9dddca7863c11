// What TLS adds to the HTTP transport: the handshake comes before the first request and is
// bounded like one; refusals and goodbyes reach a TLS client whole; a client that never speaks
// TLS is cut without holding up the others.

#include "tests/platform/backend_connectors.h"
#include "tests/platform/raw_http.h"
#include "tests/platform/tls_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace platform_tests {
namespace {

using namespace std::chrono_literals;
using Ending = RawConnection::Ending;

backend::web::HttpServerOptions tlsServer(std::chrono::milliseconds timeout) {
    backend::web::HttpServerOptions options;
    // One IO thread: a client is only served if nothing waits on the stalled ones.
    options.threads = 1;
    options.timeout = timeout;
    options.tls = serverTls(testCertificates().good());
    return options;
}

std::string signIn(const std::string& device) {
    return postText("/v1/LoginWithCustomID",
                    R"({"TitleId":"4A7E1","CustomId":")" + device + R"(","CreateAccount":true})");
}

// Waits a bounded while for the server to log a line holding `part`.
bool logged(const HttpConnector& connector, const std::string& part) {
    for (int i = 0; i < 300; ++i) {
        const std::vector<std::string> lines = connector.logLines();
        if (std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(part) != std::string::npos;
            }))
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(HttpsTransport, AKeptAliveTlsConnectionIsAnsweredAndEndedWithCloseNotify) {
    HttpConnector connector(tlsServer(500ms));
    RawConnection client(connector.port(), trustingTestAuthority());
    ASSERT_EQ(client.handshakeFailure(), "");
    client.send(signIn("device-kept"));
    const RawReply first = client.receive();
    EXPECT_EQ(first.status, 200u);
    EXPECT_TRUE(first.keepAlive);
    client.send(postText("/v1/GetFriendsList", "{}"));
    EXPECT_EQ(client.receive().status, 401u);
    // Silent past the server's timeout: it says goodbye rather than dropping the connection.
    EXPECT_EQ(client.endingWithin(3s), Ending::Ended);
}

TEST(HttpsTransport, ClientsThatNeverSpeakTlsAreCutAndDoNotHoldUpOthers) {
    HttpConnector connector(tlsServer(1000ms));
    RawConnection silent(connector.port());
    RawConnection plain(connector.port());
    plain.send(signIn("device-plain"));
    // Closed at once, without a byte of answer.
    EXPECT_TRUE(plain.closedWithin(1s));

    RawConnection secure(connector.port(), trustingTestAuthority());
    ASSERT_EQ(secure.handshakeFailure(), "");
    secure.send(signIn("device-secure"));
    EXPECT_EQ(secure.receive().status, 200u);

    // Never a byte of a handshake: cut once the server's timeout has passed.
    EXPECT_TRUE(silent.closedWithin(3s));
    EXPECT_TRUE(logged(connector, "TLS handshake with 127.0.0.1 failed"));
}

// Each refusal is read whole by the client, and the connection then ends with close_notify.
TEST(HttpsTransport, RefusalsReachATlsClientWhole) {
    HttpConnector connector(tlsServer(5000ms));
    RawConnection tooLarge(connector.port(), trustingTestAuthority());
    tooLarge.send(postText("/v1/UpdateUserData", R"({"Data":{"Big":")" +
                                                     std::string(600 * 1024, 'x') +
                                                     R"("},"Permission":"Public"})"));
    EXPECT_EQ(tooLarge.receive().status, 413u);
    EXPECT_EQ(tooLarge.endingWithin(3s), Ending::Ended);

    backend::web::HttpServerOptions options = tlsServer(5000ms);
    options.maxConnectionsPerAddress = 1;
    HttpConnector limited(options);
    RawConnection held(limited.port(), trustingTestAuthority());
    ASSERT_EQ(held.handshakeFailure(), "");
    RawConnection over(limited.port(), trustingTestAuthority());
    ASSERT_EQ(over.handshakeFailure(), "") << "a connection over the limit is told so over TLS";
    const RawReply refusal = over.receive(1s);
    EXPECT_EQ(refusal.status, 429u);
    EXPECT_NE(refusal.body.find("Too many connections from your address"), std::string::npos);
    EXPECT_EQ(over.endingWithin(3s), Ending::Ended);
    held.send(signIn("device-held"));
    EXPECT_EQ(held.receive().status, 200u);
}

TEST(HttpsTransport, StoppingEndsTlsConnectionsPromptly) {
    HttpConnector connector(tlsServer(30000ms));
    RawConnection idle(connector.port(), trustingTestAuthority());
    ASSERT_EQ(idle.handshakeFailure(), "");
    idle.send(signIn("device-idle"));
    ASSERT_EQ(idle.receive().status, 200u);
    RawConnection handshaking(connector.port());
    const auto started = std::chrono::steady_clock::now();
    connector.server().stop();
    // Well before the connections' 30 s timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(idle.endingWithin(100ms), Ending::Ended);
    EXPECT_TRUE(handshaking.closedWithin(100ms));
}

} // namespace
} // namespace platform_tests

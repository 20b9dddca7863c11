// The real ludo-server's limits on guessing and on new accounts, as the game's own connector
// meets them: wrong passwords lock the account for a while, with the wait said in the answer.

#include "platform/backend/http_backend_client.h"
#include "server/process/server_process.h"
#include "tests/platform/client_requests.h"
#include "tests/platform/raw_http.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace platform_tests {
namespace {

using namespace std::chrono_literals;

const std::string kTitle = "4A7E1";

class SignInLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Three failures for an account and two new accounts are few enough for a test to reach in
        // a handful of calls. Each test starts its own server on its own directory, so no count
        // carries over to the next.
        server = std::make_unique<ServerProcess>(
            LUDO_SERVER_BINARY,
            std::vector<std::string>{"--data", (dir.path() / "data").string(), "--listen",
                                     "127.0.0.1:0", "--title", kTitle, "--threads", "2",
                                     "--account-failures", "3", "--address-failures", "0",
                                     "--new-accounts", "2"},
            dir.path() / "server.log");
        client = std::make_shared<HttpBackendClient>(
            app, ServerEndpoint{"127.0.0.1", server->port()}, kTitle,
            HttpBackendClient::Timeouts{2000ms, 5000ms});
    }
    void TearDown() override {
        // The client goes first, so it is not left facing a server that is shutting down.
        client.reset();
        EXPECT_EQ(server->terminate(), 0) << "the server did not stop cleanly on SIGTERM";
    }

    // Turns the connector's two callbacks into one returned `Answer`, holding either the value or
    // the error.
    Answer<LoginResult> signIn(const std::string& email, const std::string& password) {
        return request<LoginResult>(world, app, [&](auto onResult, auto onError) {
            client->LoginWithEmailAddress(email, password, onResult, onError);
        });
    }
    // A device id seen for the first time makes a new account, and a known one signs in to the
    // account it has.
    Answer<LoginResult> guest(const std::string& device) {
        return request<LoginResult>(world, app, [&](auto onResult, auto onError) {
            client->LoginWithCustomID(device, true, onResult, onError);
        });
    }

    // Declared before the server, so it is destroyed after the process that writes there.
    testing_support::TempDir dir;
    engine::World world;
    engine::App& app = world.addApp({.name = "limits", .seed = 1});
    std::unique_ptr<ServerProcess> server;
    std::shared_ptr<HttpBackendClient> client;
};

TEST_F(SignInLimitsTest, WrongPasswordsLockTheAccountAndTheAnswerSaysHowLong) {
    ASSERT_TRUE(succeeded(request<LoginResult>(world, app, [&](auto onResult, auto onError) {
        client->RegisterPlayFabUser("ann@example.com", "correct-horse-7", onResult, onError);
    })));
    // Guesses 0, 1 and 2 are all answered as wrong credentials. The third reaches the limit, but
    // the lock shows only from the next attempt.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(failedWith(signIn("ann@example.com", "wrong-guess-" + std::to_string(i)),
                               BackendErrorCode::InvalidCredentials));
    // The password is right this time, so only the lock can explain the refusal.
    const auto locked = signIn("ann@example.com", "correct-horse-7");
    ASSERT_TRUE(failedWith(locked, BackendErrorCode::TooManyAttempts));
    // The 15 minutes are the server's own setting: no option passed in `SetUp` gives a duration.
    EXPECT_NE(locked.error->message.find("Wait 15 minutes, then try again."), std::string::npos)
        << locked.error->message;

    // Over HTTP it is a 429, in the envelope every error has.
    RawConnection raw(server->port());
    // The raw string pieces close around the title, giving {"TitleId":"4A7E1", and so on. The
    // length header is computed from the finished body, so the two stay in step.
    const std::string body =
        R"({"TitleId":")" + kTitle + R"(","Email":"ann@example.com","Password":"correct-horse-7"})";
    raw.send("POST /v1/LoginWithEmailAddress HTTP/1.1\r\nHost: 127.0.0.1\r\n"
             "X-Ludo-Protocol: 1\r\nContent-Type: application/json\r\nContent-Length: " +
             std::to_string(body.size()) + "\r\n\r\n" + body);
    const RawReply reply = raw.receive();
    EXPECT_EQ(reply.status, 429u);
    // The number is looked for in the raw text, so the check does not pass through the connector's
    // own reading of errors.
    EXPECT_NE(reply.body.find("\"code\":1012"), std::string::npos) << reply.body;
}

TEST_F(SignInLimitsTest, NewAccountsFromOneAddressAreLimitedButKnownDevicesSignIn) {
    // These two use up the allowance of two new accounts, which makes device-3 the first to be
    // refused.
    ASSERT_TRUE(succeeded(guest("device-1")));
    ASSERT_TRUE(succeeded(guest("device-2")));
    const auto refused = guest("device-3");
    ASSERT_TRUE(failedWith(refused, BackendErrorCode::TooManyAttempts));
    EXPECT_NE(refused.error->message.find("new accounts"), std::string::npos)
        << refused.error->message;
    // The allowance is still spent here, yet this device has its account already, so signing in
    // creates nothing and is let through.
    EXPECT_TRUE(succeeded(guest("device-1")));
}

} // namespace
} // namespace platform_tests

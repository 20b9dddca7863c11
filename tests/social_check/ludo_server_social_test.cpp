// The real ludo-server with --social, against the real provider on loopback: the game's HTTP
// connector signs in with a social-network token, a forged one is refused, and neither the
// client's secret nor a token ever reaches the log.

#include "platform/backend/http_backend_client.h"
#include "server/process/server_process.h"
#include "tests/platform/client_requests.h"
#include "tests/platform/raw_http.h"
#include "tests/social_check/provider_on_loopback.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace social_check_tests {
namespace {

using namespace std::chrono_literals;
using platform_tests::Answer;

const std::string kTitle = "4A7E1";

// Reads up to the end of the file. A file that cannot be opened gives an empty text, not an error.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LudoServerSocialTest : public ::testing::Test {
  protected:
    // ludo-server on a fresh data folder, with `extra` arguments.
    std::unique_ptr<ServerProcess> start(std::vector<std::string> extra) {
        // Port 0 lets the system choose a free port, so tests can run side by side; the callers
        // ask the process for the real one through port().
        std::vector<std::string> arguments{"--data",    (dir.path() / "data").string(),
                                           "--listen",  "127.0.0.1:0",
                                           "--title",   kTitle,
                                           "--threads", "2"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return std::make_unique<ServerProcess>(LUDO_SERVER_BINARY, arguments, log);
    }
    // Builds a new connector for each login, so nothing carries over between two attempts. Account
    // creation is allowed in both, which means that a refusal comes from the token alone.
    Answer<LoginResult> socialLogin(std::uint16_t port, const std::string& token) {
        HttpBackendClient client(app, ServerEndpoint{"127.0.0.1", port}, kTitle);
        return platform_tests::request<LoginResult>(world, app, [&](auto onResult, auto onError) {
            client.LoginWithFacebook(token, true, onResult, onError);
        });
    }

    testing_support::TempDir dir;
    // Built from dir, as app below is built from world, so these members have to keep their order.
    std::filesystem::path log = dir.path() / "server.log";
    engine::World world;
    engine::App& app = world.addApp({.name = "social", .seed = 1});
};

TEST_F(LudoServerSocialTest, SignsInWithTheProvidersWordAndLogsNeitherSecretNorToken) {
    ProviderOnLoopback provider;
    const std::filesystem::path secretFile = dir.path() / "client-secret";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the server starts and reads it. The provider knows the secret without the line end,
    // so sign-in succeeds only if the server drops it.
    std::ofstream(secretFile) << kClientSecret << "\n";
    std::filesystem::permissions(secretFile, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_write);
    auto server = start({"--social", provider.url(), "--social-client-secret-file",
                         secretFile.string(), "--social-client-id", kClientId});

    const std::string live = provider.mint(provider.addPerson("ann"));
    const auto signedIn = socialLogin(server->port(), live);
    ASSERT_TRUE(platform_tests::succeeded(signedIn));
    EXPECT_TRUE(signedIn.value->NewlyCreated);
    // Same length and same beginning as the live token, with only the last two characters
    // replaced.
    const std::string forged = live.substr(0, live.size() - 2) + "xx";
    EXPECT_TRUE(platform_tests::failedWith(socialLogin(server->port(), forged),
                                           BackendErrorCode::InvalidSocialToken));
    // The server is ended before its log is read, so that all it had to write is there, including
    // on its way out.
    EXPECT_EQ(server->terminate(), 0);

    const std::string written = contentsOf(log);
    // These two lines must be present before the search for secrets means anything: an empty or
    // unreadable log would hold no secret either.
    EXPECT_NE(written.find("social sign-in: access tokens are checked at " + provider.url()),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("social-network token refused"), std::string::npos) << written;
    for (const std::string& secret : {kClientSecret, live, forged})
        EXPECT_EQ(written.find(secret), std::string::npos) << "the log holds " << secret;
}

TEST_F(LudoServerSocialTest, WithoutASocialNetworkTheServerSaysItOffersNone) {
    auto server = start({});
    platform_tests::RawConnection raw(server->port());
    // The raw pieces join to {"TitleId":"4A7E1","AccessToken":"some-token","CreateAccount":true}.
    // A raw connection is used so that the HTTP status itself can be seen.
    const std::string body =
        R"({"TitleId":")" + kTitle + R"(","AccessToken":"some-token","CreateAccount":true})";
    raw.send(platform_tests::postText("/v1/LoginWithFacebook", body));
    const platform_tests::RawReply reply = raw.receive();
    // 501 is "Not Implemented": the route answers, but the server was started without --social.
    EXPECT_EQ(reply.status, 501u) << reply.body;
    EXPECT_NE(reply.body.find("1014"), std::string::npos) << reply.body;
    EXPECT_EQ(server->terminate(), 0);
}

} // namespace
} // namespace social_check_tests

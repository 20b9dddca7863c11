// Players and the social network over real programs at real speed: a ludo-social with its demo
// people (Ada, Bob and Cy, Ada befriended with both), a ludo-server that checks their tokens
// there, and headless ludo-zorvi clients whose browser is a scripted one logging in as a
// person would. Ada signs in with the social network as a new player, invites her friends and
// shares a result; Bob starts as a guest and links his account, and his next start signs in
// through the social network to the same account.

#include "server/process/server_process.h"

#include "tests/support/client_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::ClientProcess;

constexpr const char* kSpeed = "20";
constexpr auto kTimeLimit = 6min;
constexpr int kStake = 500;

class LoopbackSocial : public testing::Test {
  protected:
    LoopbackSocial() {
        const std::filesystem::path secret = dir_.path() / "client-secret";
        std::ofstream(secret) << "a-secret-only-the-backend-and-the-provider-know\n";
        ::chmod(secret.c_str(), 0600);
        social_.emplace(LUDO_SOCIAL_BINARY,
                        std::vector<std::string>{"--data", (dir_.path() / "social").string(),
                                                 "--listen", "127.0.0.1:0", "--demo",
                                                 "--client-secret-file", secret.string()},
                        dir_.path() / "social.log");
        socialUrl_ = "http://127.0.0.1:" + std::to_string(social_->port());
        server_.emplace(LUDO_SERVER_BINARY,
                        std::vector<std::string>{"--data", (dir_.path() / "server").string(),
                                                 "--listen", "127.0.0.1:0", "--social", socialUrl_,
                                                 "--social-client-secret-file", secret.string()},
                        dir_.path() / "server.log");
    }

    // Runs a client as `person` of the demo (the browser logs in as them) to its end; its
    // output, with its log when it failed.
    std::string play(const std::string& home, const std::string& person,
                     std::vector<std::string> arguments) {
        ::setenv("LUDO_BROWSER_EMAIL", (person + "@example.org").c_str(), 1);
        ::setenv("LUDO_BROWSER_PASSWORD", "demo-password", 1);
        const std::filesystem::path data = dir_.path() / home;
        arguments.insert(arguments.end(),
                         {"--headless", "--autoplay", "--server",
                          "127.0.0.1:" + std::to_string(server_->port()), "--social", socialUrl_,
                          "--social-browser", LUDO_TEST_BROWSER, "--speed", kSpeed, "--data",
                          data.string(), "--log"});
        ClientProcess client(LUDO_ZORVI_BINARY, arguments, data.string() + ".out",
                             data.string() + ".err");
        const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
        while (std::chrono::steady_clock::now() < deadline && !client.status())
            std::this_thread::sleep_for(100ms);
        EXPECT_EQ(client.status(), std::optional<int>(0))
            << home << " did not finish in time. Its output:\n"
            << client.output() << "\nIts log:\n"
            << client.errors();
        return client.output();
    }

    testing_support::TempDir dir_;
    std::optional<ServerProcess> social_;
    std::optional<ServerProcess> server_;
    std::string socialUrl_;
};

// Whether `out` has a match of `pattern`.
bool has(const std::string& out, const std::string& pattern) {
    return std::regex_search(out, std::regex(pattern));
}

// The groups of the first match of `pattern` in `out`; empty when none.
std::vector<std::string> groups(const std::string& out, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(out, match, std::regex(pattern)))
        return {};
    return std::vector<std::string>(match.begin() + 1, match.end());
}

TEST_F(LoopbackSocial, NewPlayersSignInLinkInviteAndShareThroughTheSocialNetwork) {
    // Ada, new: the social seed, her name from the provider; her friends have not authorised the
    // game, so both are invitable, and every invitation pays, the same friend again too.
    const std::string ada =
        play("ada", "ada", {"--social-sign-in", "--invitations", "3", "--share-results"});
    SCOPED_TRACE("Ada's output:\n" + ada);
    EXPECT_TRUE(has(ada, "signed in: Facebook, player [0-9A-F]+, coins 20000, avatar fb, "
                         "name Ada\n"));
    EXPECT_TRUE(has(ada, "social friends: (Bob, Cy|Cy, Bob)\n"));
    for (int i = 0; i < 3; ++i) {
        const int before = 20000 + 250 * i;
        EXPECT_TRUE(has(ada, "invitation " + std::to_string(i + 1) + " to (Bob|Cy): coins " +
                                 std::to_string(before) + " -> " + std::to_string(before + 250) +
                                 "\n"))
            << "invitation " << i + 1;
    }
    const auto game = groups(ada, "game 1: place ([12]) of 2, coins ([0-9]+) -> ([0-9]+)");
    ASSERT_EQ(game.size(), 3u);
    const int before = std::stoi(game[1]), place = std::stoi(game[0]);
    EXPECT_EQ(before, 20750);
    const int paid = before + (place == 1 ? kStake : -kStake);
    EXPECT_EQ(std::stoi(game[2]), paid + 50) << "the result shared paid 50";
    EXPECT_TRUE(has(ada, "shared game 1: coins " + std::to_string(paid) + " -> " +
                             std::to_string(paid + 50) + "\n"));

    // Bob, a guest, links his account: the reward, the social sign-in kind, the button gone.
    const std::string bob = play("bob", "bob", {"--link-social", "--games", "0"});
    SCOPED_TRACE("Bob's output:\n" + bob);
    const auto guest = groups(bob, "signed in: Guest, player ([0-9A-F]+), coins 5000");
    ASSERT_EQ(guest.size(), 1u);
    EXPECT_TRUE(has(bob, "linked: coins 5000 -> 20000, Facebook, link button hidden, avatar fb\n"));

    // His next start signs in through the social network, to the same account. His one friend,
    // Ada, has authorised the game: nobody is left to invite.
    const std::string again = play("bob", "bob", {"--invitations", "1", "--games", "0"});
    SCOPED_TRACE("Bob's next start:\n" + again);
    EXPECT_TRUE(
        has(again, "signed in: Facebook, player " + guest[0] + ", coins 20000, avatar fb, name "));
    EXPECT_TRUE(has(again, "social friends: none\n"));
}

} // namespace

// Two players who meet at a table become friends and play again in a private room, over a real
// ludo-server, using only what a person could press: A and B meet at a two-seat table, A opens
// B's card and adds him, B accepts the request; both friends lists show the other Online. A
// opens a private room and challenges B from his list, B accepts the invitation in the menu,
// and they play that match to the end. B quits, and A's list shows him Offline.

#include "server/process/server_process.h"

#include "tests/support/client_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::ClientProcess;

// Game seconds per real second, the same for both clients.
constexpr const char* kSpeed = "20";
constexpr auto kTimeLimit = 10min;
constexpr int kStake = 500;

struct Game {
    int place = 0;
    int before = 0;
    int after = 0;
    std::string order;
};

std::optional<Game> game(const std::string& out, int number) {
    const std::regex line("game " + std::to_string(number) +
                          ": place ([12]) of 2, coins (-?[0-9]+) -> (-?[0-9]+), "
                          "finishing order: ([0-9A-Z_]+ [0-9A-Z_]+)\n");
    std::smatch match;
    if (!std::regex_search(out, match, line))
        return std::nullopt;
    return Game{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), match[4]};
}

// The friends a client's list showed after game `number`: the first reading's "ID Status".
std::optional<std::string> friendsAfter(const std::string& out, int number) {
    const std::regex line("friends after game " + std::to_string(number) + ": ([^\n]*)\n");
    std::smatch match;
    if (!std::regex_search(out, match, line))
        return std::nullopt;
    return match[1];
}

std::string lastLine(const std::string& out) {
    const std::size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos)
        return {};
    const std::size_t start = out.rfind('\n', end);
    return out.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST(LoopbackFriends, MetAtATableTheyBecomeFriendsAndPlayAgainInAPrivateRoom) {
    testing_support::TempDir dir;
    ServerProcess server(LUDO_SERVER_BINARY,
                         {"--data", (dir.path() / "server").string(), "--listen", "127.0.0.1:0"},
                         dir.path() / "server.log");
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    const auto client = [&](const std::string& name, std::vector<std::string> arguments) {
        const std::filesystem::path home = dir.path() / name;
        arguments.insert(arguments.end(), {"--headless", "--autoplay", "--games", "2", "--type",
                                           "two,private", "--show-friends", "--server", address,
                                           "--speed", kSpeed, "--data", home.string(), "--log"});
        return std::make_unique<ClientProcess>(LUDO_ZORVI_BINARY, arguments, home.string() + ".out",
                                               home.string() + ".err");
    };
    auto a =
        client("a", {"--add-friends", "--challenge", "--until-friends-offline", "--seed", "1"});
    auto b = client("b", {"--accept-friend-requests", "--accept-invitations", "--seed", "2"});

    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (std::chrono::steady_clock::now() < deadline && !(a->status() && b->status()))
        std::this_thread::sleep_for(100ms);
    const std::string outA = a->output(), outB = b->output();
    SCOPED_TRACE("A's output:\n" + outA + "\nB's output:\n" + outB + "\nA's log:\n" + a->errors() +
                 "\nB's log:\n" + b->errors());
    ASSERT_EQ(b->status(), std::optional<int>(0)) << "B did not play his two games in time";
    ASSERT_EQ(a->status(), std::optional<int>(0))
        << "A did not play his games, or never saw B Offline";

    // They met at one table, and each became the other's friend there.
    const auto firstA = game(outA, 1), firstB = game(outB, 1);
    ASSERT_TRUE(firstA && firstB);
    EXPECT_EQ(firstA->order, firstB->order) << "A and B sat at the same table";
    const auto listA = friendsAfter(outA, 1), listB = friendsAfter(outB, 1);
    ASSERT_TRUE(listA && listB);
    const std::regex onlineFriend("([0-9A-Z]+) Online");
    std::smatch friendOfA, friendOfB;
    ASSERT_TRUE(std::regex_match(*listA, friendOfA, onlineFriend)) << *listA;
    ASSERT_TRUE(std::regex_match(*listB, friendOfB, onlineFriend)) << *listB;
    const std::string idB = friendOfA[1], idA = friendOfB[1];
    EXPECT_NE(idA, idB);
    EXPECT_EQ(firstA->order, firstA->place == 1 ? idA + " " + idB : idB + " " + idA);

    // The second game was A's private room, which B joined by the invitation.
    EXPECT_NE(a->errors().find("Challenge friend: " + idB), std::string::npos);
    EXPECT_NE(b->errors().find("Trying to join room: "), std::string::npos);
    const auto secondA = game(outA, 2), secondB = game(outB, 2);
    ASSERT_TRUE(secondA && secondB);
    EXPECT_EQ(secondA->order, secondB->order);
    EXPECT_NE(secondA->place, secondB->place);
    for (const Game* played : {&*firstA, &*firstB, &*secondA, &*secondB})
        EXPECT_EQ(played->after, played->before + (played->place == 1 ? kStake : -kStake));

    // B has quit: A's list, watched after his last game, ends showing him Offline.
    EXPECT_EQ(lastLine(outA), "friends after game 2: " + idB + " Offline");
}

} // namespace

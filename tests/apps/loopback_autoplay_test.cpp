// The whole game four times over the network: a real ludo-server and four ludo-zorvi processes
// playing themselves at four-seat tables, plain and over TLS (the server's certificate signed
// by a throwaway authority the clients are given with --ca). They finish their games and agree:
// clients at one table report the same finishing order and different places, and each player's
// coins moved by the stake and his place's prize. (They normally meet at one table; a client that
// starts late on a loaded machine may find the first table already filled with computer players.)

#include "server/process/server_process.h"

#include "tests/support/client_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kPlayers = 4;
constexpr int kStake = 500;
// Game seconds per real second: every client of a match runs at the same pace.
constexpr const char* kSpeed = "20";
constexpr auto kTimeLimit = 10min;

struct Report {
    int place = 0; // 0: none (a frozen board)
    int before = 0;
    int after = 0;
    std::vector<std::string> order; // the seats' ids, first place first
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> found;
    for (std::string word; in >> word;)
        found.push_back(word);
    return found;
}

std::optional<Report> readReport(const std::string& out) {
    static const std::regex placed("game 1: place ([1-4]) of 4, coins (-?[0-9]+) -> (-?[0-9]+), "
                                   "finishing order: ([0-9A-Z_ ]+)\n");
    static const std::regex frozen(
        "game 1: no place of 4 \\(a frozen board\\), coins (-?[0-9]+) -> (-?[0-9]+)\n");
    std::smatch match;
    if (std::regex_search(out, match, placed))
        return Report{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]),
                      words(match[4])};
    if (std::regex_search(out, match, frozen))
        return Report{0, std::stoi(match[1]), std::stoi(match[2]), {}};
    return std::nullopt;
}

int prizeFor(int place) {
    switch (place) {
    case 0:
        return kStake; // nobody was placed: the stake comes back
    case 1:
        return 3 * kStake;
    case 2:
        return kStake;
    default:
        return 0;
    }
}

class LoopbackAutoplay : public ::testing::TestWithParam<bool> {
  protected:
    bool overTls() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Transport, LoopbackAutoplay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Tls" : "Plain";
                         });

TEST_P(LoopbackAutoplay, FourClientsOnOneServerFinishTheirGameAndAgree) {
    testing_support::TempDir dir;
    std::vector<std::string> serverArguments{
        "--data", (dir.path() / "server").string(), "--listen", "127.0.0.1:0", "--threads", "2"};
    std::vector<std::string> trust;
    std::optional<testing_support::TestCertificates> certificates;
    if (overTls()) {
        certificates.emplace();
        serverArguments.insert(serverArguments.end(),
                               {"--tls-cert", certificates->good().certificate.string(),
                                "--tls-key", certificates->good().key.string()});
        trust = {"--ca", certificates->authority().string()};
    }
    ServerProcess server(LUDO_SERVER_BINARY, serverArguments, dir.path() / "server.log");
    const std::string address =
        std::string(overTls() ? "https://" : "") + "127.0.0.1:" + std::to_string(server.port());

    std::vector<std::unique_ptr<testing_support::ClientProcess>> clients;
    for (int i = 0; i < kPlayers; ++i) {
        const std::filesystem::path home = dir.path() / ("player" + std::to_string(i));
        std::vector<std::string> arguments{
            "--headless", "--autoplay", "--type", "four",   "--server",
            address,      "--speed",    kSpeed,   "--seed", std::to_string(100 + i),
            "--data",     home.string()};
        arguments.insert(arguments.end(), trust.begin(), trust.end());
        clients.push_back(std::make_unique<testing_support::ClientProcess>(
            LUDO_ZORVI_BINARY, arguments, home.string() + ".out", home.string() + ".err"));
    }
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (std::chrono::steady_clock::now() < deadline &&
           !std::all_of(clients.begin(), clients.end(),
                        [](const auto& client) { return client->status().has_value(); }))
        std::this_thread::sleep_for(100ms);

    std::vector<Report> reports;
    for (int i = 0; i < kPlayers; ++i) {
        const std::string out = clients[i]->output();
        SCOPED_TRACE("player " + std::to_string(i) + "\nstdout: " + out +
                     "\nstderr: " + clients[i]->errors());
        ASSERT_EQ(clients[i]->status(), std::optional<int>(0)) << "not ended in time, or failed";
        const auto report = readReport(out);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->before, 5000) << "a new guest starts with 5000 coins";
        EXPECT_EQ(report->after, report->before - kStake + prizeFor(report->place));
        if (report->place != 0) {
            EXPECT_EQ(report->order.size(), 4u) << "every seat is placed";
        }
        reports.push_back(*report);
    }
    // Clients whose finishing orders share a seat sat at one table: the same order, and
    // different places in it.
    for (std::size_t a = 0; a < reports.size(); ++a)
        for (std::size_t b = a + 1; b < reports.size(); ++b) {
            const auto& first = reports[a].order;
            const auto& second = reports[b].order;
            const bool shared = std::any_of(first.begin(), first.end(), [&](const auto& id) {
                return id.rfind("_BOT", 0) != 0 &&
                       std::find(second.begin(), second.end(), id) != second.end();
            });
            if (!shared)
                continue;
            EXPECT_EQ(first, second) << "players " << a << " and " << b;
            EXPECT_NE(reports[a].place, reports[b].place) << "players " << a << " and " << b;
        }
}

} // namespace
